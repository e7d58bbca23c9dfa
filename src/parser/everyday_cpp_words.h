#pragma once
// The words of everyday C++ that stay identifiers for the lexer (a C program may use them as
// names) but on which the extended grammar decides what a run of tokens is, where they stand
// in a C++ position.

#include <iterator>
#include <string_view>

namespace cullsrc {

enum class CppWord {
    none,
    name_space,   // namespace
    using_,       // using
    template_,    // template
    specifier,    // constexpr, virtual, friend...: changes nothing that is recorded
    deduced,      // auto, decltype(...): a type that may construct
    type_name,    // typename
    operator_,    // operator
    delete_,      // delete
    throw_,       // throw, co_return, co_yield
};

struct CppWordRow {
    std::string_view text;
    CppWord word;
};

inline constexpr CppWordRow cpp_word_table[] = {
    {"namespace", CppWord::name_space}, {"using", CppWord::using_},
    {"template", CppWord::template_},   {"constexpr", CppWord::specifier},
    {"consteval", CppWord::specifier},  {"constinit", CppWord::specifier},
    {"virtual", CppWord::specifier},    {"explicit", CppWord::specifier},
    {"friend", CppWord::specifier},     {"mutable", CppWord::specifier},
    {"thread_local", CppWord::specifier}, {"auto", CppWord::deduced},
    {"decltype", CppWord::deduced},     {"typename", CppWord::type_name},
    {"operator", CppWord::operator_},   {"delete", CppWord::delete_},
    {"throw", CppWord::throw_},         {"co_return", CppWord::throw_},
    {"co_yield", CppWord::throw_},
};

// Few rows, and most names differ from all of them in their first byte or length.
inline CppWord cpp_word(std::string_view text) {
    if (text.size() < 4 || text.size() > 12) return CppWord::none;
    for (const CppWordRow& row : cpp_word_table) {
        if (row.text.size() == text.size() && row.text == text) return row.word;
    }
    return CppWord::none;
}

}  // namespace cullsrc
