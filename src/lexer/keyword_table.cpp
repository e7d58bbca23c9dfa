#include "lexer/keyword_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace cullsrc {

namespace {

// Every word the scanner reads is looked up, so the lookup is one probe of an open-addressed
// table keyed on the length and the first and last bytes, built at compile time; a word is
// compared with at most the rows that share its slot.
constexpr std::size_t slot_count = 128;  // a power of two, several times the number of rows

constexpr std::size_t slot_of(std::size_t length, unsigned char first, unsigned char last) {
    return (length * 13u + first * 5u + last) & (slot_count - 1);
}

constexpr std::size_t slot_of(std::string_view word) {
    return slot_of(word.size(), static_cast<unsigned char>(word.front()),
                   static_cast<unsigned char>(word.back()));
}

constexpr std::size_t row_count = sizeof keyword_table / sizeof keyword_table[0];
static_assert(row_count < slot_count / 2, "the keyword slots must stay sparse");

// Row index plus one per slot; 0 marks an empty slot, which ends a probe.
constexpr std::array<std::uint8_t, slot_count> keyword_slots = [] {
    std::array<std::uint8_t, slot_count> slots{};
    for (std::size_t row = 0; row < row_count; ++row) {
        std::size_t at = slot_of(keyword_table[row].text);
        while (slots[at] != 0) at = (at + 1) & (slot_count - 1);
        slots[at] = static_cast<std::uint8_t>(row + 1);
    }
    return slots;
}();

constexpr std::size_t longest_keyword = [] {
    std::size_t longest = 0;
    for (const Keyword& keyword : keyword_table) {
        if (keyword.text.size() > longest) longest = keyword.text.size();
    }
    return longest;
}();

}  // namespace

TokenKind keyword_kind(std::string_view word) {
    if (word.empty() || word.size() > longest_keyword) return IDENT;
    for (std::size_t at = slot_of(word);; at = (at + 1) & (slot_count - 1)) {
        std::uint8_t row = keyword_slots[at];
        if (row == 0) return IDENT;
        const Keyword& keyword = keyword_table[row - 1];
        if (keyword.text == word) return keyword.kind;
    }
}

}  // namespace cullsrc
