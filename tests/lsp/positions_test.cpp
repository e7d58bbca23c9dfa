// Byte columns against the client's columns, on lines with characters of every UTF-8 length
// and every kind of line end.

#include <gtest/gtest.h>

#include <string>

#include "lsp/positions.h"

namespace {

using cullsrc::Position;
using cullsrc::lsp::ClientPosition;
using cullsrc::lsp::LineIndex;
using cullsrc::lsp::PositionConverter;
using cullsrc::lsp::PositionEncoding;

// a, é (2 bytes), € (3 bytes), 😀 (4 bytes, a surrogate pair in UTF-16), then x.
const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x";

struct Case {
    const char* what;
    std::string text;
    Position bytes;
    ClientPosition utf16;
};

TEST(Positions, BytesAndUtf16UnitsBothWays) {
    const Case cases[] = {
        {"ASCII counts bytes", "int x;\nint y;\n", {1, 4}, {1, 4}},
        {"after a two-byte character", mixed, {0, 3}, {0, 2}},
        {"after a three-byte character", mixed, {0, 6}, {0, 3}},
        {"after a four-byte character", mixed, {0, 10}, {0, 5}},
        {"end of the line", mixed, {0, 11}, {0, 6}},
        {"second line after CR LF", "\xC3\xA9\r\n" + mixed, {1, 10}, {1, 5}},
        {"after a lone CR", "x\r" + mixed, {1, 3}, {1, 2}},
        {"an empty last line", mixed + "\n", {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineIndex lines(c.text);
        PositionConverter convert(lines, PositionEncoding::utf16);
        EXPECT_EQ(convert.to_client(c.bytes), c.utf16);
        EXPECT_EQ(convert.to_bytes(c.utf16), c.bytes);
        PositionConverter bytes(lines, PositionEncoding::utf8);
        EXPECT_EQ(bytes.to_client(c.bytes), (ClientPosition{c.bytes.line, c.bytes.column}));
    }
}

TEST(Positions, ClientPlacesOutsideTheTextAreClamped) {
    const std::string text = "ab\n" + mixed;
    LineIndex lines(text);
    PositionConverter convert(lines, PositionEncoding::utf16);
    EXPECT_EQ(convert.to_bytes({0, 99}), (Position{0, 2}));
    EXPECT_EQ(convert.to_bytes({7, 0}), (Position{1, 11}));
    EXPECT_EQ(convert.to_bytes({-1, -5}), (Position{0, 0}));
    // Between the two halves of a surrogate pair: the character's start.
    EXPECT_EQ(convert.to_bytes({1, 4}), (Position{1, 6}));
    EXPECT_EQ(convert.to_offset({1, 1}), std::size_t{4});
}

// Places met out of order on one line still convert right, whatever was converted before.
TEST(Positions, RememberedPlaceNeverLeaksIntoAnotherQuery) {
    const std::string text = mixed + "\n" + mixed;
    LineIndex lines(text);
    PositionConverter convert(lines, PositionEncoding::utf16);
    const std::pair<Position, std::int64_t> queries[] = {
        {{0, 10}, 5}, {{0, 3}, 2}, {{1, 6}, 3}, {{0, 11}, 6}, {{1, 11}, 6}, {{1, 1}, 1}};
    for (const auto& [place, units] : queries) {
        EXPECT_EQ(convert.to_client(place), (ClientPosition{place.line, units}));
    }
}

TEST(Positions, LinesEndAsTheLexerEndsThem) {
    LineIndex lines("a\r\nb\rc\n\nd");
    ASSERT_EQ(lines.line_count(), 5);
    const char* expected[] = {"a", "b", "c", "", "d"};
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(lines.line(i), expected[i]);
}

}  // namespace
