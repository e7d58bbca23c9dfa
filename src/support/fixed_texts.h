#pragma once
// Texts that the tool's outputs must keep byte for byte: the default report, its error
// messages and the lists of tokens each grammar rule expected are documented output, odd
// spellings included (REF for '&', XXXXX where a statement was expected, lists that leave out
// a keyword the rule accepts). Change none of them.

namespace cullsrc::fixed_text {

// Lexical errors.
inline constexpr const char* lexical_error_head = "Lexical error at line %d, character %d: ";
inline constexpr const char* unexpected_eof = "Unexpected EOF";
inline constexpr const char* unexpected_eoi = "Unexpected EOI";
inline constexpr const char* unexpected_character = "Unexpected character";
inline constexpr const char* unexpected_token = "Unexpected token";

// Syntax errors: what each rule expected.
inline constexpr const char* syntax_error_head = "Syntax error at line %d, character %d: ";
inline constexpr const char* expected_in_translation_unit =
    "Expected IDENT, TYPEDEF, CONST, UNSIGNED, STATIC, INLINE, CLASS, STRUCT, ENUM, EOI";
inline constexpr const char* expected_external_declaration =
    "Expected IDENT, TYPEDEF, CONST, STATIC, INLINE, EXTERN, UNSIGNED, CLASS, STRUCT, ENUM";
inline constexpr const char* expected_parameter =
    "Expected IDENT, CONST, UNSIGNED, EXTERN, STATIC, INLINE, RPAR";
inline constexpr const char* expected_specifier = "Expected IDENT, ENUM, CONST, STATIC, INLINE, EXTERN, UNSIGNED, STRUCT, CLASS, SEMICOLON, COMMA, RPAR";
inline constexpr const char* expected_statement = "XXXXX";
inline constexpr const char* expected_and_asterisk_ident_rpar_comma = "Expected AND, ASTERISK, IDENT, RPAR, COMMA";
inline constexpr const char* expected_assignment_comma_semicolon = "Expected ASSIGNMENT, COMMA, SEMICOLON";
inline constexpr const char* expected_asterisk_and_ident_rpar_comma_semicolon = "Expected ASTERISK, AND, IDENT, RPAR, COMMA, SEMICOLON";
inline constexpr const char* expected_begin_ident_ref_asterisk = "Expected BEGIN, IDENT, REF, ASTERISK";
inline constexpr const char* expected_begin_semicolon = "Expected BEGIN, SEMICOLON";
inline constexpr const char* expected_case_default_end = "Expected CASE, DEFAULT, END";
inline constexpr const char* expected_comma_rpar = "Expected COMMA, RPAR";
inline constexpr const char* expected_comma_semicolon = "Expected COMMA, SEMICOLON";
inline constexpr const char* expected_comma_semicolon_assignment_lpar_rpar = "Expected COMMA, SEMICOLON, ASSIGNMENT, LPAR, RPAR";
inline constexpr const char* expected_comma_semicolon_lbracket_assignment_lpar_rpar = "Expected COMMA, SEMICOLON, LBRACKET, ASSIGNMENT, LPAR, RPAR";
inline constexpr const char* expected_comma_semicolon_lpar_assignment = "Expected COMMA, SEMICOLON, LPAR, ASSIGNMENT";
inline constexpr const char* expected_ident_and_asterisk_semicolon = "Expected IDENT, AND, ASTERISK, SEMICOLON";
inline constexpr const char* expected_ident_begin = "Expected IDENT, BEGIN";
inline constexpr const char* expected_ident_enum_struct_class = "Expected IDENT, ENUM, STRUCT, CLASS";
inline constexpr const char* expected_ident_rpar = "Expected IDENT, RPAR";
inline constexpr const char* expected_ident_rpar_comma = "Expected IDENT, RPAR, COMMA";
inline constexpr const char* expected_ident_semicolon = "Expected IDENT, SEMICOLON";

// The default report's line for each function prototype read.
inline constexpr const char* prototype_annulled = "ANULOVAT FUNKCI, JEN FORWARD\n";

}  // namespace cullsrc::fixed_text
