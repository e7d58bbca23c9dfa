// Directives in the extended language: a backslash or a block comment continues them over
// lines, their lines are recorded, and #define bodies give the names they use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watch/macro_uses.h"
#include "lexer/lexer.h"
#include "lexer/source.h"
#include "test_support.h"

namespace cullsrc {
namespace {

// The tokens of an extended-language text as "KIND" (the kinds with text add it), their
// starts, and the first and last line of each directive.
struct Scanned : testing::TokenScan {
    std::string directive_lines;
};

Scanned scan_extended(std::string_view text) {
    Source source(text);
    Lexer lexer(source, {}, Language::everyday);
    Scanned out{testing::scan_tokens(lexer), {}};
    for (const LineBuffer::LineSpan& span : lexer.line_buffer().directive_lines()) {
        if (!out.directive_lines.empty()) out.directive_lines += " ";
        out.directive_lines += std::to_string(span.first) + "-" + std::to_string(span.last);
    }
    return out;
}

TEST(ExtendedDirectives, ContinueAsCReadsThem) {
    struct Case {
        const char* text;
        const char* tokens;
        const char* starts;
        const char* directive_lines;
    };
    const Case cases[] = {
        // A backslash before the line end continues the directive, blanks between allowed.
        {"# if \\\nx\ny", "DIRECTIVE IDENT(y) EOI", "0:0 2:0 2:1", "0-1"},
        {"#define A \\  \t\nb\ny", "DIRECTIVE IDENT(y) EOI", "0:0 2:0 2:1", "0-1"},
        {"#define A \\\n\\\nb\ny", "DIRECTIVE IDENT(y) EOI", "0:0 3:0 3:1", "0-2"},
        // A carriage return and line feed after the backslash are one line end.
        {"#define A \\\r\nb\r\ny", "DIRECTIVE IDENT(y) EOI", "0:0 2:0 2:1", "0-1"},
        // A backslash elsewhere joins nothing.
        {"#define A '\\n'\ny", "DIRECTIVE IDENT(y) EOI", "0:0 1:0 1:1", "0-0"},
        {"#include <a\\b.h>\ny", "DIRECTIVE IDENT(y) EOI", "0:0 1:0 1:1", "0-0"},
        // A block comment continues the directive over its lines; a line comment does not.
        {"#define A 1 /* c\n d */\ny", "DIRECTIVE IDENT(y) EOI", "0:0 2:0 2:1", "0-1"},
        {"#define A 1 // c\ny", "DIRECTIVE IDENT(y) EOI", "0:0 1:0 1:1", "0-0"},
        {"#define A 1 // c \\\n d\ny", "DIRECTIVE IDENT(y) EOI", "0:0 2:0 2:1", "0-1"},
        // A literal ends at the line end: the apostrophe of an #error text closes nothing.
        {"#error don't\ny", "DIRECTIVE IDENT(y) EOI", "0:0 1:0 1:1", "0-0"},
        {"#define S \"a /* b\"\ny", "DIRECTIVE IDENT(y) EOI", "0:0 1:0 1:1", "0-0"},
        // At the end of input the directive ends without a line end.
        {"x\n#endif", "IDENT(x) DIRECTIVE EOI", "0:0 1:0 1:6", "1-1"},
        {"#define A \\", "DIRECTIVE EOI", "0:0 0:11", "0-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scanned scanned = scan_extended(c.text);
        EXPECT_EQ(scanned.tokens, c.tokens);
        EXPECT_EQ(scanned.starts, c.starts);
        EXPECT_EQ(scanned.directive_lines, c.directive_lines);
    }
}

// The names of one directive's text (what follows the '#'), "()" after a call.
std::string names_of(const MacroUses& uses) {
    std::string out;
    for (const MacroName& use : uses.names) {
        if (!out.empty()) out += " ";
        out += use.name + (use.call ? "()" : "");
    }
    return out;
}

TEST(MacroUses, NamesOfADefineBody) {
    struct Case {
        const char* text;
        const char* names;
    };
    const Case cases[] = {
        {"define CALL_BAR() do { bar(); } while (0)", "bar()"},
        {"define LIMIT max_items", "max_items"},
        {" define  SPACED total", "total"},
        // Neither the macro's own name nor its parameters are uses; keywords are none.
        {"define twice(x, y) (helper(x) + y + twice + scale)", "helper() scale"},
        {"define LOG(fmt, ...) fprintf(stderr, fmt, __VA_ARGS__)", "fprintf() stderr"},
        {"define LOG2(args...) printf(args)", "printf()"},
        // Only a '(' glued to the name opens a parameter list.
        {"define OBJ (x + y)", "x y"},
        // #x makes a literal; literals, numbers and comments hold no names.
        {"define SHOW(x) puts(#x \"tail\" 'c')", "puts()"},
        {"define HEX 0x1Fe+2 + 1.5e-3f", ""},
        {"define WIDE L\"text\" u8\"more\" L'c'", ""},
        // Fixed pieces pasted make one name.
        {"define OPEN on_ ## open", "on_open"},
        {"define RUN run_ ## fast()", "run_fast()"},
        {"define NUMBERED item ## 2", "item2"},
        // Other directives, and a #define without a name, give nothing.
        {"include <stdio.h>", ""},
        {"if defined(X) && helper(1)", ""},
        {"undef X", ""},
        {"define", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MacroUses uses;
        uses.read_directive(c.text);
        EXPECT_EQ(names_of(uses), c.names);
        EXPECT_FALSE(uses.has_pastes());
    }
}

// A macro that pastes its parameters builds no name until it is expanded; expanded where its
// arguments are unknown (its name passed along), it matches every name it could build.
TEST(MacroUses, PastesWithParametersMatchEveryNameTheyCanBuild) {
    struct Case {
        const char* text;
        const char* macro;
        std::vector<const char*> built;
        std::vector<const char*> not_built;
    };
    const Case cases[] = {
        {"define HANDLER(n) on_ ## n", "HANDLER", {"on_", "on_open", "on_close"},
         {"on", "xon_open", "open"}},
        {"define CB(n) n ## _cb", "CB", {"_cb", "open_cb"}, {"open_cb2", "cb", "_c"}},
        // The leading fixed pieces together begin every name built.
        {"define H2(n) pre ## fix ## n ## _end", "H2", {"prefix", "prefixed"}, {"pre", "fix_end"}},
        {"define NUM(n) n ## 2", "NUM", {"x2", "2"}, {"x3"}},
        {"define CAT(a, b) a ## b", "CAT", {"anything", "x"}, {}},
        {"define MID(a, b) a ## _mid_ ## b", "MID", {"anything"}, {}},
        {"define VA(...) x ## __VA_ARGS__", "VA", {"x", "xyz"}, {"y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MacroUses uses;
        uses.read_directive(c.text);
        EXPECT_FALSE(uses.has_pastes());
        for (const char* name : c.built) EXPECT_FALSE(uses.pasted(name)) << name;
        uses.paste_unknown(c.macro);
        EXPECT_TRUE(uses.has_pastes());
        EXPECT_EQ(names_of(uses), "");
        for (const char* name : c.built) EXPECT_TRUE(uses.pasted(name)) << name;
        for (const char* name : c.not_built) EXPECT_FALSE(uses.pasted(name)) << name;
    }
}

// Invoked in another macro's body, a pasting macro builds from the arguments known there, and
// falls back to what every name it builds shares where an argument is that macro's parameter.
TEST(MacroUses, PastesInvokedInABodyBuildFromTheirArguments) {
    MacroUses uses;
    uses.read_directive("define PASTE(a, b) a ## b");
    uses.read_directive("define QUIT PASTE(cmd_, quit)()");
    // The arguments' own names are uses too: keeping more is safe.
    EXPECT_EQ(names_of(uses), "PASTE() cmd_quit cmd_ quit");
    EXPECT_FALSE(uses.has_pastes());
    uses.read_directive("define CMD(x) PASTE(cmd_, x)()");
    EXPECT_TRUE(uses.pasted("cmd_open"));
    EXPECT_FALSE(uses.pasted("open"));
}

// Each macro's body by name: every definition's names, those its pastes build with them, and
// the line of its first definition.
TEST(MacroUses, BodiesByMacro) {
    MacroUses uses;
    uses.read_directive("define CHECK(x) check_fail(x, line)", 3);
    uses.read_directive("define PASTE(a, b) a ## b", 4);
    uses.read_directive("define QUIT PASTE(cmd_, quit)()", 5);
    uses.read_directive("define EMPTY", 6);
    uses.read_directive("define CHECK(x) other_fail(x)", 9);
    uses.read_directive("undef CHECK", 10);
    auto body = [&](const char* macro) {
        std::string out;
        const std::vector<MacroName>* names = uses.body(macro);
        if (names == nullptr) return std::string("none");
        for (const MacroName& use : *names) {
            if (!out.empty()) out.append(" ");
            out.append(use.name);
        }
        return out;
    };
    EXPECT_EQ(body("CHECK"), "check_fail line other_fail");
    EXPECT_EQ(body("QUIT"), "PASTE cmd_quit cmd_ quit");
    EXPECT_EQ(body("PASTE"), "");
    EXPECT_EQ(body("EMPTY"), "");
    EXPECT_EQ(body("check_fail"), "none");
    EXPECT_EQ(uses.defined_at("CHECK"), 3);
    EXPECT_EQ(uses.defined_at("EMPTY"), 6);
    EXPECT_EQ(uses.defined_at("line"), -1);
    std::string order;
    uses.for_each_macro([&](const std::string& name, const std::vector<MacroName>&) {
        order += name + " ";
    });
    EXPECT_EQ(order, "CHECK PASTE QUIT EMPTY ");
}

TEST(MacroUses, ManyPiecesStayApart) {
    MacroUses uses;
    uses.read_directive("define A(n) ab ## n");
    uses.read_directive("define B(n) abc_x ## n");
    uses.read_directive("define C(n) n ## _z");
    for (const char* macro : {"A", "B", "C"}) uses.paste_unknown(macro);
    EXPECT_TRUE(uses.pasted("ab"));
    EXPECT_TRUE(uses.pasted("abc_x1"));
    EXPECT_TRUE(uses.pasted("q_z"));
    EXPECT_FALSE(uses.pasted("a"));
    EXPECT_FALSE(uses.pasted("ba"));
    EXPECT_FALSE(uses.pasted("z"));
}

// Which object-like macros may have an effect where they are named, after a sequence of
// directives: a call, an assignment of any kind, ++ or --, volatile or a paste in the body, or
// a macro named in the body that has one, whichever of the two was defined first.
TEST(MacroUses, ObjectMacrosWithAnEffect) {
    struct Case {
        std::vector<const char*> directives;
        std::vector<const char*> effect;
        std::vector<const char*> no_effect;
    };
    const Case cases[] = {
        {{"define CALL f()", "define SET (x = 1)", "define ADD (x += 2)", "define INC x++",
          "define DEC --x", "define VOL (*(volatile int *)0)", "define PASTE a ## b"},
         {"CALL", "SET", "ADD", "INC", "DEC", "VOL", "PASTE"},
         {"f", "x", "a"}},
        {{"define SIZE (4 * 2)", "define NEG (-x)", "define SUM (a + b - c)", "define TEXT \"a=b\"",
          "define F(a) g(a)", "include <x.h>"},
         {},
         {"SIZE", "NEG", "SUM", "TEXT", "F", "g"}},
        // A comparison counts too: erring on the side of keeping code.
        {{"define SAME (a == b)"}, {"SAME"}, {}},
        {{"define FIRST SECOND", "define SECOND THIRD", "define THIRD next()"},
         {"FIRST", "SECOND", "THIRD"},
         {}},
        {{"define THIRD next()", "define SECOND THIRD", "define FIRST SECOND"},
         {"FIRST", "SECOND", "THIRD"},
         {}},
        // Macros naming each other, and a macro naming itself, end the walk.
        {{"define A B", "define B A", "define SELF (SELF + 1)"}, {}, {"A", "B", "SELF"}},
        {{"define A B", "define B A", "define B set()"}, {"A", "B"}, {}},
    };
    for (const Case& c : cases) {
        MacroUses uses;
        for (const char* directive : c.directives) uses.read_directive(directive);
        SCOPED_TRACE(c.directives.front());
        for (const char* name : c.effect) EXPECT_TRUE(uses.may_have_effect(name)) << name;
        for (const char* name : c.no_effect) EXPECT_FALSE(uses.may_have_effect(name)) << name;
    }
}

// A long chain whose last link brings the effect costs each link once, not once per use.
TEST(MacroUses, LongChainsOfMacrosAreSettledInLinearTime) {
    auto macro = [](int i) {
        std::string name("M");
        name.append(std::to_string(i));
        return name;
    };
    auto define = [](const std::string& name, const std::string& body) {
        std::string directive("define ");
        directive.append(name).append(" ").append(body);
        return directive;
    };
    MacroUses uses;
    constexpr int links = 200000;
    for (int i = links; i > 0; --i) {
        uses.read_directive(define(macro(i), macro(i + 1)));
        EXPECT_FALSE(uses.may_have_effect(macro(i)));
    }
    uses.read_directive(define(macro(links + 1), "call()"));
    EXPECT_TRUE(uses.may_have_effect(macro(1)));
    EXPECT_TRUE(uses.may_have_effect(macro(links / 2)));
}

}  // namespace
}  // namespace cullsrc
