#include "watch/everyday_watch.h"

namespace cullsrc {

namespace {

// What consuming each kind does to the brackets open: +1 opens one, -1 closes one.
constexpr struct BracketSteps {
    signed char of[token_kind_count] = {};
    constexpr BracketSteps() {
        for (TokenKind kind : {BEGIN, LPAR, LBRACKET}) of[kind] = 1;
        for (TokenKind kind : {END, RPAR, RBRACKET}) of[kind] = -1;
    }
    signed char operator[](TokenKind kind) const { return of[kind]; }
} bracket_step;

// C headers end in .h; the C++ library's have no extension, or are the one that holds them all.
bool names_cpp_header(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos || text.substr(at, 7) != "include") return false;
    std::size_t open = text.find('<', at + 7);
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) return false;
    std::string_view header = text.substr(open + 1, close - open - 1);
    return header.find('.') == std::string_view::npos || header.ends_with("stdc++.h") ||
           header.ends_with(".hpp");
}

// An #include whose file a macro names (#include CONFIG_H): what it defines is unknown.
bool includes_through_macro(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos || text.substr(at, 7) != "include") return false;
    std::size_t open = text.find_first_not_of(" \t", at + 7);
    return open != std::string_view::npos && text[open] != '<' && text[open] != '"';
}

}  // namespace

void EverydayWatch::consumed(TokenKind kind, std::string_view lexeme, TokenKind next) {
    tokens_.see(kind, lexeme, next);
    pastes_.see(kind, lexeme, next);
    nesting_ += bracket_step[kind];
    if (recording_) recorded_.push_back(macro_token(kind, lexeme));
}

// A directive after `after` stands at file scope when no bracket is open but blocks of
// declarations once `after` is consumed, and `after` ended a declaration or opened such a
// block. Anything else leaves it inside a declaration, the reading that keeps more.
bool EverydayWatch::at_file_scope(TokenKind after) const {
    bool ends_or_opens = after == INVALID || after == SEMICOLON || after == END || after == BEGIN;
    return ends_or_opens && nesting_ + bracket_step[after] <= 0;
}

void EverydayWatch::directive(std::string_view text, const DirectivePlace& place) {
    std::string_view included = quoted_include(text);
    if (!included.empty()) include(included, place);
    if (includes_through_macro(text)) values_.forget_all();
    // What a skipped branch defines is no macro of the reading.
    if (place.skipped) return;
    if (!cpp_headers_ && names_cpp_header(text)) cpp_headers_ = true;
    macros_.read_directive(text, place.first_line);
    function_macros_.read_directive(text);
}

// A file included inside a declaration is that declaration's text: its names are uses of the
// scope there, as the macros defined at this point expand them, and its tokens may have an
// effect there, as they would written in place. A file not read whole may have one. Such a
// file included at file scope as well is read in its place there too.
void EverydayWatch::include(std::string_view name, const DirectivePlace& place) {
    bool inside = !at_file_scope(place.after);
    includes_.push_back(Include{std::string(name), inside, place.first_line, place.last_line});
    if (!inside) {
        // Its function-like macros may name what the file defines next.
        if (header_macros_) {
            header_macros_->read(name, place.every_build && !place.skipped);
        } else {
            values_.forget_all();
        }
        // Its names are uses of the file scope, which takes them at the next declaration.
        if (fragments_ && files_->read_in_place(name)) {
            TokenWatch probe = tokens_;
            fragments_->read(name, probe);
        }
        return;
    }
    bool effect = true;
    bool whole = false;
    if (fragments_) {
        // The token before the directive is not seen yet: the copy sees it first.
        TokenWatch probe = tokens_;
        if (place.after != INVALID) probe.see(place.after, {}, INVALID);
        std::uint64_t before = probe.effects();
        whole = fragments_->read(name, probe);
        effect = !whole || probe.effects() != before;
    }
    if (!whole) values_.forget_all();  // what it defines is unknown
    if (effect) tokens_.include_inside(place.after_start);
}

}  // namespace cullsrc
