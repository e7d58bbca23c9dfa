#pragma once
// Where an `#include` of everyday C stands: at file scope, between two declarations (or at
// the top of a linkage block or a namespace, which hold declarations as the file does), or
// inside a declaration: among a struct's members, an initializer's values, an enum's
// constants, a function's statements. The text of a file included inside a declaration is
// part of that declaration, and of the scope around it.
//
// Followed over the consumed tokens, without the grammar: the brackets open before the
// directive, and the token just before it. A declaration at file scope ends with a ';' or a
// '}' that closes every bracket; anything else before the directive leaves it inside one,
// the reading that keeps more.

#include <cstddef>
#include <string_view>
#include <vector>

#include "lexer/token.h"

namespace cullsrc {

class IncludePlaces {
public:
    // One consumed token and its text.
    void see(TokenKind kind, std::string_view lexeme);
    // Whether a directive after the tokens seen and then `after` (the last token consumed
    // before it, not seen yet) stands at file scope.
    bool at_file_scope(TokenKind after) const;

private:
    // What the tokens since the last declaration's end say of the next '{'.
    enum class Head { none, extern_word, linkage, namespace_word };
    bool opens_declarations() const { return head_ == Head::linkage || head_ == Head::namespace_word; }

    std::vector<char> open_;  // per open bracket: 1 for a brace that holds declarations
    std::size_t inside_ = 0;  // open brackets that hold no declarations of file scope
    Head head_ = Head::none;
};

}  // namespace cullsrc
