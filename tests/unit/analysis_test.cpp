// Marking from main with its warnings, the scope dump, the unused report and the blanking of
// unused ranges, and the whole pipeline on inputs too deep for any recursion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/code_words.h"
#include "analysis/cut.h"
#include "analysis/marking.h"
#include "analysis/unused.h"
#include "driver/cull.h"
#include "report/scope_dump.h"
#include "report/text_report.h"
#include "scope/scope.h"
#include "support/string_list.h"
#include "support/text_sink.h"
#include "test_support.h"

namespace cullsrc {
namespace {

using testing::LineSink;
using testing::parse;
using testing::Parsed;
using testing::text_of;

// n copies of the byte written over unused ranges.
std::string fill_bytes(std::size_t n) { return std::string(n, FILL_BYTE); }

// The marking as text: each scope as its name, "+" when executed or "-" when not, and in
// braces its variables (name and "+" when used) and its children.
std::string marks(Scope& scope) {
    // Each scope prints as its name, then "+" or "-", then "{". The global scope and plain blocks
    // have empty names, so they start directly with the flag, as in "+{a+{+{}}}".
    std::string out = text_of(scope.name) + (scope.executed ? "+" : "-") + "{";
    bool first = true;
    // Puts exactly one space between items. The first item in each pair of braces gets no leading
    // space because `first` is still true.
    auto add = [&](const std::string& item) {
        if (!first) out += " ";
        out += item;
        first = false;
    };
    // Variables come before child scopes inside one pair of braces. Parameters count as variables
    // here, so main in "main+{n- v- +{+{}}}" lists n and v before its body block.
    scope.variables.for_each([&](Variable* v) { add(text_of(v->name) + (v->used ? "+" : "-")); });
    // Recursion goes as deep as the scope tree. The trees marked in this file stay shallow; the
    // 5000-level tree is checked through dump_scope instead.
    scope.children.for_each([&](Scope* child) { add(marks(*child)); });
    return out + "}";
}

// Parses and marks as the pipeline does: the global scope is executed, then "main" is
// resolved from it.
struct Marked {
    // The parse result owns the scope tree; `global` points at its root.
    Parsed parsed;
    std::string warnings;
};

Marked mark(std::string_view source) {
    // `warnings` starts empty. If the parse fails, the result comes back unmarked and with no
    // warnings, so callers must check parsed.failed first.
    Marked result{parse(source), {}};
    if (result.parsed.failed) return result;
    // Every warning that the marking emits through the report is appended to result.warnings.
    StringSink console(result.warnings);
    TextReport report(console);
    mark_from_main(*result.parsed.global, report);
    return result;
}

// The exact warning line: the kind ("variable" or "function"), the name, and a trailing line end.
std::string warning(const char* kind, const char* name) {
    return std::string("warning: ") + kind + " " + name + " not declared\n";
}

// ---- Marking ------------------------------------------------------------------------------------

TEST(Marking, DepthFirstReferencesThenCallsThenChildren) {
    // main's own scope holds M (a parameter bound); its body references x and the function b,
    // calls a, an unknown name and c, and holds a nested block.
    Marked m = mark(
        "void a() { wa; }\n"
        "void b() { wb; }\n"
        "void c() { wc; c(); }\n"
        "int main(int n, int v[M]) { x; b; a(); nofn(); c(); { y; } }\n");
    // ASSERT stops this test on a parse failure, so the later checks never read a missing tree.
    ASSERT_FALSE(m.parsed.failed) << m.parsed.error;
    // The order shows the walk. M comes first because main's own scope, which holds the
    // parameters, is resolved before its body. Then the body's references: x, then b, whose body
    // is marked at once (wb). Then its calls in order: a (wa), nofn, and c (wc; c's call to itself
    // adds nothing). The nested block's y comes last.
    EXPECT_EQ(m.warnings, warning("variable", "M") + warning("variable", "x") +
                              warning("variable", "wb") + warning("variable", "wa") +
                              warning("function", "nofn") + warning("variable", "wc") +
                              warning("variable", "y"));
    // All four functions are executed, even b, which is only named and never called. M is never a
    // variable of any scope, so it appears only as a warning. n and v are never referenced and
    // stay unused.
    EXPECT_EQ(marks(*m.parsed.global),
              "+{a+{+{}} b+{+{}} c+{+{}} main+{n- v- +{+{}}}}");
}

TEST(Marking, ResolutionOfNamesAndTheirWarnings) {
    struct Case {
        const char* what;
        const char* source;
        std::string warnings;
        const char* marks;
    };
    // Among the rules these cases pin down: the global scope's own references and calls are never
    // resolved. Every reference to an unknown name, and every call of one, warns again. When a
    // name is defined twice, only the first definition is bound. A reference or a call goes to the
    // innermost declaration of its own kind: variables for references, functions for calls.
    // Failing that, a reference may fall back to a function, as in "a function passed by name".
    const Case cases[] = {
        {"no main", "void f() { }", warning("function", "main"), "+{f-{-{}}}"},
        {"main only as a variable", "int main = 0;", warning("function", "main"), "+{main-}"},
        {"the global scope's own names are never resolved",
         "int x = y + f() + g;\nint f() { return 0; }\nint g() { return 0; }\nint main() { }", "",
         "+{x- f-{-{}} g-{-{}} main+{+{}}}"},
        {"every use of an unknown name warns",
         "int main() { h; h(); h; }",
         warning("variable", "h") + warning("variable", "h") + warning("function", "h"),
         "+{main+{+{}}}"},
        {"a library function warns once per call",
         "int main() { printf(a); printf(a); }",
         warning("variable", "a") + warning("variable", "a") + warning("function", "printf") +
             warning("function", "printf"),
         "+{main+{+{}}}"},
        {"a function reached twice is marked once",
         "void h() { zz; }\nint main() { h(); h(); { h(); } }", warning("variable", "zz"),
         "+{h+{+{}} main+{+{+{}}}}"},
        {"a name used in two executed scopes warns for each",
         "void h() { zz; }\nint main() { zz; h(); }",
         warning("variable", "zz") + warning("variable", "zz"), "+{h+{+{}} main+{+{}}}"},
        {"recursion", "void r() { r(); }\nint main() { r(); }", "", "+{r+{+{}} main+{+{}}}"},
        {"mutual recursion", "void a() { b(); }\nvoid b() { a(); }\nint main() { a(); }", "",
         "+{a+{+{}} b+{+{}} main+{+{}}}"},
        {"only the first of two definitions is called",
         "void f() { a; }\nvoid f() { b; }\nint main() { f(); }", warning("variable", "a"),
         "+{f+{+{}} f-{-{}} main+{+{}}}"},
        {"only the first of two definitions is named",
         "void f() { a; }\nvoid f() { b; }\nint main() { f; }", warning("variable", "a"),
         "+{f+{+{}} f-{-{}} main+{+{}}}"},
        {"only the first of two variables is used", "extern int x;\nint x = 1;\nint main() { x; }",
         "", "+{x+ x- main+{+{}}}"},
        {"only the first of two variables among many is used",
         "int v0, v1, v2, v3, v4, v5, v6, v7, v8, dup;\nint dup;\nint main() { dup; v8; }", "",
         "+{v0- v1- v2- v3- v4- v5- v6- v7- v8+ dup+ dup- main+{+{}}}"},
        {"a reference binds the innermost variable",
         "int v;\nint main(int v) { int v; { v; } }", "", "+{v- main+{v- +{v+ +{}}}}"},
        {"a parameter hides a global", "int v;\nint main(int v) { v; }", "",
         "+{v- main+{v+ +{}}}"},
        {"a sibling block's variable is out of reach",
         "int main() { { int s; } { s; } }", warning("variable", "s"),
         "+{main+{+{+{s-} +{}}}}"},
        {"a use before the declaration still binds", "int main() { v = 1; int v; }", "",
         "+{main+{+{v+}}}"},
        {"a function that never runs marks nothing", "int g;\nvoid f() { g; }\nint main() { }",
         "", "+{g- f-{-{}} main+{+{}}}"},
        // A function named without a call is used (a callback); a call through a variable
        // uses that variable.
        {"a function passed by name",
         "int cmp(int a, int b) { return a - b; }\nint main() { qsort(v, n, 4, cmp); }",
         warning("variable", "v") + warning("variable", "n") + warning("function", "qsort"),
         "+{cmp+{a+ b+ +{}} main+{+{}}}"},
        {"a function stored in a local and called through it",
         "typedef int (*FP)(int);\nint g(int x) { return x; }\nint main() { FP fp = g; fp(1); }",
         "", "+{g+{x+ +{}} main+{+{fp+}}}"},
        {"a call through a parameter",
         "typedef int (*FP)(int);\nvoid run(FP cb) { cb(1); }\nint main() { run(0); }", "",
         "+{run+{cb+ +{}} main+{+{}}}"},
        {"a call through a global from a nested block",
         "typedef void (*H)();\nH handler;\nint main() { { handler(); } }", "",
         "+{handler+ main+{+{+{}}}}"},
        {"a function named only by itself", "void a() { a; }\nint main() { a; }", "",
         "+{a+{+{}} main+{+{}}}"},
        // The innermost declaration of the name's own kind wins.
        {"a local variable takes the reference from a function",
         "int g() { return 0; }\nint main() { int g = 1; x = g; }", warning("variable", "x"),
         "+{g-{-{}} main+{+{g+}}}"},
        {"a global variable takes the reference from a function",
         "int h;\nvoid h() { }\nint main() { h; }", "", "+{h+ h-{-{}} main+{+{}}}"},
        {"a function takes the call from a local variable",
         "int g() { return 0; }\nint main() { int g = 1; g(); }", "",
         "+{g+{+{}} main+{+{g-}}}"},
    };
    // SCOPED_TRACE attaches the case's description to any failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Marked m = mark(c.source);
        // ASSERT ends the whole test at the first case that fails to parse, since the later cases
        // would only repeat the confusion.
        ASSERT_FALSE(m.parsed.failed) << m.parsed.error;
        EXPECT_EQ(m.warnings, c.warnings);
        EXPECT_EQ(marks(*m.parsed.global), c.marks);
    }
}

TEST(Marking, OperationsOnAScopeBuiltByHand) {
    std::string console;
    StringSink sink(console);
    TextReport report(sink);
    // A null parent makes this the root. Names are looked up outward from a scope toward this
    // root.
    Scope global(nullptr);
    global.add_variable(String("g"), Position{0, 4}, Position{0, 5});
    // open_function adds a named function scope as a child of `global`, and open_child adds an
    // unnamed block inside `f`. Together they give the chain global, f, body, inner.
    Scope& f = Scope::open_function(global, String("f"), Position{1, 0});
    Scope& body = Scope::open_child(f);
    body.add_variable(String("g"), Position{2, 4}, Position{2, 5});
    Scope& inner = Scope::open_child(body);

    // The lookup climbs from `inner`. `inner` has no g, and the body's g is found first, so the
    // global g keeps used == false.
    Marking(inner, report).resolve_variable(inner, String("g"));  // climbs to the body's g, not the global
    EXPECT_TRUE(body.variables.at(0)->used);
    EXPECT_FALSE(global.variables.at(0)->used);
    // An unknown variable produces one warning and marks nothing.
    Marking(inner, report).resolve_variable(inner, String("nothing"));
    EXPECT_EQ(console, warning("variable", "nothing"));

    console.clear();
    // Resolving the call marks f and every scope below it as executed. `global` is never marked,
    // because this test never marks it and a call does not reach upward.
    Marking(inner, report).resolve_function(inner, String("f"));  // settled among the global scope's children
    EXPECT_TRUE(f.executed);
    EXPECT_TRUE(body.executed);
    EXPECT_TRUE(inner.executed);
    EXPECT_FALSE(global.executed);
    // Lookup compares names exactly, so "F" does not find f and warns with the function kind.
    Marking(inner, report).resolve_function(inner, String("F"));  // case matters
    EXPECT_EQ(console, warning("function", "F"));

    // Marking a scope directly resolves its own names; a second time it does nothing.
    console.clear();
    // The global scope now holds both a variable g and a function g. The reference below checks
    // that a reference prefers the variable.
    Scope& g = Scope::open_function(global, String("g"), Position{4, 0});
    g.add_reference(String("g"));  // the global variable, not the function of that name
    g.add_reference(String("unknown"));
    g.add_call(String("f"));
    // mark_executed flags g, then resolves its references and its call. "g" marks the global
    // variable, "unknown" warns, and f was already executed, so it adds no output.
    Marking(g, report).mark_executed(g);
    EXPECT_TRUE(g.executed);
    EXPECT_TRUE(global.variables.at(0)->used);
    EXPECT_EQ(console, warning("variable", "unknown"));
    // g is already executed, so this second mark adds no warning. The console is the same as after
    // the first mark.
    Marking(g, report).mark_executed(g);
    EXPECT_EQ(console, warning("variable", "unknown"));
}

// The words of the code by the text that owns them: a function definition, a file-scope
// declarator with its details, or the file scope; comments, literals and directive lines
// hold none, and each word is kept once per owner at its first place.
TEST(CodeWords, WordsByTheTextThatOwnsThem) {
    const std::vector<std::string> text = {
        "#define CALL(x) helper(x) LIMIT",
        "int table[] = { CALL(1), LIMIT, CALL(2) };  /* CALL */",
        "static int f(void) {",
        "    return CALL(2) + \"LIMIT\"[0] + 'L'; // TYPE",
        "}",
        "TYPE g = /* a comment",
        "   over LIMIT lines */ 3;",
    };
    StringList lines;
    for (const std::string& line : text) lines.push(String(std::string_view(line)));
    // Gives the byte offset of the first occurrence of `word` in line `line`. For example,
    // column(1, ";") is the ';' that ends table's initializer.
    auto column = [&](int line, const char* word) {
        return static_cast<std::int32_t>(text[static_cast<std::size_t>(line)].find(word));
    };
    Scope global(nullptr);
    Scope& f = Scope::open_function(global, String("f"), Position{2, 0});
    f.set_end(Position{4, 1});
    // Table's range ends at the ';' found above. Registering it with add_detail makes &table an
    // owner of the words inside that range.
    Variable& table = global.add_variable(String("table"), Position{1, 4}, Position{1, column(1, ";")});
    global.add_detail(table);
    // No detail is registered for g, so the words around its declaration are expected under the
    // file scope, keyed by nullptr.
    global.add_variable(String("g"), Position{5, 5}, Position{6, 24});  // no details: file scope
    std::vector<char> directives = {1, 0, 0, 0, 0, 0, 0};
    // The expected lists below hold only names from this set; "helper" and "x" never appear. NONE
    // is in the set but occurs nowhere in the text.
    NameSet wanted;
    for (const char* name : {"CALL", "LIMIT", "TYPE", "NONE"}) wanted.insert(name);
    CodeWords words(global, lines, directives, &wanted);
    // Formats an owner's words as "NAME@line:column", separated by spaces.
    auto listed = [&](const void* owner) {
        std::string out;
        for (const CodeWords::Word& word : words.of(owner)) {
            if (!out.empty()) out.append(" ");
            out.append(text_of(word.name)).append("@").append(std::to_string(word.at.line));
            out.append(":").append(std::to_string(word.at.column));
        }
        return out;
    };
    EXPECT_EQ(listed(&f), "CALL@3:11");
    // CALL occurs twice in the initializer but is kept once, at its first column. The CALL in the
    // block comment on the same line is excluded.
    EXPECT_EQ(listed(&table),
              "CALL@1:" + std::to_string(column(1, "CALL")) + " LIMIT@1:" +
                  std::to_string(column(1, "LIMIT")));
    EXPECT_EQ(listed(nullptr), "TYPE@5:0");
    // The global scope's own address owns no words; file-scope words are keyed by nullptr instead.
    EXPECT_EQ(listed(&global), "");
}

// ---- Dump ---------------------------------------------------------------------------------------

const char* const dump_example =
    "CONTEXT  EXECUTED {\n"
    "  VARIABLES: g-USED h-UNUSED \n"
    "  REFERENCES: \n"
    "  CALLS: \n"
    "  CONTEXT f NOT EXECUTED {\n"
    "    VARIABLES: \n"
    "    REFERENCES: \n"
    "    CALLS: \n"
    "    CONTEXT  NOT EXECUTED {\n"
    "      VARIABLES: \n"
    "      REFERENCES: h \n"
    "      CALLS: p \n"
    "    }\n"
    "  }\n"
    "  CONTEXT main EXECUTED {\n"
    "    VARIABLES: \n"
    "    REFERENCES: \n"
    "    CALLS: \n"
    "    CONTEXT  EXECUTED {\n"
    "      VARIABLES: i-UNUSED \n"
    "      REFERENCES: g \n"
    "      CALLS: \n"
    "    }\n"
    "  }\n"
    "}\n";

// Builds by hand the tree that dump_example describes. The pipeline test below reaches the same
// dump from source.
TEST(Dump, TheExampleTree) {
    Scope global(nullptr);
    global.add_variable(String("g"), Position{0, 4}, Position{0, 7});
    global.add_variable(String("h"), Position{0, 5}, Position{0, 8});
    Scope& f = Scope::open_function(global, String("f"), Position{1, 0});
    Scope& f_body = Scope::open_child(f);
    f_body.add_reference(String("h"));
    f_body.add_call(String("p"));
    Scope& main = Scope::open_function(global, String("main"), Position{2, 0});
    Scope& main_body = Scope::open_child(main);
    main_body.add_variable(String("i"), Position{2, 17}, Position{2, 18});
    main_body.add_reference(String("g"));
    // Only global, main and main's body are flagged as executed, so f and its body print NOT
    // EXECUTED.
    global.executed = main.executed = main_body.executed = true;
    // g is marked used and h is not, which gives "g-USED h-UNUSED".
    global.variables.at(0)->used = true;

    std::string console;
    StringSink sink(console);
    // Each nesting level adds two spaces to the prefix, and each list item is followed by one
    // space, hence lines such as "REFERENCES: h ".
    dump_scope(global, "", sink);
    EXPECT_EQ(console, dump_example);

    // A prefix indents every line of the scope it is given.
    console.clear();
    // Dumping a subtree with a prefix indents its header, its lists and its closing brace by that
    // prefix.
    dump_scope(main_body, "    ", sink);
    EXPECT_EQ(console,
              "    CONTEXT  EXECUTED {\n"
              "      VARIABLES: i-UNUSED \n"
              "      REFERENCES: g \n"
              "      CALLS: \n"
              "    }\n");

    // Names are listed as recorded, repetitions included; a parameter shows its flag only.
    Scope leaf(nullptr);
    // A parameter is listed under VARIABLES like any variable, with only its used flag.
    leaf.add_parameter(String("arg"), Position{0, 0}, Position{0, 1});
    for (int i = 0; i < 3; ++i) leaf.add_reference(String("n"));
    leaf.add_call(String("k"));
    leaf.add_call(String("k"));
    console.clear();
    dump_scope(leaf, "", sink);
    EXPECT_EQ(console,
              "CONTEXT  NOT EXECUTED {\n"
              "  VARIABLES: arg-UNUSED \n"
              "  REFERENCES: n n n \n"
              "  CALLS: k k \n"
              "}\n");
}

TEST(Dump, FiveThousandLevelsDeep) {
    // A chain of scopes: at depth d, executed unless d is a multiple of 3, one variable used
    // when d is even, one reference; every line is derived from d alone.
    constexpr int depth = 5000;
    Scope global(nullptr);
    Scope* scope = &global;
    for (int d = 0; d < depth; ++d) {
        // Depth 0 is the global scope itself. Each later level is the only child of the one
        // before, so the dump is one straight chain.
        if (d > 0) scope = &Scope::open_child(*scope);
        // At depth 0 this would give false; the assignment after the loop overrides it.
        scope->executed = d % 3 != 0;
        scope->add_variable(String("v"), Position{0, 0}, Position{0, 1});
        // The single variable at index 0 is used on even depths. At depth 3, for example, the
        // variable line reads "v-UNUSED" and the header reads NOT EXECUTED.
        scope->variables.at(0)->used = d % 2 == 0;
        scope->add_reference(String("r"));
    }
    // Forces the root to EXECUTED, which is why expected_line tests d == 0 separately.
    global.executed = true;

    auto expected_line = [&](long index) {
        if (index < 4L * depth) {
            int d = static_cast<int>(index / 4);
            std::string prefix(static_cast<std::size_t>(2 * d), ' ');
            switch (index % 4) {
            case 0:
                return prefix + "CONTEXT  " + (d == 0 || d % 3 != 0 ? "EXECUTED" : "NOT EXECUTED") +
                       " {";
            case 1:
                return prefix + "  VARIABLES: v-" + (d % 2 == 0 ? "USED " : "UNUSED ");
            case 2:
                return prefix + "  REFERENCES: r ";
            default:
                return prefix + "  CALLS: ";
            }
        }
        int d = depth - 1 - static_cast<int>(index - 4L * depth);
        return std::string(static_cast<std::size_t>(2 * d), ' ') + "}";
    };
    long index = 0;
    long mismatches = 0;
    // The sink hands over one complete line at a time. All mismatches are counted, but only the
    // first three are printed, so a bad run cannot flood the log.
    LineSink sink([&](std::string_view line) {
        if (line != expected_line(index) && ++mismatches <= 3) {
            ADD_FAILURE() << "line " << index << ": \"" << line << "\"";
        }
        ++index;
    });
    dump_scope(global, "", sink);
    // Four header lines plus one closing brace per level gives 25000 lines in total.
    EXPECT_EQ(index, 5L * depth);
    EXPECT_EQ(mismatches, 0);
    // An empty pending part means the dump ended with a line end and left no partial line.
    EXPECT_EQ(sink.pending(), "");
}

// ---- Report and blanking ------------------------------------------------------------------------

void load(StringList& lines, const std::vector<std::string>& texts) {
    // Each text becomes exactly one line of the list, even if it contains no line ends.
    for (const std::string& text : texts) lines.push(String(std::string_view(text)));
}

// Reads the possibly blanked lines back as plain strings for comparison.
std::vector<std::string> texts_of(StringList& lines) {
    std::vector<std::string> texts;
    lines.for_each([&](const String& line) { texts.push_back(text_of(line)); });
    return texts;
}

TEST(Report, BlanksExactlyTheRangeAndSkipsRefusedParts) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        Position start;
        Position end;
        std::vector<std::string> blanked;
    };
    // Cases that blank few bytes are written with this one-byte piece.
    const std::string F = fill_bytes(1);
    const std::vector<Case> cases = {
        {"one line", {"int abc = 1;"}, {0, 4}, {0, 11}, {"int " + fill_bytes(7) + ";"}},
        {"end column 0 leaves the end line; an empty middle line stays empty",
         {"int main() {}", "", "// x", "void f()", "{", "", "}", "int y;"},
         {3, 0},
         {7, 0},
         {"int main() {}", "", "// x", fill_bytes(8), F, "", F, "int y;"}},
        {"middle and end lines",
         {"ab", "cdef", "ghi"},
         {0, 1},
         {2, 2},
         {"a" + F, fill_bytes(4), F + F + "i"}},
        {"an empty single-line range", {"abcdef"}, {0, 5}, {0, 5}, {"abcdef"}},
        {"a reversed single-line range", {"abcdef"}, {0, 6}, {0, 2}, {"abcdef"}},
        {"start at the end of its line",
         {"abc", "defg", "hi"},
         {0, 3},
         {2, 1},
         {"abc", fill_bytes(4), F + "i"}},
        {"start past the end of its line", {"abc", "de"}, {0, 9}, {1, 1}, {"abc", F + "e"}},
        {"end past the end of its line: no clamping",
         {"abcd", "ef"},
         {0, 2},
         {1, 5},
         {"ab" + F + F, "ef"}},
    };
    // Each case uses a fresh tree holding one unused variable v, so v is always reported with the
    // range given. The report appears even in the cases where nothing is blanked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StringList lines;
        load(lines, c.lines);
        Scope global(nullptr);
        global.executed = true;
        global.add_variable(String("v"), c.start, c.end);
        std::string console;
        StringSink sink(console);
        TextReport report(sink);
        // report_unused both prints the report line and overwrites the range in `lines` with the
        // fill byte.
        report_unused(global, lines, report);
        EXPECT_EQ(console, "unused variable: v from (" + std::to_string(c.start.line) + "," +
                               std::to_string(c.start.column) + ") to (" +
                               std::to_string(c.end.line) + "," + std::to_string(c.end.column) +
                               ")\n");
        EXPECT_EQ(texts_of(lines), c.blanked);
    }
}

