#pragma once

#include "lexer/line_buffer.h"

namespace cullsrc {

class TextSink;

// Writes every completed line followed by the line end that ended it in the input: CR LF
// for a CR LF pair, "\n" for anything else. The last line, which the end of input ended,
// takes the line end of the line before it.
void write_lines(LineBuffer& buffer, TextSink& output);

}  // namespace cullsrc
