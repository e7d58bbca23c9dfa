/*
 * Two tables indexed by token kind, each sized token_kind_count: the kind's enum name, and the
 * text that stands for it in a message.
 */
#include "lexer/token.h"

namespace cullsrc {

// Entry i names the kind whose value is i, so a new kind needs an entry at the same place here and
// in token_spellings. INVALID comes first because a zeroed kind, as in the scanner's single_kinds
// table, means INVALID.
const char* const token_names[token_kind_count] = {
    "INVALID",        "IDENT",           "NUMBER",          "STRING",        "CHAR",
    "SEMICOLON",      "COMMA",           "LPAR",            "RPAR",          "PLUS",
    "MINUS",          "ASTERISK",        "DIVIDE",          "EQUALS",        "BEGIN",
    "END",            "ASSIGNMENT",      "DOT",             "DEREFERENCE",   "LESS",
    "LESSOREQUAL",    "GREATER",         "GREATEROREQUAL",  "LBRACKET",      "RBRACKET",
    "NEGATION",       "QUESTION",        "COLON",           "DOUBLECOLON",   "TILDE",
    "AND",            "OR",              "LOGICALAND",      "LOGICALOR",     "XOR",
    "TYPEDEF",        "STRUCT",          "CLASS",           "ENUM",          "CONST",
    "UNSIGNED",       "STATIC",          "EXTERN",          "INLINE",        "_CDECL",
    "INCREMENT",      "DECREMENT",       "PLUSASSIGNMENT",  "MINUSASSIGNMENT", "MULTASSIGNMENT",
    "DIVASSIGNMENT",  "ANDASSIGNMENT",   "ORASSIGNMENT",    "BREAK",         "CONTINUE",
    "FOR",            "WHILE",           "DO",              "IF",            "ELSE",
    "SWITCH",         "CASE",            "DEFAULT",         "RETURN",        "DIRECTIVE",
    "COMMENT",        "EOI",            "MODULO",          "MODASSIGNMENT", "ELLIPSIS",
};

// Fixed tokens are quoted as written, while classes of token get a description. EQUALS is '==' and
// ASSIGNMENT is '=', AND is the single '&', and _CDECL is spelled '__cdecl'.
const char* const token_spellings[token_kind_count] = {
    "invalid token", "identifier", "number", "string literal", "character literal",
    "';'",           "','",        "'('",    "')'",            "'+'",
    "'-'",           "'*'",        "'/'",    "'=='",           "'{'",
    "'}'",           "'='",        "'.'",    "'->'",           "'<'",
    "'<='",          "'>'",        "'>='",   "'['",            "']'",
    "'!'",           "'?'",        "':'",    "'::'",           "'~'",
    "'&'",           "'|'",        "'&&'",   "'||'",           "'^'",
    "'typedef'",     "'struct'",   "'class'", "'enum'",        "'const'",
    "'unsigned'",    "'static'",   "'extern'", "'inline'",     "'__cdecl'",
    "'++'",          "'--'",       "'+='",   "'-='",           "'*='",
    "'/='",          "'&='",       "'|='",   "'break'",        "'continue'",
    "'for'",         "'while'",    "'do'",   "'if'",           "'else'",
    "'switch'",      "'case'",     "'default'", "'return'",    "directive",
    "comment",       "end of input", "'%'",  "'%='",           "'...'",
};

}  // namespace cullsrc
