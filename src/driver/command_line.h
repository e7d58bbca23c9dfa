#pragma once
// The command line: long options from a table, then the two operands.

#include <string>
#include <vector>

#include "driver/options.h"

namespace cullsrc {

struct CommandLine {
    Options options;
    std::vector<std::string> operands;
    // Empty when the command line was understood; otherwise the one line to print before
    // the usage line.
    std::string error;
};

// Options are `--name` or `--name=value` words before or between the operands; `--` ends them.
// Reading stops once two operands are found: what follows them is ignored.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace cullsrc
