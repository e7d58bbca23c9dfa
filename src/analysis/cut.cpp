#include "analysis/cut.h"

namespace cullsrc {

LineTable::LineTable(StringList& lines) : lines_(lines) {}

// Built on first use: reports that jump back to earlier lines must not walk the list again.
String& LineTable::at(std::int32_t index) {
    if (table_.empty()) {
        table_.reserve(static_cast<std::size_t>(lines_.size()));
        std::int32_t count = lines_.size();
        for (std::int32_t i = 0; i < count; ++i) table_.push_back(lines_.at(i));
    }
    return *table_[static_cast<std::size_t>(index)];
}

// Fills each line of the range; a part that `fill` refuses leaves its line as it is.
void blank_range(LineTable& lines, Position start, Position end, char fill,
                 const std::vector<char>* kept_lines) {
    auto fill_line = [&](std::int32_t line, std::int32_t from, std::int32_t to) {
        // A range is always within the lines read; should one ever not be, nothing outside
        // them is written.
        if (line < 0 || line >= lines.size()) return;
        if (kept_lines != nullptr && static_cast<std::size_t>(line) < kept_lines->size() &&
            (*kept_lines)[static_cast<std::size_t>(line)]) {
            return;
        }
        String& text = lines.at(line);
        text.fill(from, to < 0 ? text.length() : to, fill);
    };
    if (start.line == end.line) {
        fill_line(start.line, start.column, end.column);
        return;
    }
    fill_line(start.line, start.column, -1);
    for (std::int32_t line = start.line + 1; line < end.line; ++line) fill_line(line, 0, -1);
    fill_line(end.line, 0, end.column);
}

}  // namespace cullsrc
