// JSON text from untrusted bytes, and paths as URI references, for the SARIF log.

#include <gtest/gtest.h>

#include <string>

#include "report/json.h"

namespace cullsrc {
namespace {

TEST(JsonString, EscapesControlsAndReplacesBytesThatAreNotUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "unused 'g'", "\"unused 'g'\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"short escapes", "\n\r\t", "\"\\n\\r\\t\""},
        {"other C0 controls", std::string("\x00\x01\x08\x0c\x1f", 5),
         "\"\\u0000\\u0001\\u0008\\u000C\\u001F\""},
        {"DEL", "\x7f", "\"\\u007F\""},
        {"C1 control, valid UTF-8", "\xc2\x80\xc2\x9f", "\"\\u0080\\u009F\""},
        {"two, three and four bytes kept", "\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80",
         "\"\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"a lone continuation byte", "a\x80z", "\"a\\uFFFDz\""},
        {"0xFE and 0xFF", "\xfe\xff", "\"\\uFFFD\\uFFFD\""},
        {"overlong form", "\xc0\xaf", "\"\\uFFFD\\uFFFD\""},
        {"overlong three bytes", "\xe0\x80\xaf", "\"\\uFFFD\\uFFFD\\uFFFD\""},
        {"surrogate", "\xed\xa0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},
        {"cut short at the end", "x\xe2\x82", "\"x\\uFFFD\\uFFFD\""},
        {"cut short by an ASCII byte", "\xe2\x82z", "\"\\uFFFD\\uFFFDz\""},
        {"runs kept between escapes", "ab\"c\xc2\xa0x\x80y\nz\xc2\x85q",
         "\"ab\\\"c\xc2\xa0x\\uFFFDy\\nz\\u0085q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "[";
        append_json_string(out, c.bytes);
        EXPECT_EQ(out, "[" + c.json);
    }
}

TEST(UriReference, PercentEncodesAllButUnreservedAndSlash) {
    struct Case {
        std::string path;
        std::string uri;
    };
    const Case cases[] = {
        {"road.cpp", "road.cpp"},
        {"src/a-b_c~d.1.cpp", "src/a-b_c~d.1.cpp"},
        {"/abs/x.c", "/abs/x.c"},
        {"my dir/a b.cpp", "my%20dir/a%20b.cpp"},
        {"c:x.cpp", "c%3Ax.cpp"},  // else read as a scheme
        {"q?f#g%h.cpp", "q%3Ff%23g%25h.cpp"},
        {"back\\slash", "back%5Cslash"},
        {"caf\xc3\xa9\xff\x01", "caf%C3%A9%FF%01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(uri_reference(c.path), c.uri);
    }
}

}  // namespace
}  // namespace cullsrc