TEST(Report, WhatIsReportedAndInWhichOrder) {
    // Each declaration on a line of its own, so that what was blanked shows which was reported.
    StringList lines;
        load(lines, {"g1", "g2", "dead", "p", "d", "argc", "i", "j", "k", "z", "late"});
    // Gives a range covering column 0 only, so a reported declaration blanks the first byte of its
    // own line.
    auto on = [](int line) { return std::pair{Position{line, 0}, Position{line, 1}}; };
    Scope global(nullptr);
    global.executed = true;
    global.add_variable(String("g1"), on(0).first, on(0).second);
    global.add_variable(String("g2"), on(1).first, on(1).second);
    // g1 is used and so is not reported; g2 is reported and loses its "g".
    global.variables.at(0)->used = true;

    Scope& dead = Scope::open_function(global, String("dead"), Position{2, 0});
    dead.set_end(Position{2, 2});
    dead.add_parameter(String("p"), on(3).first, on(3).second);
    Scope& dead_body = Scope::open_child(dead);
    dead_body.add_variable(String("d"), on(4).first, on(4).second);

    Scope& main = Scope::open_function(global, String("main"), Position{5, 0});
    main.set_end(Position{5, 0});  // an empty range: reported only if main were unused
    main.executed = true;
    main.add_parameter(String("argc"), on(5).first, on(5).second);
    Scope& body = Scope::open_child(main);
    body.executed = true;
    body.add_variable(String("i"), on(6).first, on(6).second);
    body.add_variable(String("j"), on(7).first, on(7).second);
    // j is used, while i in the same block is reported.
    body.variables.at(1)->used = true;
    Scope& nested = Scope::open_child(body);
    nested.executed = true;
    nested.add_variable(String("k"), on(8).first, on(8).second);
    // This block is never marked as executed, so its unused z is not reported. That differs from
    // dead, which is reported as a whole function.
    Scope& unreached = Scope::open_child(body);
    unreached.add_variable(String("z"), on(9).first, on(9).second);

    // The report follows the tree: the global variables, then the children in order. late comes
    // last because it was opened last.
    Scope& late = Scope::open_function(global, String("late"), Position{10, 0});
    late.set_end(Position{10, 4});

    std::string console;
    StringSink sink(console);
    TextReport report(sink);
    // The five reports below match the order just described. Each fill in the lines below matches
    // a reported range.
    report_unused(global, lines, report);
    EXPECT_EQ(console,
              "unused variable: g2 from (1,0) to (1,1)\n"
              "unused function: dead from (2,0) to (2,2)\n"
              "unused variable: i from (6,0) to (6,1)\n"
              "unused variable: k from (8,0) to (8,1)\n"
              "unused function: late from (10,0) to (10,4)\n");
    const std::string F = fill_bytes(1);
    // dead's range 2:0 to 2:2 blanks "de"; late's 10:0 to 10:4 blanks all of "late".
    EXPECT_EQ(texts_of(lines), (std::vector<std::string>{"g1", F + "2", fill_bytes(2) + "ad", "p",
                                                         "d", "argc", F, "j", F, "z",
                                                         fill_bytes(4)}));
}

