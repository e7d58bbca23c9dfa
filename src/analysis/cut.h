#pragma once
// The cut: unused ranges overwritten in the kept lines, every line keeping its length.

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

// How the unused declarations are cut. Left empty, each goes by its own range alone.
struct CutRules {
    // A declaration whose declarators are all dead goes whole with its SEMICOLON, a dead
    // declarator takes one comma with it, and a declaration whose initializer may have an
    // effect is reported but stays.
    bool declaration_cuts = false;
    // One flag per line: the lines that hold a directive, which no cut touches.
    std::vector<char> directive_lines;
};

}  // namespace cullsrc
