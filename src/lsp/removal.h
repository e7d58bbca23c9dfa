#pragma once
// What "Remove unused function 'g'" deletes: exactly the bytes the copy would blank, and
// with them each line that nothing else would be left on.

#include <cstdint>
#include <vector>

#include "lexer/position.h"
#include "lsp/positions.h"
#include "sink/finding.h"

namespace cullsrc::lsp {

struct ByteRange {
    Position start;
    Position end;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The deletions, in order and disjoint. `kept_lines` (sorted) are lines the copy leaves
// whole inside cut ranges: the deletion goes around them.
std::vector<ByteRange> removal_ranges(const Finding& finding,
                                      const std::vector<std::int32_t>& kept_lines,
                                      const LineIndex& lines);

}  // namespace cullsrc::lsp