// With every variable used and the global scope executed, there is neither a report nor a change.
TEST(Report, NothingUnusedPrintsNothing) {
    StringList lines;
        load(lines, {"int x;"});
    Scope global(nullptr);
    global.executed = true;
    global.add_variable(String("x"), Position{0, 4}, Position{0, 5});
    global.variables.at(0)->used = true;
    std::string console;
    StringSink sink(console);
    TextReport report(sink);
    report_unused(global, lines, report);
    EXPECT_EQ(console, "");
    EXPECT_EQ(texts_of(lines), std::vector<std::string>{"int x;"});
}

// ---- The whole pipeline -------------------------------------------------------------------------

TEST(Pipeline, TheDumpExampleFromSource) {
    std::string console;
    std::string output;
    // cull writes warnings, the dump and the report to `console`, and the blanked source to
    // `output`. It returns the status.
    int status = cull("int g, h;\nvoid f() { h; p(); }\nint main() { int i; g; }", console, output);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(console, std::string(dump_example) +
                           "unused variable: h from (0,5) to (0,8)\n"
                           "unused function: f from (1,0) to (2,0)\n"
                           "unused variable: i from (2,17) to (2,18)\n");
    // The input has no final line end, but the output writes one after its last line.
    EXPECT_EQ(output, "int g" + fill_bytes(3) + ";\n" + fill_bytes(20) + "\nint main() { int " +
                          fill_bytes(1) + "; g; }\n");
}

