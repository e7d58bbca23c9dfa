#pragma once
// The words of everyday C that the lexer leaves as identifiers (the tool's own subset knows
// them as type names, or not at all) but on which the extended grammar decides what a run of
// tokens is: a declaration, a statement of its own, or text to pass over.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace cullsrc {

enum class CWord {
    none,          // an ordinary name
    base_type,     // int, long, double...: always part of a declaration's type
    qualifier,     // volatile, register, _Noreturn...: changes nothing that is recorded
    group,         // __attribute__((...)), __declspec(...), _Alignas(...): passed over, its names are uses
    asm_group,     // asm(...): a group after a declarator, or a statement of its own
    type_of,       // typeof(...), _Atomic(...): a type given by a group
    tagged,        // union, like struct
    extension,     // __extension__: passed over wherever it stands
    static_assert_,  // _Static_assert(...);
    go_to,         // goto label;
    operator_word,  // sizeof, _Alignof, _Generic: an operator, never a name
};

struct CWordRow {
    std::string_view text;
    CWord word;
};

inline constexpr CWordRow c_word_table[] = {
    {"void", CWord::base_type},        {"char", CWord::base_type},
    {"short", CWord::base_type},       {"int", CWord::base_type},
    {"long", CWord::base_type},        {"float", CWord::base_type},
    {"double", CWord::base_type},      {"signed", CWord::base_type},
    {"__signed", CWord::base_type},    {"__signed__", CWord::base_type},
    {"_Bool", CWord::base_type},       {"_Complex", CWord::base_type},
    {"__complex__", CWord::base_type}, {"_Imaginary", CWord::base_type},
    {"__int128", CWord::base_type},    {"__int128_t", CWord::base_type},
    {"__uint128_t", CWord::base_type}, {"_Float128", CWord::base_type},
    {"__float128", CWord::base_type},  {"__builtin_va_list", CWord::base_type},
    {"volatile", CWord::qualifier},    {"__volatile", CWord::qualifier},
    {"__volatile__", CWord::qualifier}, {"register", CWord::qualifier},
    {"restrict", CWord::qualifier},    {"__restrict", CWord::qualifier},
    {"__restrict__", CWord::qualifier}, {"auto", CWord::qualifier},
    {"_Noreturn", CWord::qualifier},   {"__inline", CWord::qualifier},
    {"__inline__", CWord::qualifier},  {"_Thread_local", CWord::qualifier},
    {"__thread", CWord::qualifier},    {"__const", CWord::qualifier},
    {"__const__", CWord::qualifier},   {"__stdcall", CWord::qualifier},
    {"__fastcall", CWord::qualifier},  {"__attribute__", CWord::group},
    {"__attribute", CWord::group},     {"__declspec", CWord::group},
    {"_Alignas", CWord::group},        {"alignas", CWord::group},
    {"asm", CWord::asm_group},         {"__asm", CWord::asm_group},
    {"__asm__", CWord::asm_group},     {"typeof", CWord::type_of},
    {"__typeof", CWord::type_of},      {"__typeof__", CWord::type_of},
    {"_Atomic", CWord::type_of},       {"union", CWord::tagged},
    {"__extension__", CWord::extension}, {"_Static_assert", CWord::static_assert_},
    {"static_assert", CWord::static_assert_}, {"goto", CWord::go_to},
    {"sizeof", CWord::operator_word},  {"_Alignof", CWord::operator_word},
    {"alignof", CWord::operator_word}, {"__alignof__", CWord::operator_word},
    {"_Generic", CWord::operator_word},
};

// The words by hash, open addressing in a table built at compile time: a name costs one
// hash and, mostly, one probe that finds an empty slot.
struct CWordSlots {
    static constexpr std::size_t size = 256;
    static constexpr std::uint32_t hash(std::string_view text) {
        std::uint32_t value = 2166136261u;
        for (char byte : text) value = (value ^ static_cast<unsigned char>(byte)) * 16777619u;
        return value;
    }
    // Rows of c_word_table by index, -1 for an empty slot (indexes, not pointers, so that
    // the table is a constant expression in the sanitizer build too).
    std::int16_t rows[size] = {};
    constexpr CWordSlots() {
        for (std::int16_t& row : rows) row = -1;
        for (std::size_t i = 0; i < std::size(c_word_table); ++i) {
            std::size_t slot = hash(c_word_table[i].text) % size;
            while (rows[slot] >= 0) slot = (slot + 1) % size;
            rows[slot] = static_cast<std::int16_t>(i);
        }
    }
};
inline constexpr CWordSlots c_word_slots{};

// The class of a word; most names are rejected by their length or by an empty slot.
inline CWord c_word(std::string_view text) {
    if (text.size() < 3 || text.size() > 17) return CWord::none;
    for (std::size_t slot = CWordSlots::hash(text) % CWordSlots::size;;
         slot = (slot + 1) % CWordSlots::size) {
        std::int16_t row = c_word_slots.rows[slot];
        if (row < 0) return CWord::none;
        const CWordRow& word = c_word_table[static_cast<std::size_t>(row)];
        if (word.text == text) return word.word;
    }
}

