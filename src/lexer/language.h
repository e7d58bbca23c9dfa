#pragma once
// Which language the lexer and parser read: the tool's own subset of C/C++, or, on request,
// the everyday C that real programs are written in.

#include <string_view>

namespace cullsrc {

enum class Language { subset, everyday };

// How a language cuts text into tokens, where the two differ.
struct LexicalRules {
    // The first characters of the punctuators that only this language has ("%", "%=", "...").
    std::string_view extra_punctuation;
    // Directives read as C reads them (continued by a backslash, comments across lines), their
    // lines recorded and their text handed to the observer.
    bool c_directives;
    // L"wide", u8"text", U'c': a prefix and the literal after it are one token.
    bool encoding_prefixes;
    // '$' and the bytes of UTF-8 letters in names; form feeds and vertical tabs as blanks;
    // the text of `#if 0` and of the branches after `#if 1` skipped.
    bool gnu_text;
    // R"x(...)x", also after an encoding prefix (u8R, LR): raw text up to the closing
    // delimiter, across lines, with no escapes.
    bool raw_strings;
    // 1'000'000, 0xFF'FF: an apostrophe between the digits of a number separates them.
    bool digit_separators;
};

inline constexpr LexicalRules lexical_rules_of[] = {
    {"", false, false, false, false, false},  // Language::subset
    {"%.", true, true, true, true, true},     // Language::everyday
};

inline const LexicalRules& lexical_rules(Language language) {
    return lexical_rules_of[static_cast<int>(language)];
}

}  // namespace cullsrc