TEST(Pipeline, EmptyInputAndErrors) {
    std::string console;
    std::string output;
    // Empty input still succeeds. The console gets the missing-main warning and the dump of the
    // empty global scope, and the output is one empty line with its line end.
    EXPECT_EQ(cull("", console, output), 0);
    EXPECT_EQ(console, warning("function", "main") +
                           "CONTEXT  EXECUTED {\n  VARIABLES: \n  REFERENCES: \n  CALLS: \n}\n");
    EXPECT_EQ(output, "\n");

    console.clear();
    output.clear();
    // A failed run returns 1, leaves `output` empty, and writes its messages to `console`.
    EXPECT_EQ(cull("int f();\nint main() { 1; }\n", console, output), 1);
    EXPECT_EQ(console,
              "ANULOVAT FUNKCI, JEN FORWARD\nSyntax error at line 2, character 16: XXXXX\n");
    EXPECT_EQ(output, "");
}

// f0 calls f1, ..., the last calls f0 again: a chain from main that is also one long cycle.
std::string call_cycle(int n) {
    // For n = 3 this builds "void f0() { f1(); }", "void f1() { f2(); }", "void f2() { f0(); }",
    // then main calling f0.
    std::string source;
    // Reserves about 32 bytes per generated line, to cut down on regrowth.
    source.reserve(static_cast<std::size_t>(n) * 32);
    for (int i = 0; i < n; ++i) {
        source.append("void f").append(std::to_string(i)).append("() { f");
        source.append(std::to_string((i + 1) % n)).append("(); }\n");
    }
    source += "int main() { f0(); }\n";
    return source;
}

