#include "watch/paste_calls.h"

namespace cullsrc {

namespace {

// Invocations nested deeper than this inside each other's arguments build every name their
// pastes could: the tokens of an argument are shown to every open invocation.
constexpr std::size_t max_open = 32;

}  // namespace

void PasteCalls::see_token(TokenKind kind, std::string_view lexeme, TokenKind next) {
    for (Open& open : open_) {
        if (open.depth == 0) continue;  // its '(' is this token
        if (kind == LPAR) ++open.depth;
        if (kind == RPAR) --open.depth;
        if (open.depth == 0) continue;
        if (open.depth == 1 && kind == COMMA) {
            open.arguments.emplace_back();
            continue;
        }
        if (open.depth == 1 && kind == LPAR) continue;
        PasteArgument& argument = open.arguments.back();
        if (argument.count++ == 0) argument.first = std::string(lexeme);
        argument.last = std::string(lexeme);
    }
    // Invocations whose ')' this was build their names.
    while (!open_.empty() && open_.back().depth == 0 && !open_.back().arguments.empty()) {
        macros_.build_names(*open_.back().chains, open_.back().arguments, built_);
        open_.pop_back();
    }
    for (Open& open : open_) {
        if (open.depth == 0 && kind == LPAR) {
            open.depth = 1;
            open.arguments.emplace_back();
        }
    }
    if (kind != IDENT) return;
    if (const std::vector<PasteChain>* chains = macros_.paste_macro(lexeme)) {
        if (next == LPAR && open_.size() < max_open) {
            open_.push_back(Open{chains, 0, {}});
        } else {
            macros_.paste_unknown(lexeme);
        }
    }
}

}  // namespace cullsrc
