/*
 * Turns a fixed list of token-kind names into a phrase a person reads. expected_words strips a
 * leading "Expected ", splits the rest at ", ", spells each name through spelling_of, and joins
 * the spellings as "A, B or C". A list equal to one of the summaries' texts gets that summary's
 * phrase instead.
 */
#include "parser/expected_words.h"

#include <vector>

#include "lexer/token.h"
#include "support/fixed_texts.h"

namespace cullsrc {

namespace {

// The lists too long to read as a list, by what the rule reads there.
struct Summary {
    const char* fixed_list;
    const char* phrase;
};

constexpr Summary summaries[] = {
    {fixed_text::expected_statement, "a statement"},
    {fixed_text::expected_in_translation_unit, "a declaration"},
    {fixed_text::expected_external_declaration, "a declaration"},
    {fixed_text::expected_specifier, "a type, ';', ',' or ')'"},
    {fixed_text::expected_parameter, "a parameter or ')'"},
};

// One name of a fixed list; REF is how the lists write '&'.
const char* spelling_of(std::string_view name, bool& closes) {
    if (name == "REF") return token_spellings[AND];
    for (int kind = 0; kind < token_kind_count; ++kind) {
        if (name == token_names[kind]) {
            // Once any kind closes or separates, closes stays true.
            closes = closes || closes_or_separates(static_cast<TokenKind>(kind));
            return token_spellings[kind];
        }
    }
    // An unknown name is left out of the phrase and leaves closes as it was.
    return nullptr;
}

// "A", "A or B", "A, B or C".
std::string joined(const std::vector<std::string_view>& words) {
    std::string phrase;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // With three words: i=1 adds ", ", i=2 adds " or ", giving "A, B or C".
        if (i > 0) phrase += i + 1 == words.size() ? " or " : ", ";
        phrase += words[i];
    }
    return phrase;
}

}  // namespace

ExpectedWords expected_words(std::string_view fixed_list) {
    ExpectedWords words;
    std::string_view names = fixed_list;
    constexpr std::string_view prefix = "Expected ";
    if (names.substr(0, prefix.size()) == prefix) names.remove_prefix(prefix.size());
    std::vector<std::string_view> spelled;
    while (!names.empty()) {
        std::size_t comma = names.find(", ");
        const char* spelling = spelling_of(names.substr(0, comma), words.closes);
        if (spelling != nullptr) spelled.emplace_back(spelling);
        // The last name has no ", ": find gives npos, substr takes the rest, and clearing names
        // ends the loop.
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
    }
    words.phrase = joined(spelled);
    for (const Summary& summary : summaries) {
        // Only the phrase is replaced; closes keeps what the names set.
        if (fixed_list == summary.fixed_list) words.phrase = summary.phrase;
    }
    return words;
}

}  // namespace cullsrc
