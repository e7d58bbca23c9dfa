// Everyday C read as C means it where macros, conditions the tool cannot decide and
// parenthesised names make the text unlike the C it expands to: what each reading finds
// unused, with its range, and what its copy keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/cull.h"

namespace cullsrc {
namespace {

struct Reading {
    const char* source;
    std::vector<std::string> unused;  // the report's "unused ..." lines, in order
};

// The run's "unused ..." lines, or the error that ended it.
std::vector<std::string> unused_lines(const std::string& source) {
    Options options;
    options.language = Language::everyday;
    options.fill = ' ';
    std::string console;
    std::string output;
    int status = cull(source, console, output, options);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < console.size()) {
        std::size_t end = console.find('\n', at);
        if (end == std::string::npos) end = console.size();
        std::string line = console.substr(at, end - at);
        if (line.rfind("unused ", 0) == 0) lines.push_back(line);
        at = end + 1;
    }
    if (status != 0) lines.push_back("status " + std::to_string(status) + ": " + console);
    return lines;
}

void expect_readings(const std::vector<Reading>& readings) {
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.source);
        EXPECT_EQ(unused_lines(reading.source), reading.unused);
    }
}

// A macro call alone on the line before a declaration is its type when the declaration has
// none of its own, or when the file's macro expands to no whole declaration: a cut starts at
// the call. A macro the file defines as a whole declaration stands alone.
TEST(EverydayReadings, MacroCallsBeforeADeclarationBelongToIt) {
    expect_readings({
        {"API(void)\nset(int *p) { *p = 1; }\nint main(void) { return 0; }\n",
         {"unused function: set from (0,0) to (1,23)"}},
        {"#define API(t) t\nAPI(int)\nstatic int get(void) { return 1; }\n"
         "int main(void) { return 0; }\n",
         {"unused function: get from (1,0) to (2,34)"}},
        {"#define E(n)\nE(1)\nE(2) int f(void) { return 1; }\nint main(void) { return 0; }\n",
         {"unused function: f from (1,0) to (2,30)"}},
        // Its own type: the call stands for declarations of its own and stays.
        {"DEF(1)\nint f(void) { return 1; }\nint main(void) { return 0; }\n",
         {"unused function: f from (1,0) to (1,25)"}},
        {"#define GET(n) int get_##n(void) { return n; }\nGET(width)\nint f(void) { return 1; }\n"
         "int main(void) { return 0; }\n",
         {"unused function: f from (2,0) to (2,25)"}},
    });
}

// A function defined through a macro's invocation is named by the expansion; when the macro
// is not the file's, a list of names (or none, for a name that reads as a macro) directly
// before the body invokes it, and the function stays. Typed parameters, or old-style
// declarations after the list, make a function of the old implicit int.
TEST(EverydayReadings, FunctionsDefinedThroughAMacro) {
    expect_readings({
        {"#define T(g) void T_##g##_SETUP(void)\nT(io) { }\nint main(void) { return 0; }\n",
         {"unused function: T_io_SETUP from (1,0) to (1,9)"}},
        {"#define START(n) static void n(int _i)\n#define END\nSTART(one) { } END\n"
         "START(two) { } END\nint main(void) { one(1); return 0; }\n",
         {"unused function: two from (2,15) to (3,14)"}},
        {"#define IMPL(n, l) __attribute__((unused)) int n(void)\n#define T(n) IMPL(n, 1)\n"
         "T(a) { return 0; }\nint main(void) { return 0; }\n",
         {"unused function: a from (2,0) to (2,18)"}},
        {"#define NAMED(n) n\nint NAMED(twice)(int x) { return x; }\nint main(void) { return 0; }\n",
         {"unused function: twice from (1,0) to (1,37)"}},
        {"TEST(io) { }\nTEST_CASE() { }\nint main(void) { return 0; }\n", {}},
        {"API(void)\nTEST(io) { }\nint main(void) { return 0; }\n", {}},
        {"helper(int x) { return x; }\nold(a, b) int a; { return a; }\nint main(void) { return 0; }\n",
         {"unused function: helper from (0,0) to (0,27)",
          "unused function: old from (1,0) to (1,30)"}},
    });
}

