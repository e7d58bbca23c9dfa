#pragma once
// Everyday C's invocations of pasting macros in the code: over the consumed tokens, the
// arguments of each invocation, and the names its pastes build from them, which the parser
// takes as uses of the scope it is reading.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/token.h"
#include "watch/macro_uses.h"

namespace cullsrc {

class PasteCalls {
public:
    explicit PasteCalls(MacroUses& macros) : macros_(macros) {}

    // One consumed token, its text, and the kind of the token after it.
    void see(TokenKind kind, std::string_view lexeme, TokenKind next) {
        if (open_.empty() && (kind != IDENT || !macros_.has_paste_macros())) return;
        see_token(kind, lexeme, next);
    }
    // The names built since the last call, handed over.
    std::vector<std::string> take_built() { return std::move(built_); }
    bool has_built() const { return !built_.empty(); }

private:
    struct Open {
        const std::vector<PasteChain>* chains;
        long depth;
        std::vector<PasteArgument> arguments;
    };
    void see_token(TokenKind kind, std::string_view lexeme, TokenKind next);

    MacroUses& macros_;
    std::vector<Open> open_;
    std::vector<std::string> built_;
};

}  // namespace cullsrc
