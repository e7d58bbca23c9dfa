#pragma once

#include "lexer/line_buffer.h"

namespace cullsrc {

class TextSink;

// Writes every completed line followed by the line end that ended it in the input: CR LF
// for a CR LF pair, "\n" for anything else. The last line, which the end of input ended,
// takes the line end of the line before it. The text report's copy.
void write_lines(LineBuffer& buffer, TextSink& output);

// Writes every line followed by the very line end that ended it (LF, CR or CR LF), and the
// last line, which the end of input ended, with none: the input byte for byte but for the
// bytes a cut overwrote. The copies of -o and --out-dir, laid over a tree in place of its files.
void write_lines_as_read(LineBuffer& buffer, TextSink& output);

}  // namespace cullsrc
