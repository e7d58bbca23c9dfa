// The HTML page from untrusted bytes, the shading of overlapping ranges, the summary, and the
// error page; the browser tests (tests/browser) check the same pages as a browser shows them.

#include <gtest/gtest.h>

#include <string>

#include "driver/cull.h"

namespace cullsrc {
namespace {

std::string page_of(const std::string& source, int expected_status = 0) {
    Options options;
    options.report = "html";
    std::string console;
    std::string output;
    EXPECT_EQ(cull(source, console, output, options), expected_status);
    return console;
}

// The part of the page that shows the source.
std::string source_part(const std::string& page) {
    std::size_t start = page.find("<div class=src>");
    EXPECT_NE(start, std::string::npos);
    return page.substr(start);
}

TEST(HtmlPage, ShowsEveryByteAsHarmlessText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const std::string invalid = "<span class=esc title=\"byte 0x";
    const Case cases[] = {
        {"markup", "</pre><script>x</script>", "&lt;/pre&gt;&lt;script&gt;x&lt;/script&gt;"},
        {"entities and quotes", "&amp; \"'", "&amp;amp; &quot;&#39;"},
        {"NUL", std::string("a\0b", 3), "a<span class=esc title=\"byte 0x00\">\\x00</span>b"},
        {"escape byte", "\x1b", "<span class=esc title=\"byte 0x1B\">\\x1B</span>"},
        {"DEL", "\x7f", "<span class=esc title=\"byte 0x7F\">\\x7F</span>"},
        {"tab kept", "a\tb", "a\tb"},
        {"0xFE", "\xfe", invalid + "FE (not UTF-8)\">\\xFE</span>"},
        {"two and four bytes kept", "\xc3\xa9\xf0\x9f\x98\x80", "\xc3\xa9\xf0\x9f\x98\x80"},
        {"highest code point kept", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"overlong form", "\xc0\xaf",
         invalid + "C0 (not UTF-8)\">\\xC0</span>" + invalid + "AF (not UTF-8)\">\\xAF</span>"},
        {"surrogate", "\xed\xa0\x80",
         invalid + "ED (not UTF-8)\">\\xED</span>" + invalid + "A0 (not UTF-8)\">\\xA0</span>" +
             invalid + "80 (not UTF-8)\">\\x80</span>"},
        {"above U+10FFFF", "\xf4\x90\x80\x80",
         invalid + "F4 (not UTF-8)\">\\xF4</span>" + invalid + "90 (not UTF-8)\">\\x90</span>" +
             invalid + "80 (not UTF-8)\">\\x80</span>" + invalid + "80 (not UTF-8)\">\\x80</span>"},
        {"cut short", "\xe2\x82 ", invalid + "E2 (not UTF-8)\">\\xE2</span>" + invalid +
                                       "82 (not UTF-8)\">\\x82</span> "},
        {"right-to-left override", "\xe2\x80\xae",
         "<span class=esc title=\"U+202E\">\\u202E</span>"},
        {"zero-width space", "\xe2\x80\x8b", "<span class=esc title=\"U+200B\">\\u200B</span>"},
        {"byte order mark", "\xef\xbb\xbf", "<span class=esc title=\"U+FEFF\">\\uFEFF</span>"},
        {"C1 control", "\xc2\x85", "<span class=esc title=\"U+0085\">\\u0085</span>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = source_part(page_of("int main() { return 0; }\n/* " + c.bytes + " */\n"));
        EXPECT_NE(page.find("/* " + c.shown + " */"), std::string::npos) << page;
    }
}

TEST(HtmlPage, OverlappingRangesEachKeepOneElement) {
    // a: "a, " (0,4)-(0,7); b: ", b = 3" (0,5)-(0,12), of which "b = 3" is left to it once a
    // took its start; c: ", c" (0,12)-(0,15).
    std::string page = source_part(page_of("int a, b = 3, c;\nint main() { return 0; }\n"));
    EXPECT_NE(page.find("int <span class=u-var id=u1 title=\"unused variable &#39;a&#39;\">a, "
                        "</span><span class=u-var id=u2 title=\"unused variable &#39;b&#39;\">b "
                        "= 3</span><span class=u-var id=u3 title=\"unused variable "
                        "&#39;c&#39;\">, c</span>;\n"),
              std::string::npos)
        << page;
}

TEST(HtmlPage, SummaryOfTheRoadExample) {
    // g's range, (1,0) to (2,0), covers line 1 whole: 21 of the 71 bytes (line ends
    // included), one of four lines (the empty text after the last line end is no line).
    std::string page = page_of("int x;\nint g() { return 1; }\nint f() { return x; }\n"
                               "int main() { f(); }\n");
    for (const char* part :
         {"<dd id=unused-functions>1</dd>", "<dd id=unused-variables>0</dd>",
          "<dd id=bytes-cut>21</dd><dt>of bytes</dt><dd id=bytes>71</dd>",
          "<dd id=lines-cut>1</dd><dt>of lines</dt><dd id=lines>4</dd>",
          "<dd id=dead-share>29.6 %</dd>",
          "<li><details open><summary><a class=fn href=\"#L4\">main</a></summary>",
          "<li><a class=fn href=\"#L3\">f</a></li>",
          "<ul class=deadfns id=deadfns>\n<li><a class=fn href=\"#L2\">g</a></li>"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

TEST(HtmlPage, AnErrorShowsTheSourceUpToItsPlace) {
    // Line 3 is "  5;": a statement may not begin with a literal.
    std::string page = page_of("int x;\nint main() {\n  5;\n  return 0;\n}\n", 1);
    EXPECT_NE(page.find("<p class=error id=error-sentence><a href=\"#error\">Line 3, column "),
              std::string::npos)
        << page;
    std::string source = source_part(page);
    // Marked from the token found, where the fault is.
    EXPECT_NE(source.find("int x;\nint main() {\n<span class=ln id=L3></span>  <mark "
                          "class=err id=error"),
              std::string::npos)
        << source;
    EXPECT_EQ(source.find("return"), std::string::npos);
}

}  // namespace
}  // namespace cullsrc
