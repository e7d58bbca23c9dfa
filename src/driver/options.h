#pragma once
// What one run of the core is asked to do, as plain values: the command line fills it, tests,
// benchmarks and the fuzzer set it directly.

#include "lexer/language.h"
#include "lexer/lexer.h"

namespace cullsrc {

struct Options {
    Language language = Language::specified;
    LexerLimits limits;
};

}  // namespace cullsrc
