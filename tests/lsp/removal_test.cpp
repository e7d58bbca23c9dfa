// The quick fix's deletions, from real analyses: what is left of the text once a dead
// declaration is removed, and the analysis the server publishes.

#include <gtest/gtest.h>

#include <string>

#include "lsp/pipeline_adapter.h"
#include "lsp/removal.h"

namespace {

using cullsrc::Finding;
using cullsrc::Language;
using namespace cullsrc::lsp;

// Settings with main as the only start.
Settings read_in(Language language) {
    // Only the language is set; every other setting keeps its default.
    Settings settings;
    settings.language = language;
    return settings;
}

// Analyses the text, takes the finding with the given name, asks for its ranges and erases them
// from a copy; a missing finding returns a marker that names it, so the test fails with a readable
// message instead of dereferencing null.
std::string removed(const std::string& text, Language language, const std::string& name) {
    LineIndex lines(text);
    Analysis analysis = analyse(lines, read_in(language));
    const Finding* finding = nullptr;
    for (const Finding& f : analysis.findings) {
        // With several findings of one name, the last one wins.
        if (f.name == name) finding = &f;
    }
    if (finding == nullptr) return "<no finding " + name + ">";
    std::vector<ByteRange> ranges = removal_ranges(*finding, analysis.kept_lines, lines);
    std::string result = text;
    // With ranges in text order, erasing from the last one backwards keeps the offsets of earlier
    // ranges valid, because each erase moves only the text after it.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        // A byte offset is the line's start plus the byte column, so ranges are in bytes, not
        // client units.
        std::size_t from = lines.line_start(range->start.line) +
                           static_cast<std::size_t>(range->start.column);
        std::size_t to = lines.line_start(range->end.line) +
                         static_cast<std::size_t>(range->end.column);
        result.erase(from, to - from);
    }
    return result;
}

struct Case {
    const char* what;
    Language language;
    std::string text;
    std::string name;
    std::string expected;
};

TEST(Removal, DeletesWhatTheCopyBlanksAndLinesLeftEmpty) {
    const Language subset = Language::subset;
    const Language extended = Language::everyday;
    // The expected texts show the line rule: a line left empty goes with its line end, while other
    // text on the same line stays along with the space before the declaration and the line end.
    const Case cases[] = {
        {"a function on its own line goes with its line", extended,
         "int g(void) { return 1; }\nint main(void) { return 0; }\n", "g",
         "int main(void) { return 0; }\n"},
        {"the subset's range already ends at the next token", subset,
         "int g() { return 1; }\n\nint main() { return 0; }\n", "g",
         "int main() { return 0; }\n"},
        {"indented, CR LF line ends", extended,
         "  int g(void) { return 1; }\r\nint main(void) { return 0; }\r\n", "g",
         "int main(void) { return 0; }\r\n"},
        {"something else on the line stays", extended,
         "int a; int g(void) { return 1; }\nint main(void) { return a; }\n", "g",
         "int a; \nint main(void) { return a; }\n"},
        {"a whole dead declaration", extended, "int a;\nint b;\nint main(void) { return a; }\n",
         "b", "int a;\nint main(void) { return a; }\n"},
        {"a dead declarator takes its comma", extended,
         "int b, a;\nint main(void) { return a; }\n", "b",
         "int a;\nint main(void) { return a; }\n"},
        {"directives inside a dead function stay", extended,
         "int g(void) {\n#ifdef X\n  return 1;\n#endif\n  return 0;\n}\n"
         "int main(void) { return 0; }\n",
         "g", "#ifdef X\n#endif\nint main(void) { return 0; }\n"},
        {"the last line without a line end", extended,
         "int main(void) { return 0; }\nint g(void) { return 1; }", "g",
         "int main(void) { return 0; }\n"},
        {"non-ASCII text before the declaration", extended,
         "/* \xC3\xA9t\xC3\xA9 */ int g(void) { return 1; }\nint main(void) { return 0; }\n",
         "g",
         "/* \xC3\xA9t\xC3\xA9 */ \nint main(void) { return 0; }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(removed(c.text, c.language, c.name), c.expected);
    }
}

TEST(Analysis, FindingsInSourceOrderAndFailuresWithoutFindings) {
    const std::string two = "int b(void) { return 0; }\nint a(void) { return 0; }\n"
                            "int main(void) { return 0; }\n";
    // b comes before a in the text, and the findings keep that order rather than sorting by name.
    Analysis dead = analyse(LineIndex(two), read_in(Language::everyday));
    ASSERT_FALSE(dead.failure);
    ASSERT_EQ(dead.findings.size(), 2u);
    EXPECT_EQ(dead.findings[0].name, "b");
    EXPECT_EQ(dead.findings[1].name, "a");

    const std::string bad = "int g() { return 1; }\nint main( { }\n";
    // `main( {` cannot be parsed, so the whole analysis fails.
    Analysis broken = analyse(LineIndex(bad), read_in(Language::subset));
    ASSERT_TRUE(broken.failure);
    // A failed analysis reports no findings, even for g, which would otherwise be dead.
    EXPECT_TRUE(broken.findings.empty());
    // Counted from zero, 1 is the second line, the one holding the broken main.
    EXPECT_EQ(broken.failure->line, 1);

    // explain gives the chain of calls from the start to the name; a name with no definition in
    // the text, like printf here, gives nullopt.
    EXPECT_EQ(explain("int g() { return 1; }\nint main() { return g(); }\n",
                      read_in(Language::subset), "g"),
              "main -> g");
    EXPECT_EQ(explain("int main() { return 0; }\n", read_in(Language::subset), "printf"),
              std::nullopt);
}

}  // namespace
