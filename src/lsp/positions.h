#pragma once
// Places in a document as the analysis gives them (0-based line, byte column) and as the
// client counts them (0-based line, column in UTF-16 code units, or in bytes when both sides
// agreed on UTF-8). Lines end as the lexer ends them: LF, CR, or the pair CR LF.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexer/position.h"

namespace cullsrc::lsp {

enum class PositionEncoding { utf16, utf8 };

std::string_view encoding_name(PositionEncoding encoding);

// A place as the client counts it.
struct ClientPosition {
    std::int64_t line = 0;
    std::int64_t character = 0;
    friend bool operator==(const ClientPosition&, const ClientPosition&) = default;
};

// Where each line of a text starts. Views the text, which must outlive it.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);

    std::int32_t line_count() const { return static_cast<std::int32_t>(starts_.size()); }
    // The line's bytes without its line end.
    std::string_view line(std::int32_t index) const;
    std::size_t line_start(std::int32_t index) const {
        return starts_[static_cast<std::size_t>(index)];
    }
    std::string_view text() const { return text_; }
    // No byte above 0x7F: then every encoding counts bytes.
    bool ascii() const { return ascii_; }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
    bool ascii_ = true;
};

// Converts in both directions. Remembers the last place it converted to the client, so that
// places met in source order cost time linear in the text even on one very long line.
class PositionConverter {
public:
    PositionConverter(const LineIndex& lines, PositionEncoding encoding)
        : lines_(lines), encoding_(encoding) {}

    const LineIndex& lines() const { return lines_; }

    ClientPosition to_client(Position place);
    // A place past the end of its line is taken as the line's end, a line past the last as
    // the end of the text; a place inside a character as that character's start.
    Position to_bytes(ClientPosition place) const;
    // The same, as an offset into the text.
    std::size_t to_offset(ClientPosition place) const;

private:
    bool counts_bytes() const { return encoding_ == PositionEncoding::utf8 || lines_.ascii(); }

    const LineIndex& lines_;
    PositionEncoding encoding_;
    std::int32_t cached_line_ = -1;
    std::int32_t cached_column_ = 0;
    std::int64_t cached_units_ = 0;
};

// UTF-16 code units of UTF-8 bytes: one per character, two for a character beyond U+FFFF.
std::int64_t utf16_units(std::string_view bytes);

}  // namespace cullsrc::lsp
