/*
 * Turns a finding's span into the byte ranges a removal deletes. The span is split around lines
 * kept whole, and each piece is widened to whole lines when only blanks would remain beside it.
 */
#include "lsp/removal.h"

#include <algorithm>

namespace cullsrc::lsp {

namespace {

bool blank(std::string_view text) {
    // Spaces, tabs, form feeds and vertical tabs only; an empty piece counts as blank.
    return text.find_first_not_of(" \t\f\v") == std::string_view::npos;
}

std::int32_t length_of(const LineIndex& lines, std::int32_t line) {
    return static_cast<std::int32_t>(lines.line(line).size());
}

// The range, grown to whole lines (with the last one's line end) when nothing but blanks
// would be left around it.
ByteRange with_emptied_lines(ByteRange range, const LineIndex& lines) {
    std::string_view first = lines.line(range.start.line);
    std::string_view last = lines.line(range.end.line);
    auto before = static_cast<std::size_t>(range.start.column);
    auto after = std::min(static_cast<std::size_t>(range.end.column), last.size());
    if (!blank(first.substr(0, before)) || !blank(last.substr(after))) return range;
    range.start.column = 0;
    if (range.end.line + 1 < lines.line_count()) {
        range.end = {range.end.line + 1, 0};
    } else {
        // The last line has no line end, so the range stops at the line's last byte.
        range.end.column = length_of(lines, range.end.line);
    }
    return range;
}

bool before(Position a, Position b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

std::vector<ByteRange> removal_ranges(const Finding& finding,
                                      const std::vector<std::int32_t>& kept_lines,
                                      const LineIndex& lines) {
    std::vector<ByteRange> ranges;
    std::int32_t last_line = lines.line_count() - 1;
    Position end = finding.end;
    // An end past the text is clamped to the end of the last line.
    if (end.line > last_line) end = {last_line, length_of(lines, last_line)};
    Position from = finding.start;
    if (from.line < 0 || from.line > last_line) return ranges;
    auto add = [&](Position to) {
        // Empty or reversed pieces are dropped, such as the gap between two adjacent kept lines.
        if (before(from, to)) ranges.push_back(with_emptied_lines({from, to}, lines));
    };
    auto kept = std::lower_bound(kept_lines.begin(), kept_lines.end(), from.line);
    for (; kept != kept_lines.end() && *kept <= end.line; ++kept) {
        if (*kept > from.line) add({*kept - 1, length_of(lines, *kept - 1)});
        from = {*kept + 1, 0};
    }
    if (from.line <= end.line) add(end);
    return ranges;
}

}  // namespace cullsrc::lsp
