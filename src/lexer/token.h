#pragma once
// The token vocabulary. The numbers are fixed: the skip flags and the name table are indexed
// by them, and the parser tests ranges of consecutive kinds.

namespace cullsrc {

enum TokenKind : int {
    INVALID = 0,
    IDENT = 1,
    NUMBER = 2,
    STRING = 3,
    CHAR = 4,
    SEMICOLON = 5,
    COMMA = 6,
    LPAR = 7,
    RPAR = 8,
    PLUS = 9,
    MINUS = 10,
    ASTERISK = 11,
    DIVIDE = 12,
    EQUALS = 13,
    BEGIN = 14,
    END = 15,
    ASSIGNMENT = 16,
    DOT = 17,
    DEREFERENCE = 18,
    LESS = 19,
    LESSOREQUAL = 20,
    GREATER = 21,
    GREATEROREQUAL = 22,
    LBRACKET = 23,
    RBRACKET = 24,
    NEGATION = 25,
    QUESTION = 26,
    COLON = 27,
    DOUBLECOLON = 28,
    TILDE = 29,
    AND = 30,
    OR = 31,
    LOGICALAND = 32,
    LOGICALOR = 33,
    XOR = 34,
    TYPEDEF = 35,
    STRUCT = 36,
    CLASS = 37,
    ENUM = 38,
    CONST = 39,
    UNSIGNED = 40,
    STATIC = 41,
    EXTERN = 42,
    INLINE = 43,
    _CDECL = 44,  // spelled as messages print it
    INCREMENT = 45,
    DECREMENT = 46,
    PLUSASSIGNMENT = 47,
    MINUSASSIGNMENT = 48,
    MULTASSIGNMENT = 49,
    DIVASSIGNMENT = 50,
    ANDASSIGNMENT = 51,
    ORASSIGNMENT = 52,
    BREAK = 53,
    CONTINUE = 54,
    FOR = 55,
    WHILE = 56,
    DO = 57,
    IF = 58,
    ELSE = 59,
    SWITCH = 60,
    CASE = 61,
    DEFAULT = 62,
    RETURN = 63,
    DIRECTIVE = 64,
    COMMENT = 65,
    EOI = 66,
    // Produced only when reading everyday C (Language::everyday).
    MODULO = 67,
    MODASSIGNMENT = 68,
    ELLIPSIS = 69,
};

constexpr int token_kind_count = 70;

// The keywords that may begin a declaration's specifiers.
inline bool is_specifier_keyword(TokenKind kind) { return kind >= STRUCT && kind <= INLINE; }
// The same or typedef: the keywords that begin a declaration.
inline bool is_declaration_start(TokenKind kind) { return kind >= TYPEDEF && kind <= INLINE; }
// "=" and the compound assignments; "%=" exists in everyday C only.
inline bool is_assignment_operator(TokenKind kind) {
    return kind == ASSIGNMENT || (kind >= PLUSASSIGNMENT && kind <= ORASSIGNMENT) ||
           kind == MODASSIGNMENT;
}

// The tokens that close or separate: when one is missing, the fault is at the end of the
// token before it.
inline bool closes_or_separates(TokenKind kind) {
    return kind == SEMICOLON || kind == COMMA || kind == RPAR || kind == RBRACKET ||
           kind == END || kind == COLON;
}

// The name of each kind, as messages print it.
extern const char* const token_names[token_kind_count];
// How a person writes each kind: a fixed token quoted as it is spelled ("';'"), a word for the
// kinds whose text varies ("identifier").
extern const char* const token_spellings[token_kind_count];

}  // namespace cullsrc