TEST(DeepAnalysis, MillionFunctionCallChain) {
    constexpr int n = 1000000;
    std::string source = call_cycle(n);
    std::string console;
    std::string output;
    // ASSERT keeps the checks below from running on the console of a failed run.
    ASSERT_EQ(cull(source, console, output), 0);
    EXPECT_EQ(console.find("warning:"), std::string::npos);
    EXPECT_EQ(console.find("unused "), std::string::npos);
    EXPECT_EQ(console.find("NOT EXECUTED"), std::string::npos);
    // Only the dump: the global scope and, for each function, its scope and its body, 5 lines
    // each.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 5L * (1 + 2 * (n + 1)));
    // Nothing is unused, so the output is the source, plus the empty line after its final line
    // end.
    EXPECT_EQ(output, source + "\n");
}

// In the extended language a used global uses the names of its initializer: a chain of a
// million globals, each initialized with the one before, is followed without recursion.
TEST(DeepAnalysis, MillionGlobalInitializerChain) {
    constexpr int n = 1000000;
    std::string source = "int v0 = 1;\n";
    source.reserve(static_cast<std::size_t>(n) * 24);
    for (int i = 1; i < n; ++i) {
        source.append("int v").append(std::to_string(i)).append(" = v");
        source.append(std::to_string(i - 1)).append(" + 1;\n");
    }
    // main uses only v(n-1), and through the initializers that uses every v down to v0. dead reads
    // v0 but is itself never used.
    source += "int dead = v0;\nint main() { return v" + std::to_string(n - 1) + "; }\n";
    Options options;
    // Initializer uses are followed only in the everyday language, which this run selects.
    options.language = Language::everyday;
    std::string console;
    std::string output;
    ASSERT_EQ(cull(source, console, output, options), 0);
    EXPECT_EQ(console.find("warning:"), std::string::npos);
    std::size_t report = console.find("unused ");
    ASSERT_NE(report, std::string::npos);
    // Checking from the first "unused " to the end shows that dead is the only report and that it
    // comes last. Its range covers all 14 bytes of "int dead = v0;".
    EXPECT_EQ(console.substr(report),
              "unused variable: dead from (" + std::to_string(n) + ",0) to (" +
                  std::to_string(n) + ",14)\n");
}

