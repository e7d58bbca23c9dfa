#include "watch/everyday_watch.h"

namespace cullsrc {

void EverydayWatch::consumed(TokenKind kind, std::string_view lexeme, TokenKind next) {
    tokens_.see(kind, lexeme, next);
    pastes_.see(kind, lexeme, next);
    if (recording_) recorded_.push_back(macro_token(kind, lexeme));
}

namespace {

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

}  // namespace

void EverydayWatch::directive(std::string_view text) {
    if (!cpp_headers_ && names_cpp_header(text)) cpp_headers_ = true;
    macros_.read_directive(text);
    function_macros_.read_directive(text);
}

}  // namespace cullsrc
