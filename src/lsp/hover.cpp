/*
 * Finds the identifier at a byte place in a line, for the hover answer.
 */
#include "lsp/hover.h"

namespace cullsrc::lsp {

namespace {

bool word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

}  // namespace

std::optional<Word> word_at(const LineIndex& lines, Position place) {
    if (place.line < 0 || place.line >= lines.line_count()) return std::nullopt;
    std::string_view text = lines.line(place.line);
    auto at = static_cast<std::size_t>(place.column);
    // A column equal to the line's length is allowed: the cursor may sit just after the last word.
    if (at > text.size()) return std::nullopt;
    std::size_t start = at;
    while (start > 0 && word_byte(text[start - 1])) --start;
    std::size_t end = at;
    while (end < text.size() && word_byte(text[end])) ++end;
    // Only ASCII letters, digits and '_' make a word. In "x = 42", a cursor on 42 finds a word
    // starting with a digit and gets nothing.
    if (start == end || (text[start] >= '0' && text[start] <= '9')) return std::nullopt;
    return Word{text.substr(start, end - start),
                {place.line, static_cast<std::int32_t>(start)},
                {place.line, static_cast<std::int32_t>(end)}};
}

}  // namespace cullsrc::lsp
