#pragma once

#include <cstdint>
#include <vector>

#include "lexer/position.h"
#include "support/string.h"
#include "support/string_list.h"

namespace cullsrc {

// The byte written over every unused range.
constexpr char FILL_BYTE = static_cast<char>(0xFE);

// Direct access to the kept lines by index.
class LineTable {
public:
    explicit LineTable(StringList& lines);
    String& at(std::int32_t index);
    std::int32_t size() const { return lines_.size(); }

private:
    StringList& lines_;
    std::vector<String*> table_;
};

// Overwrites the half-open range [start, end) of the lines with `fill`. Lines flagged in
// `kept_lines` (when given) are left whole.
void blank_range(LineTable& lines, Position start, Position end, char fill = FILL_BYTE,
                 const std::vector<char>* kept_lines = nullptr);

// What the extended language changes in the report: its cuts (whole declarations, the comma
// that goes with a dead declarator, declarations kept for their effect) and the directive
// lines that no cut touches.
struct ReportRules {
    bool extended = false;
    std::vector<char> directive_lines;  // one flag per line
};

}  // namespace cullsrc
