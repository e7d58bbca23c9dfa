#pragma once
// What the lexer tells a reader of everyday C beyond the tokens the grammar takes: each
// consumed token with its text and the kind after it, and the text of each directive. The
// subset's lexer has no observer.

#include <cstdint>
#include <string_view>

#include "lexer/position.h"
#include "lexer/token.h"

namespace cullsrc {

// Where a directive stands: its lines, the kind and start of the last token consumed before it
// (INVALID and unset before the first), which the observer has not been told of yet, and
// whether it lies in a branch of a conditional that the reading skips, or that every build
// that reads the file reads.
struct DirectivePlace {
    std::int32_t first_line;
    std::int32_t last_line;
    TokenKind after;
    Position after_start;
    bool skipped;
    bool every_build;
};

class TokenObserver {
public:
    virtual ~TokenObserver() = default;
    virtual void consumed(TokenKind kind, std::string_view lexeme, TokenKind next) = 0;
    // A directive's text after the '#', continued lines joined, comments blanked, and where
    // it stands. A skipped one is told too: the compiler may see it where the reading does not.
    virtual void directive(std::string_view text, const DirectivePlace& place) = 0;
    // A name in a branch that the lexer skips: under #if 0, where a reading that takes it as
    // code would take it as a use, or under a condition it cannot decide, which a build may
    // compile. (A branch that macros every build defines alike turn off names nothing.)
    virtual void dead_name(std::string_view name) = 0;
};

}  // namespace cullsrc
