#pragma once
// The command line: long options from a table, then the operands.

#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"

namespace cullsrc {

// Printed after a command-line error and when operands are missing: the usage of the form in
// use, the text report's or that of the formats where every operand is an input.
inline constexpr std::string_view usage_line = "Usage: cullsrc input.cpp output.cpp\n";
inline constexpr std::string_view program_usage_line =
    "Usage: cullsrc --report=FORMAT|--why=NAME [OPTION]... INPUT... [-o FILE|--out-dir=DIR]\n";

enum class Request { run, help, version, lsp };

struct CommandLine {
    Options options;
    Request request = Request::run;
    std::vector<std::string> operands;
    // With a format that stands in for the report on the copy (gcc, sarif, html, --why), every
    // operand is an input and copies go only where these say.
    bool inputs_only = false;
    std::string output_file;       // -o FILE: the copy of the one input
    std::string out_dir;           // --out-dir=DIR: the copies of every input
    bool force = false;            // --force: a copy may replace a file that is not one
    std::string compile_commands;  // --compile-commands=FILE: more inputs
    unsigned jobs = 0;             // -j N: files read at once; 0 for one per core
    // --low-memory: each file's tree and text are dropped once summarised, and the file is
    // read again to be reported and cut (the default for large programs).
    bool low_memory = false;
    // Operands after the second under the default text report, which reads one input.
    std::vector<std::string> ignored;
    // Empty when the command line was understood; otherwise the one line to print before
    // the usage line.
    std::string error;
    // --report was given: --why prints no report, so asking for both is a mistake.
    bool report_chosen = false;
};

// Options are `--name` or `--name=value` words (and `-o FILE`) before or between the
// operands; `--` ends them; `-h` is `--help`. Under the default text report reading stops once
// two operands are found: what follows them is ignored (and listed in `ignored`). Under the
// other formats every operand is an input. After a mistake the options are still read; the
// first mistake is the one reported.
CommandLine parse_command_line(int argc, const char* const* argv);

// True when there are as many operands as the chosen report format needs: the input and the
// output under the text report, at least one input (or a compile database) under the others.
bool has_operands(const CommandLine& line);

// The line printed on standard error when the default report's output operand is missing.
inline constexpr std::string_view missing_output_line =
    "cullsrc: missing the output file (or choose --report=gcc|sarif|html to only check)\n";

// What --help prints: the usage and one line per option.
std::string help_text();

}  // namespace cullsrc
