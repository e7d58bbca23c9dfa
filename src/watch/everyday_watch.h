#pragma once
// The observer of the everyday-C lexer: it reads the #define bodies and counts, over the
// consumed tokens, what the cuts of a declaration need to know.

#include <string>
#include <string_view>
#include <vector>

#include "lexer/token_observer.h"
#include "watch/function_macros.h"
#include "watch/macro_uses.h"
#include "watch/paste_calls.h"
#include "watch/token_watch.h"

namespace cullsrc {

class EverydayWatch final : public TokenObserver {
public:
    EverydayWatch() : tokens_(macros_), pastes_(macros_) {}

    void consumed(TokenKind kind, std::string_view lexeme, TokenKind next) override;
    void directive(std::string_view text) override;
    void dead_name(std::string_view name) override { dead_names_.emplace_back(name); }

    MacroUses& macros() { return macros_; }
    const FunctionMacros& function_macros() const { return function_macros_; }
    // Keeps the consumed tokens from now on, until taken: the arguments of an invocation
    // that the parser may have to expand.
    void record_tokens() {
        recorded_.clear();
        recording_ = true;
    }
    MacroTokens take_recorded() {
        recording_ = false;
        return std::move(recorded_);
    }
    const MacroUses& macros() const { return macros_; }
    TokenWatch& tokens() { return tokens_; }
    PasteCalls& pastes() { return pastes_; }
    // The names of the dead branches skipped since the last call, handed over.
    std::vector<std::string> take_dead_names() { return std::move(dead_names_); }
    bool has_dead_names() const { return !dead_names_.empty(); }
    // Whether an #include named a header of the C++ library (<vector>, <bits/stdc++.h>).
    bool cpp_headers() const { return cpp_headers_; }

private:
    MacroUses macros_;
    FunctionMacros function_macros_;
    MacroTokens recorded_;
    bool recording_ = false;
    TokenWatch tokens_;
    PasteCalls pastes_;
    bool cpp_headers_ = false;
    std::vector<std::string> dead_names_;
};

}  // namespace cullsrc
