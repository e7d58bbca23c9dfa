#pragma once
// A run over the inputs of one program: every operand is read, and the copies go only where
// `-o` or `--out-dir` say.

#include "driver/command_line.h"

namespace cullsrc {

class TextSink;

// Reads every input of `line` (files, directories, a compile database) as one program,
// reports on `console` in the chosen format (file problems on `errors`) and writes the copies.
// Returns the exit status.
int run_program(const CommandLine& line, TextSink& console, TextSink& errors);

}  // namespace cullsrc
