#pragma once
// The ways a run can end early. The core throws them; the driver reports them and maps them
// to the exit status, so the core stays callable in-process by tests, benchmarks and fuzzers.

#include <cstdint>
#include <string>

namespace cullsrc {

// A lexical or syntax error, or a problem with a file. `text` holds the complete lines that
// the default report prints, nothing follows them; the other fields give the same failure as
// a person reads it, for the formats that place it themselves.
struct Failure {
    std::string text;
    // Without a position or prefix, tokens as they are written: "expected ';' before
    // 'return'", "unexpected character '%'", "cannot open input file 'a.c': ...".
    std::string message;
    // Where the fault is, 0-based; -1 for a failure that is not at a place in the input.
    std::int32_t line = -1;
    std::int32_t column = -1;
    // The default language refused the input and --extended reads all of it.
    bool extended_reads = false;
};

// The input needs a line or column number beyond what a position can hold.
struct InputTooLarge {};

// Reading the input failed part-way; `error` is the errno value.
struct ReadFailure {
    int error;
};

}  // namespace cullsrc
