#include "driver/write_lines.h"

#include <cstddef>

#include "support/text_sink.h"

namespace cullsrc {

// Every byte of each line is written, NUL bytes included: stopping at a NUL would drop the
// rest of the line and its line end, and merge it with the next. Lines go out in large
// batches rather than in two writes each.
void write_lines(LineBuffer& buffer, TextSink& output) {
    StringList& lines = buffer.lines();
    const std::size_t last = static_cast<std::size_t>(lines.size()) - 1;
    std::size_t index = 0;
    TextBatch out(output);
    lines.for_each([&](const String& line) {
        std::size_t ended_like = index == last && index > 0 ? index - 1 : index;
        out.add_large(line.view()).add(buffer.ended_by_crlf(ended_like) ? "\r\n" : "\n");
        out.piece_done();
        ++index;
    });
    out.flush();
}

}  // namespace cullsrc
