#include "watch/everyday_watch.h"

namespace cullsrc {

void EverydayWatch::consumed(TokenKind kind, std::string_view lexeme, TokenKind next) {
    tokens_.see(kind, lexeme, next);
    pastes_.see(kind, lexeme, next);
}

void EverydayWatch::directive(std::string_view text) { macros_.read_directive(text); }

}  // namespace cullsrc
