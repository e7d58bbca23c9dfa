#pragma once
// What a grammar rule expected, as a person reads it, from the fixed list of token-kind names
// that the default report prints for it.

#include <string>
#include <string_view>

namespace cullsrc {

struct ExpectedWords {
    // "';', ',' or '='", "a statement".
    std::string phrase;
    // One of the kinds closes or separates: the fault is at the end of the token before.
    bool closes = false;
};

// `fixed_list` is one of the texts of fixed_texts.h: "Expected A, B, C" or a rule's own word.
ExpectedWords expected_words(std::string_view fixed_list);

}  // namespace cullsrc
