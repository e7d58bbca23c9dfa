// CR LF ends one line, standing where its CR stands, and the copy writes the pair back; a lone
// CR or LF is written as "\n", and the last line takes the line end of the line before it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/cull.h"
#include "properties.h"

namespace {

// The text of a line overwritten over its whole length.
std::string cut(std::string_view line) { return std::string(line.size(), cullsrc::FILL_BYTE); }

// The lines of the console that report an unused declaration or an error.
std::string report_of(const std::string& console) {
    std::istringstream lines(console);
    std::string report;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("unused ", 0) == 0 || line.find(" error at line ") != std::string::npos) {
            report += line + "\n";
        }
    }
    return report;
}

struct Case {
    const char* what;
    std::string input;
    std::string report;
    std::string output;  // empty after an error
    int status = 0;
};

TEST(LineEnds, CrLfIsOneLineEndAndIsWrittenBack) {
    const Case cases[] = {
        {"issue example: a CR LF file stays CR LF, the last empty line too",
         "int f() {}\r\nint main() {}\r\n", "unused function: f from (0,0) to (1,0)\n",
         cut("int f() {}") + "\r\nint main() {}\r\n\r\n"},
        {"issue example: each line keeps its own line end",
         "int a;\r\nint b;\nint main() { return a; }",
         "unused variable: b from (1,4) to (1,5)\n",
         "int a;\r\nint \xFE;\nint main() { return a; }\n"},
        {"issue example: a lone CR before CR LF", "int main() {\r\r\n}", "",
         "int main() {\n\r\n}\r\n"},
        {"mixed endings in one file", "int a;\nint b;\r\nint c;\rint main() { return b; }\r\n",
         "unused variable: a from (0,4) to (0,5)\nunused variable: c from (2,4) to (2,5)\n",
         "int \xFE;\nint b;\r\nint \xFE;\nint main() { return b; }\r\n\r\n"},
        {"CR LF inside a string literal and a block comment",
         "void f() { g(\"a\r\nb\"); }\r\n/* one\r\n two */\r\nint main() { return 0; }\r\n",
         "unused function: f from (0,0) to (4,0)\n",
         cut("void f() { g(\"a") + "\r\n" + cut("b\"); }") + "\r\n" + cut("/* one") + "\r\n" +
             cut(" two */") + "\r\nint main() { return 0; }\r\n\r\n"},
        {"a lone CR before CR LF moves the next line by two", "int x;\r\r\nint main() { return 0; }",
         "unused variable: x from (0,4) to (0,5)\n", "int \xFE;\n\r\nint main() { return 0; }\r\n"},
        {"a lone CR after CR LF: the last line takes the lone CR's end, written as LF",
         "int a;\r\n\rint main() { return a; }", "", "int a;\r\n\nint main() { return a; }\n"},
        {"CR LF at the end of input", "int main() { return 0; }\r\n", "",
         "int main() { return 0; }\r\n\r\n"},
        {"only CR LF", "\r\n", "", "\r\n\r\n"},
        {"a CR at the end of input is no pair", "int main() {}\r", "", "int main() {}\n\n"},
        {"a backslash before CR LF in a string and a character literal",
         "void f() { g(\"a\\\r\nb\", '\\\r\n'); }\r\nint main() { return 0; }",
         "unused function: f from (0,0) to (3,0)\n",
         cut("void f() { g(\"a\\") + "\r\n" + cut("b\", '\\") + "\r\n" + cut("'); }") +
             "\r\nint main() { return 0; }\r\n"},
        {"a backslash before CR LF joins nothing to a directive, as before LF",
         "#define X \\\r\nint x;\r\nint main() { return 0; }",
         "unused variable: x from (1,4) to (1,5)\n",
         "#define X \\\r\nint \xFE;\r\nint main() { return 0; }\r\n"},
        {"a syntax error on a CR LF line gives its own line number",
         "int main() {\r\n  5;\r\n}\r\n", "Syntax error at line 2, character 5: XXXXX\n", "", 1},
        {"a lexical error after two CR LF", "int a;\r\n\r\n  @",
         "Lexical error at line 3, character 4: Unexpected character\n", "", 1},
        {"the end of input inside a string that holds a CR LF", "int main() {\r\n\"ab\r\n",
         "Lexical error at line 3, character 2: Unexpected EOF\n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string console;
        std::string output;
        EXPECT_EQ(cullsrc::cull(c.input, console, output), c.status);
        EXPECT_EQ(report_of(console), c.report);
        EXPECT_EQ(output, c.output);
        if (c.status == 0) {
            EXPECT_TRUE(cullsrc::keeps_every_line(c.input, output));
        }
    }
}

// The property the fuzzer checks must see a wrong line end, a changed length or a changed
// byte other than a cut, and accept each line end written as the tool writes it.
TEST(LineEnds, TheKeptLinesPropertyChecksLineEnds) {
    struct Property {
        const char* source;
        std::string output;
        bool holds;
    };
    const Property cases[] = {
        {"a\r\nb\nc", "a\r\nb\nc\n", true},
        {"a\r\nb", "a\r\nb\r\n", true},
        {"a\r\r\nb", "a\n\r\nb\r\n", true},
        {"a\rb\r", "\xFE\nb\n\n", true},
        {"", "\n", true},
        {"a\r\nb", "a\nb\n", false},        // the pair lost
        {"a\r\nb", "a\n\nb\n", false},      // the pair made two lines
        {"a\nb", "a\r\nb\n", false},        // a pair made up
        {"a\r\nb\n", "a\r\nb\n\r\n", false},  // the last line must take LF here
        {"ab\r\n", "a\r\n\r\n", false},     // a line shortened
        {"ab\r\n", "ax\r\n\r\n", false},    // a byte changed, not cut
        {"ab", "ab\nx", false},             // bytes after the last line
    };
    for (const Property& p : cases) {
        SCOPED_TRACE(p.source);
        EXPECT_EQ(cullsrc::keeps_every_line(p.source, p.output), p.holds);
    }
}

}  // namespace
