#include "driver/write_lines.h"

#include <cstddef>
#include <string_view>

#include "support/text_sink.h"

namespace cullsrc {

namespace {

// Every line with the line end `ending(index)` gives it. Every byte of each line is written,
// NUL bytes included: stopping at a NUL would drop the rest of the line and its line end, and
// merge it with the next. Lines go out in large batches rather than in two writes each.
template <class Ending>
void write_each_line(LineBuffer& buffer, TextSink& output, Ending ending) {
    StringList& lines = buffer.lines();
    const std::size_t last = static_cast<std::size_t>(lines.size()) - 1;
    std::size_t index = 0;
    TextBatch out(output);
    lines.for_each([&](const String& line) {
        out.add_large(line.view()).add(ending(index, last));
        out.piece_done();
        ++index;
    });
    out.flush();
}

std::string_view written(LineEnd end) {
    switch (end) {
    case LineEnd::crlf: return "\r\n";
    case LineEnd::cr: return "\r";
    case LineEnd::lf: break;
    }
    return "\n";
}

}  // namespace

void write_lines(LineBuffer& buffer, TextSink& output) {
    write_each_line(buffer, output, [&](std::size_t index, std::size_t last) {
        std::size_t ended_like = index == last && index > 0 ? index - 1 : index;
        return std::string_view(buffer.ended_by_crlf(ended_like) ? "\r\n" : "\n");
    });
}

void write_lines_as_read(LineBuffer& buffer, TextSink& output) {
    write_each_line(buffer, output, [&](std::size_t index, std::size_t last) {
        return index == last ? std::string_view() : written(buffer.line_end(index));
    });
}

}  // namespace cullsrc
