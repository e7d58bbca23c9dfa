#pragma once
// What the lexer tells a reader of everyday C beyond the tokens the grammar takes: each
// consumed token with its text and the kind after it, and the text of each directive. The
// subset's lexer has no observer.

#include <cstdint>
#include <string_view>

#include "lexer/token.h"

namespace cullsrc {

class TokenObserver {
public:
    virtual ~TokenObserver() = default;
    virtual void consumed(TokenKind kind, std::string_view lexeme, TokenKind next) = 0;
    // A directive's text after the '#', continued lines joined, comments blanked, and its
    // first line (0-based).
    virtual void directive(std::string_view text, std::int32_t line) = 0;
    // A name in a dead branch of a conditional, which the lexer skips: the compiler never
    // sees it, but a reading that takes it as code would, so it counts as a use.
    virtual void dead_name(std::string_view name) = 0;
};

}  // namespace cullsrc
