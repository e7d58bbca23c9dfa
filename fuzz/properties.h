#pragma once
// What must hold for every input that the tool completes: the output keeps every line, with
// its length and its line end, and changes no byte except to FILL_BYTE. The copies of -o and
// --out-dir are the input itself, with cut bytes of lines (never line ends) changed to fill.

#include <cstddef>
#include <string_view>
#include <vector>

#include "analysis/cut.h"

namespace cullsrc {

// One line of the input as the tool reads it, and the bytes that ended it: "\r\n", "\r",
// "\n", or nothing for the last line, which the end of input ends.
struct SourceLine {
    std::string_view text;
    std::string_view end;
};

inline std::vector<SourceLine> split_lines(std::string_view text) {
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        std::size_t end_size = text.substr(i, 2) == "\r\n" ? 2 : 1;
        lines.push_back({text.substr(start, i - start), text.substr(i, end_size)});
        i += end_size - 1;
        start = i + 1;
    }
    lines.push_back({text.substr(start), {}});
    return lines;
}

// The copy holds each line of the input, of the same length, followed by CR LF where the
// input had the pair and by "\n" after any other line end; the last line takes the line end
// of the line before it.
inline bool keeps_every_line(std::string_view source, std::string_view output) {
    std::vector<SourceLine> in = split_lines(source);
    std::size_t at = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string_view text = in[i].text;
        if (output.size() - at < text.size()) return false;
        for (std::size_t j = 0; j < text.size(); ++j) {
            char out = output[at + j];
            if (out != text[j] && out != FILL_BYTE) return false;
        }
        at += text.size();
        std::string_view ended_by = i > 0 && i + 1 == in.size() ? in[i - 1].end : in[i].end;
        std::string_view end = ended_by == "\r\n" ? "\r\n" : "\n";
        if (output.substr(at, end.size()) != end) return false;
        at += end.size();
    }
    return at == output.size();
}

// A copy of -o or --out-dir: as long as the source, and equal to it but where a byte other
// than a line end became `fill`.
inline bool cut_in_place(std::string_view source, std::string_view copy, char fill = FILL_BYTE) {
    if (copy.size() != source.size()) return false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        bool line_end = source[i] == '\n' || source[i] == '\r';
        if (copy[i] != source[i] && (copy[i] != fill || line_end)) return false;
    }
    return true;
}

}  // namespace cullsrc
