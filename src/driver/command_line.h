#pragma once
// The command line: long options from a table, then the operands.

#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"

namespace cullsrc {

// Printed after a command-line error and when operands are missing.
inline constexpr std::string_view usage_line = "Usage: cullsrc input.cpp output.cpp\n";

enum class Request { run, help, version, lsp };

struct CommandLine {
    Options options;
    Request request = Request::run;
    std::vector<std::string> operands;
    // Empty when the command line was understood; otherwise the one line to print before
    // the usage line.
    std::string error;
    // A machine-read format or --why was asked for: its standard output must hold nothing
    // but that output, so the command line's own messages go to standard error.
    bool machine_output = false;
    // --report was given: --why prints no report, so asking for both is a mistake.
    bool report_chosen = false;
};

// Options are `--name` or `--name=value` words before or between the operands; `--` ends them;
// `-h` is `--help`. Reading stops once two operands are found: what follows them is ignored.
// After a mistake the options are still read, only to learn where messages go; the first
// mistake is the one reported.
CommandLine parse_command_line(int argc, const char* const* argv);

// True when there are as many operands as the chosen report format needs: the input, and the
// output unless the format can stand in for the copy.
bool has_operands(const CommandLine& line);

// The line printed on standard error when the default report's output operand is missing.
inline constexpr std::string_view missing_output_line =
    "cullsrc: missing the output file (or choose --report=gcc|sarif|html to only check)\n";

// What --help prints: the usage and one line per option.
std::string help_text();

}  // namespace cullsrc
