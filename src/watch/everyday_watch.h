#pragma once
// The observer of the everyday-C lexer: it reads the #define bodies, counts over the consumed
// tokens what the cuts of a declaration need to know, and keeps each #include with its place:
// a file included inside a declaration (a struct's members, an initializer's values, an
// enum's constants, a function's statements) is read for its names, which belong to that
// place.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/token_observer.h"
#include "watch/fragments.h"
#include "watch/function_macros.h"
#include "watch/header_macros.h"
#include "watch/macro_uses.h"
#include "watch/paste_calls.h"
#include "watch/token_watch.h"

namespace cullsrc {

class EverydayWatch final : public TokenObserver {
public:
    // `values` are the macros the file's lexer knows for certain; the headers read here add
    // to them, and what the reading cannot see makes them unknown.
    explicit EverydayWatch(MacroValues& values) : tokens_(macros_), pastes_(macros_), values_(values) {}

    void consumed(TokenKind kind, std::string_view lexeme, TokenKind next) override;
    void directive(std::string_view text, const DirectivePlace& place) override;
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

    // Reads the files included inside declarations, as `files` finds them; without, only
    // their places are known.
    // The brace about to be consumed opens (or closes) a block that holds declarations as the
    // file does (extern "C", a namespace): what stands inside it stands at file scope.
    void open_declaration_block() { --nesting_; }
    void close_declaration_block() { ++nesting_; }
    void read_included(const IncludedFiles& files) {
        files_ = &files;
        fragments_ = std::make_unique<FragmentReader>(files, macros_, values_);
        header_macros_ = std::make_unique<HeaderMacros>(files, macros_, function_macros_, values_);
    }
    struct Include {
        std::string name;  // as `#include "NAME"` writes it
        bool inside;       // inside a declaration, not at file scope
        std::int32_t first_line;
        std::int32_t last_line;
    };
    const std::vector<Include>& includes() const { return includes_; }
    // The names of the files included inside declarations since the last call, handed over.
    std::vector<MacroName> take_included_names() {
        return fragments_ ? fragments_->take_names() : std::vector<MacroName>{};
    }
    bool has_included_names() const { return fragments_ && fragments_->has_names(); }
    // Every file read as part of a declaration, directly or through another, by its path.
    std::vector<std::string> included_inside() const {
        return fragments_ ? fragments_->paths() : std::vector<std::string>{};
    }

private:
    void include(std::string_view name, const DirectivePlace& place);
    bool at_file_scope(TokenKind after) const;

    MacroUses macros_;
    FunctionMacros function_macros_;
    MacroTokens recorded_;
    bool recording_ = false;
    TokenWatch tokens_;
    PasteCalls pastes_;
    MacroValues& values_;
    // Brackets consumed and not closed yet, but for the blocks of declarations.
    std::int64_t nesting_ = 0;
    const IncludedFiles* files_ = nullptr;
    std::unique_ptr<FragmentReader> fragments_;
    std::unique_ptr<HeaderMacros> header_macros_;
    std::vector<Include> includes_;
    bool cpp_headers_ = false;
    std::vector<std::string> dead_names_;
};

}  // namespace cullsrc
