#pragma once
// A copy of every source line as it is read, without its line end; the analysis overwrites
// unused ranges in it and the driver writes it out. The line being read is still in the
// Source, which hands it over whole when a line end or the end of input completes it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/string.h"
#include "support/string_list.h"

namespace cullsrc {

// What ended a line in the input: a line feed, a lone carriage return, or the pair CR LF.
enum class LineEnd { lf, cr, crlf };

class LineBuffer {
public:
    void add_line(String&& line, LineEnd end = LineEnd::lf) {
        if (end != LineEnd::lf) {
            std::vector<bool>& ends = end == LineEnd::crlf ? crlf_ends_ : cr_ends_;
            ends.resize(static_cast<std::size_t>(lines_.size()) + 1);
            ends.back() = true;
        }
        lines_.push(std::move(line));
    }
    StringList& lines() { return lines_; }
    bool ended_by_crlf(std::size_t index) const {
        return index < crlf_ends_.size() && crlf_ends_[index];
    }
    LineEnd line_end(std::size_t index) const {
        if (ended_by_crlf(index)) return LineEnd::crlf;
        return index < cr_ends_.size() && cr_ends_[index] ? LineEnd::cr : LineEnd::lf;
    }
    // The lines that directives occupy, first and last of each, in input order. Recorded in
    // the extended language only, where a cut never overwrites them.
    void keep_directive_lines(std::int32_t first, std::int32_t last) {
        directive_lines_.push_back({first, last});
    }
    struct LineSpan {
        std::int32_t first;
        std::int32_t last;
    };
    const std::vector<LineSpan>& directive_lines() const { return directive_lines_; }

private:
    StringList lines_;
    // One bit per line up to the last one that CR LF (a lone CR) ended; lines past it were
    // not. A file without such line ends keeps them empty.
    std::vector<bool> crlf_ends_;
    std::vector<bool> cr_ends_;
    std::vector<LineSpan> directive_lines_;
};

}  // namespace cullsrc
