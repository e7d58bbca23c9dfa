/*
 * Follows the consumed tokens to tell where a directive stands. `see` keeps a stack with one entry
 * per open bracket, flagging each '{' that an extern "C" or namespace head opened, counts the
 * unflagged ones in `inside_`, and keeps in `head_` whether the tokens since the last bracket form
 * such a head. `at_file_scope` reads only that count, the top of the stack and the last token.
 */
#include "watch/include_places.h"

namespace cullsrc {

// extern "C" { ... }   namespace [name (:: name)*] { ... }   inline namespace name { ... }
void IncludePlaces::see(TokenKind kind, std::string_view lexeme) {
    switch (kind) {
    case BEGIN:
    case LPAR:
    case LBRACKET: {
        // Only a '{' right after a linkage or namespace head holds declarations; every '(' and '['
        // counts toward inside_.
        bool holds_declarations = kind == BEGIN && opens_declarations();
        open_.push_back(holds_declarations ? 1 : 0);
        if (!holds_declarations) ++inside_;
        head_ = Head::none;
        return;
    }
    case END:
    case RPAR:
    case RBRACKET:
        if (!open_.empty()) {
            if (open_.back() == 0) --inside_;
            open_.pop_back();
        }
        head_ = Head::none;
        return;
    case EXTERN:
        head_ = Head::extern_word;
        return;
    case STRING:
        head_ = head_ == Head::extern_word ? Head::linkage : Head::none;
        return;
    case IDENT:
        if (lexeme == "namespace") {
            head_ = Head::namespace_word;
        } else if (lexeme == "extern") {
            head_ = Head::extern_word;
        } else if (head_ != Head::namespace_word) {
            head_ = Head::none;
        }
        return;
    case DOUBLECOLON:
        if (head_ != Head::namespace_word) head_ = Head::none;
        return;
    default:
        head_ = Head::none;
        return;
    }
}

bool IncludePlaces::at_file_scope(TokenKind after) const {
    switch (after) {
    case INVALID:
    case SEMICOLON:
        return inside_ == 0;
    case BEGIN:
        return inside_ == 0 && opens_declarations();
    case END:
        // The brace it closes was the last one open inside a declaration, or one that holds
        // declarations itself.
        return open_.empty() ? inside_ == 0 : inside_ == (open_.back() == 0 ? 1U : 0U);
    default:
        return false;
    }
}

}  // namespace cullsrc