// The objects and object-like macros of the C library that programs use most; a use of
// one declares nothing in the file and is not worth a warning.
inline constexpr std::string_view library_names[] = {
    "NULL", "EOF", "true", "false", "stdin", "stdout", "stderr", "errno", "BUFSIZ",
    "RAND_MAX", "EXIT_SUCCESS", "EXIT_FAILURE", "INT_MAX", "INT_MIN", "UINT_MAX", "LONG_MAX",
    "LONG_MIN", "ULONG_MAX", "LLONG_MAX", "LLONG_MIN", "CHAR_BIT", "CHAR_MAX", "CHAR_MIN",
    "SIZE_MAX", "SEEK_SET", "SEEK_CUR", "SEEK_END", "FILENAME_MAX", "CLOCKS_PER_SEC",
    "__FILE__", "__LINE__", "__DATE__", "__TIME__", "__func__", "__STDC__",
    "__STDC_VERSION__", "ENOENT", "EINVAL", "EEXIST", "ENOMEM", "ERANGE", "EDOM", "EAGAIN",
    "EINTR", "EACCES", "DBL_MAX", "DBL_MIN", "DBL_EPSILON", "FLT_MAX", "FLT_MIN",
    "FLT_EPSILON", "M_PI", "INFINITY", "NAN", "HUGE_VAL", "L_tmpnam", "TMP_MAX",
    "FOPEN_MAX", "MB_CUR_MAX", "SIGINT", "SIGTERM", "SIG_DFL", "SIG_IGN", "bool",
};

inline bool is_library_name(std::string_view name) {
    for (std::string_view known : library_names) {
        if (known == name) return true;
    }
    return false;
}

// What an attribute does to what the tool may cut.
enum class AttributeWord {
    none,          // not an attribute word: a name inside the group is a use
    plain,         // changes nothing the tool decides on; the word itself names nothing
    entry,         // the function runs, or the declaration stays, without a use
    effect,        // the declaration runs code when its scope ends (cleanup)
    string_names,  // a string in its arguments names a function or variable (alias)
};

struct AttributeRow {
    std::string_view text;
    AttributeWord word;
};

inline constexpr AttributeRow attribute_table[] = {
    {"constructor", AttributeWord::entry}, {"destructor", AttributeWord::entry},
    {"used", AttributeWord::entry},        {"section", AttributeWord::entry},
    {"retain", AttributeWord::entry},      {"externally_visible", AttributeWord::entry},
    {"cleanup", AttributeWord::effect},    {"alias", AttributeWord::string_names},
    {"ifunc", AttributeWord::string_names}, {"weakref", AttributeWord::string_names},
    {"unused", AttributeWord::plain},      {"noreturn", AttributeWord::plain},
    {"format", AttributeWord::plain},      {"printf", AttributeWord::plain},
    {"scanf", AttributeWord::plain},       {"strftime", AttributeWord::plain},
    {"aligned", AttributeWord::plain},     {"packed", AttributeWord::plain},
    {"nonnull", AttributeWord::plain},     {"deprecated", AttributeWord::plain},
    {"always_inline", AttributeWord::plain}, {"noinline", AttributeWord::plain},
    {"pure", AttributeWord::plain},        {"malloc", AttributeWord::plain},
    {"warn_unused_result", AttributeWord::plain}, {"visibility", AttributeWord::plain},
    {"weak", AttributeWord::plain},        {"cold", AttributeWord::plain},
    {"hot", AttributeWord::plain},         {"nothrow", AttributeWord::plain},
    {"sentinel", AttributeWord::plain},    {"fallthrough", AttributeWord::plain},
    {"may_alias", AttributeWord::plain},   {"mode", AttributeWord::plain},
    {"transparent_union", AttributeWord::plain}, {"flatten", AttributeWord::plain},
    {"artificial", AttributeWord::plain},  {"leaf", AttributeWord::plain},
    {"returns_nonnull", AttributeWord::plain}, {"format_arg", AttributeWord::plain},
    {"noclone", AttributeWord::plain},     {"optimize", AttributeWord::plain},
    {"target", AttributeWord::plain},      {"vector_size", AttributeWord::plain},
    {"gnu_inline", AttributeWord::plain},  {"access", AttributeWord::plain},
    {"read_only", AttributeWord::plain},   {"write_only", AttributeWord::plain},
    {"read_write", AttributeWord::plain},  {"alloc_size", AttributeWord::plain},
    {"default", AttributeWord::plain},     {"hidden", AttributeWord::plain},
    {"const", AttributeWord::plain},
};

// The class of a word inside an attribute group; `__word__` is the same as `word`. Only
// attribute groups ask, a few times per group: a short scan of the table does.
inline AttributeWord attribute_word(std::string_view text) {
    if (text.size() > 4 && text.starts_with("__") && text.ends_with("__")) {
        text = text.substr(2, text.size() - 4);
    }
    for (const AttributeRow& row : attribute_table) {
        if (row.text == text) return row.word;
    }
    return AttributeWord::none;
}

}  // namespace cullsrc
