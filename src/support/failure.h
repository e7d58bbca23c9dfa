#pragma once
// The ways a run can end early. The core throws them; the driver reports them and maps them
// to the exit status, so the core stays callable in-process by tests, benchmarks and fuzzers.

#include <cstdint>
#include <string>

namespace cullsrc {

// A lexical or syntax error, or a problem with a file. `text` holds the complete lines that
// the default report prints, nothing follows them; the other fields give the same failure in
// parts, for the formats that place it themselves.
struct Failure {
    std::string text;
    // The message without its position or prefix: "Unexpected token".
    std::string message;
    // Where the reader stood, 0-based; -1 for a failure that is not at a place in the input.
    std::int32_t line = -1;
    std::int32_t column = -1;
    // For a token of the wrong kind: "expected SEMICOLON, found IDENT".
    std::string detail;
};

// The input needs a line or column number beyond what a position can hold.
struct InputTooLarge {};

// Reading the input failed part-way; `error` is the errno value.
struct ReadFailure {
    int error;
};

}  // namespace cullsrc
