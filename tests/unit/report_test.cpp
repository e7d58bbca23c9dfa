// JSON text from untrusted bytes and paths as URI references, for the SARIF log; the findings
// that the machine-read formats keep until the end of a run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/json.h"
#include "report/kept_findings.h"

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
        // The output starts with "[", so each case also checks that the JSON text is appended
        // after what is already there and does not replace it.
        std::string out = "[";
        append_json_string(out, c.bytes);
        EXPECT_EQ(out, "[" + c.json);
    }
}

// Letters, digits, '-', '_', '.', '~' and '/' pass through unchanged. Every other byte becomes %XX
// in uppercase hex, including each byte of a multi-byte sequence, so "é" (C3 A9) becomes "%C3%A9".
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

// Findings are read back only after sort(), so the order returned is the sorted order rather than
// the order in which they were added.
std::vector<Finding> kept_in_order(const std::vector<Finding>& found) {
    KeptFindings kept;
    for (const Finding& finding : found) kept.add(finding);
    kept.sort();
    std::vector<Finding> back;
    kept.for_each([&](const Finding& finding) { back.push_back(finding); });
    return back;
}

// ASSERT on the sizes stops the test before the loop could index past the end of the shorter
// vector.
void expect_same(const std::vector<Finding>& got, const std::vector<Finding>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].end, want[i].end);
        EXPECT_EQ(got[i].note, want[i].note);
    }
}

// Order is by start, line then column. Findings with equal starts keep the order they were added
// in, and end and note play no part. In the third case, c and b both start at {1,4} and c was
// found first, so c stays ahead of b.
TEST(KeptFindings, GivesBackEachFindingWholeInSourceOrder) {
    const auto function = FindingKind::unused_function;
    const auto variable = FindingKind::unused_variable;
    // far + 5 is 2,000,000,005, which still fits in std::int32_t, whose maximum is 2,147,483,647.
    const std::int32_t far = 2'000'000'000;
    const Finding a{function, "f", {0, 0}, {3, 1}, ""};
    const Finding b{variable, "x", {1, 4}, {1, 9}, "kept: its initializer calls g"};
    const Finding c{variable, "y", {1, 4}, {1, 11}, ""};  // same start as b: found after it
    // A 300-character name checks that long names come back whole.
    const Finding d{variable, std::string(300, 'n'), {far, far}, {far, far + 5}, ""};
    const Finding e{function, "h", {7, 0}, {far, 2}, ""};  // ends far below its start
    const Finding f{variable, "z", {7, 0}, {6, 3}, ""};  // an end before its start reads back
    struct Case {
        const char* what;
        std::vector<Finding> found;
        std::vector<Finding> in_order;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"in source order already", {a, b, c, e, d}, {a, b, c, e, d}},
        {"out of order, equal starts stay as found", {d, c, e, a, b}, {a, c, b, e, d}},
        {"going back a line and a column", {e, f, b, a}, {a, b, e, f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same(kept_in_order(c.found), c.in_order);
    }
}

}  // namespace
}  // namespace cullsrc