// Macro words and calls stand before the type (DEPR("x") API int f(int);), and attribute
// macros after the declarator (int n UNUSED = 0;, int t[4] ALIGNED(16);): the declarator is
// the name that does not read as a macro. Names that all read as macros leave it in doubt:
// they declare nothing and are uses.
TEST(EverydayReadings, MacroWordsAroundTheDeclarator) {
    expect_readings({
        {"DEPR(\"x\") API int old(int x);\nint old(int x) { return x; }\n"
         "int main(void) { return 0; }\n",
         {"unused function: old from (1,0) to (1,28)"}},
        {"DEPR(\"x\") static const char *name(void) { return 0; }\nint main(void) { return 0; }\n",
         {"unused function: name from (0,0) to (0,53)"}},
        {"int n UNUSED = 0;\nint d UNUSED = 0;\nint main(void) { return n; }\n",
         {"unused variable: d from (1,0) to (1,17)"}},
        {"int t[4] ALIGNED(16) = {0};\nint main(void) { return 0; }\n",
         {"unused variable: t from (0,0) to (0,27)"}},
        {"int main(void) { int a __unused = 1, b __unused; return b; }\n",
         {"unused variable: a from (0,21) to (0,37)"}},
        {"int LIMIT UNUSED = 7;\nint main(void) { return 0; }\n", {}},
        {"#define UNUSED\nint LIMIT UNUSED = 7;\nint main(void) { return 0; }\n",
         {"unused variable: LIMIT from (1,0) to (1,21)"}},
        // Before a name that is a type (FOO(x) BOOL flag;) the call stays the type.
        {"typedef int BOOL;\nTAILQ(x) BOOL flag;\nint main(void) { return 0; }\n",
         {"unused variable: flag from (1,9) to (1,18)"}},
    });
}

// A parenthesised declarator name defines a function when a body follows its list, as the
// name alone does, and never invokes the macro of that name.
TEST(EverydayReadings, ParenthesisedDeclaratorNames) {
    expect_readings({
        {"#define max(a, b) a\nint (max)(int a, int b) { return a; }\nint main(void) { return 0; }\n",
         {"unused function: max from (1,0) to (1,37)"}},
        {"S *(make) (void) { return 0; }\nint main(void) { return (make)() != 0; }\n", {}},
        {"int (f)(int);\nint (v) = 1;\nint main(void) { return 0; }\n",
         {"unused variable: v from (1,0) to (1,12)"}},
    });
}

// A SEMICOLON inside a macro's parentheses: the invocation wraps declarations or statements,
// and its names are uses (the definition it declares again stays).
TEST(EverydayReadings, DeclarationsInsideAMacroCall) {
    expect_readings({
        {"DDEC(const char t[2];)\nconst char t[2] = {0};\nint u = 1;\nint main(void) { return 0; }\n",
         {"unused variable: u from (2,0) to (2,10)"}},
        {"DDEC(int a; int b;);\nint main(void) { int n = 0; int d; TWICE(n++;) return 0; }\n",
         {"unused variable: d from (1,28) to (1,34)"}},
    });
}

// A function's header in each branch of a conditional, one body after them: one function
// from its first header, whose other headers' names are uses of it.
TEST(EverydayReadings, FunctionHeaderInEachBranch) {
    expect_readings({
        {"#if A\nint f(int a, int b)\n#elif B\nint f(int a)\n#else\nint f(void)\n#endif\n"
         "{ return 0; }\nint main(void) { return 0; }\n",
         {"unused function: f from (1,0) to (7,13)"}},
        {"int\n#ifdef A\ng(int a)\n#else\ng(long a)\n#endif\n{ return 0; }\n"
         "int main(void) { return g(1); }\n",
         {}},
        // The other branch opens the body at once: no second header, and the reading ends.
        {"#ifdef A\nint f(void)\n#else\n{ return 0; }\n#endif\nint main(void) { return 0; }\n",
         {"unused function: f from (1,0) to (3,13)"}},
    });
}

}  // namespace
}  // namespace cullsrc
