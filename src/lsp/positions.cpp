/*
 * Builds a table of where each line of a text starts, then converts places between the analysis's
 * byte columns and the client's columns. LineIndex is built once per text and only views it.
 * PositionConverter reads lines through that index. It counts bytes directly when the encoding is
 * UTF-8 or the text is all ASCII; otherwise it walks UTF-8 lead bytes. to_client keeps a running
 * total for the last line it converted, so calls made in increasing column order on one line only
 * scan the bytes added since the previous call.
 */
#include "lsp/positions.h"

#include <algorithm>
#include <cstring>

namespace cullsrc::lsp {

std::string_view encoding_name(PositionEncoding encoding) {
    return encoding == PositionEncoding::utf8 ? "utf-8" : "utf-16";
}

namespace {

bool all_ascii(std::string_view text) {
    // Eight bytes at a time: the index is rebuilt on every edit of a large document.
    std::size_t i = 0;
    // Each byte of the mask has only its top bit set, so one test finds any byte above 0x7F among
    // eight; memcpy reads the word without needing alignment.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) return false;
    }
    // The zero to seven bytes left after the last whole word.
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) > 0x7F) return false;
    }
    return true;
}

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text), ascii_(all_ascii(text)) {
    starts_.push_back(0);
    const char* begin = text.data();
    const char* end = begin + text.size();
    // With no CR in the text only LF ends lines, so memchr can jump from one to the next instead
    // of testing every byte.
    if (std::memchr(begin, '\r', text.size()) == nullptr) {
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr;) {
            // The pre-increment moves past the LF, so the start recorded is the byte after it; a
            // text ending in LF gets a last, empty line that starts at text.size().
            starts_.push_back(static_cast<std::size_t>(++at - begin));
        }
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = text[i];
        // A CR LF pair is one line end: skipping the LF pushes a single start after it, so
        // "a\r\nb" gives starts 0 and 3, while a lone CR or LF pushes the start right after
        // itself.
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (byte == '\r' || byte == '\n') starts_.push_back(i + 1);
    }
}

std::string_view LineIndex::line(std::int32_t index) const {
    std::size_t start = line_start(index);
    std::size_t end = text_.size();
    if (index + 1 < line_count()) {
        end = line_start(index + 1) - 1;
        if (end > start && text_[end] == '\n' && text_[end - 1] == '\r') --end;
    }
    return text_.substr(start, end - start);
}

std::int64_t utf16_units(std::string_view bytes) {
    std::int64_t units = 0;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing; a four-byte lead stands for a surrogate pair.
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

ClientPosition PositionConverter::to_client(Position place) {
    // A negative line maps to the start of the text.
    if (place.line < 0) return {};
    std::int32_t line = std::min(place.line, lines_.line_count() - 1);
    std::string_view text = lines_.line(line);
    auto column = static_cast<std::int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(place.column, 0)), text.size()));
    // A line past the last is clamped to the last line's end, whatever column was asked for.
    if (line != place.line) column = static_cast<std::int32_t>(text.size());
    if (counts_bytes()) return {line, column};
    // The running count is restarted when the line changes or the column moves back. For example,
    // columns 10 then 20 on one line cost bytes 0–10 and then only 10–20, the second result adding
    // to the first.
    if (line != cached_line_ || column < cached_column_) {
        cached_line_ = line;
        cached_column_ = 0;
        cached_units_ = 0;
    }
    auto from = static_cast<std::size_t>(cached_column_);
    cached_units_ += utf16_units(text.substr(from, static_cast<std::size_t>(column) - from));
    cached_column_ = column;
    return {line, cached_units_};
}

Position PositionConverter::to_bytes(ClientPosition place) const {
    std::int32_t last = lines_.line_count() - 1;
    if (place.line > last) {
        return {last, static_cast<std::int32_t>(lines_.line(last).size())};
    }
    auto line = static_cast<std::int32_t>(std::max<std::int64_t>(place.line, 0));
    std::string_view text = lines_.line(line);
    std::int64_t wanted = std::max<std::int64_t>(place.character, 0);
    if (counts_bytes()) {
        return {line, static_cast<std::int32_t>(std::min<std::int64_t>(
                          wanted, static_cast<std::int64_t>(text.size())))};
    }
    std::int64_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<unsigned char>(text[at]);
        // The length comes from the lead byte alone; a byte from 0x80 to 0xBF sorts below 0xC0, so
        // it counts as one byte and one unit.
        std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::int64_t width = length == 4 ? 2 : 1;
        // A character whose units would pass the wanted column stops the walk, so a column between
        // the two halves of a surrogate pair lands on the pair's first byte.
        if (units + width > wanted) break;
        units += width;
        // The min keeps a sequence cut short at the line's end from stepping past the line.
        at = std::min(at + length, text.size());
    }
    return {line, static_cast<std::int32_t>(at)};
}

std::size_t PositionConverter::to_offset(ClientPosition place) const {
    Position bytes = to_bytes(place);
    return lines_.line_start(bytes.line) + static_cast<std::size_t>(bytes.column);
}

}  // namespace cullsrc::lsp