TEST(DeepAnalysis, HundredThousandNestedBlocksMarkedAndReported) {
    constexpr int n = 100000;
    std::string source =
        "int main() " + std::string(n + 1, '{') + " int v; int w; w; " + std::string(n + 1, '}');
    Parsed parsed = parse(source);
    ASSERT_FALSE(parsed.failed) << parsed.error;
    std::string console;
    StringSink sink(console);
    TextReport report(sink);
    Scope& global = *parsed.global;
    mark_from_main(global, report);

    int executed_blocks = 0;
    // Starts at main's body, the first child of main, and follows each scope's only child down the
    // nesting.
    for (Scope* scope = global.children.at(0)->children.at(0); scope != nullptr;
         scope = scope->children.size() > 0 ? scope->children.at(0) : nullptr) {
        if (scope->executed) ++executed_blocks;
    }
    // Every one of the n+1 blocks, from main's body down to the innermost, is executed.
    EXPECT_EQ(executed_blocks, n + 1);

    // For n = 100000, v sits at column 11 + 100001 + 5 = 100017.
    int v = 11 + n + 1 + 5;  // "int main() ", the braces, " int "
    StringList lines;
        load(lines, {source});
    report_unused(global, lines, report);
    EXPECT_EQ(console, "unused variable: v from (0," + std::to_string(v) + ") to (0," +
                           std::to_string(v + 1) + ")\n");
    std::string blanked = source;
    // Only v's one byte is filled. w is used and main is executed, so nothing else changes.
    blanked[static_cast<std::size_t>(v)] = FILL_BYTE;
    EXPECT_EQ(texts_of(lines), std::vector<std::string>{blanked});
}

}  // namespace
}  // namespace cullsrc
