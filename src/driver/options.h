#pragma once
// What one run of the core is asked to do, as plain values: the command line fills it, tests,
// benchmarks and the fuzzer set it directly.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/cut.h"
#include "lexer/language.h"
#include "lexer/lexer.h"

namespace cullsrc {

struct Options {
    Language language = Language::subset;
    LexerLimits limits;
    // The name of a row of `report_formats`.
    std::string_view report = "text";
    // The byte written over every cut byte.
    char fill = FILL_BYTE;
    // The exit status of a run that completed and reported something unused; 0 leaves it 0.
    int error_exitcode = 0;
    // The machine-read formats list the names that match no declaration only when asked.
    bool warnings = false;
    // When set, the run only tells what keeps this function or global variable alive.
    std::string why;
    // Starts besides main: functions or variables named from outside the program.
    std::vector<std::string> roots;
    // Every definition that other programs can name (not static) is a start.
    bool library = false;
    // The build's configuration, as #define and #undef texts that every file reads first:
    // conditionals on these macros are decided (everyday C).
    std::vector<std::string> configuration;
};

}  // namespace cullsrc
