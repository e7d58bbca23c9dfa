// Everyday C++ statements that begin with a word C reads as a type name: delete, throw,
// using, a namespace alias. Lambdas, new, try and catch need no rule of their own: a lambda
// is part of an expression's token run, `try { }` and `catch (...) { }` read as
// statement-like macros, whose names are uses.

#include "parser/everyday_cpp_words.h"
#include "parser/parser.h"

namespace cullsrc {

// cpp_statement = delete [LBRACKET RBRACKET] c_expression SEMICOLON
//               | (throw | co_return | co_yield) [c_expression] SEMICOLON
//               | using | namespace token* SEMICOLON
// Returns false, consuming nothing, when the current word begins none of them.
bool Parser::parse_cpp_statement(Scope& scope) {
    switch (cpp_word(current_lexeme())) {
    case CppWord::delete_:
        match(IDENT);
        keep_c_function_named(scope);
        if (current_token() == LBRACKET) {
            match(LBRACKET);
            match(RBRACKET);
        }
        parse_expression_statement(scope);
        return true;
    case CppWord::throw_:
        match(IDENT);
        keep_c_function_named(scope);
        if (current_token() != SEMICOLON) scan_c_expression(scope);
        match(SEMICOLON);
        return true;
    case CppWord::using_:
        parse_cpp_using(scope);
        return true;
    case CppWord::name_space:
        match(IDENT);
        parse_cpp_skip_to_semicolon(scope);
        return true;
    default:
        return false;
    }
}

// In C, delete and throw are names like any other: `delete(s, "x");` calls a function of
// that name. Until the file reads as C++, the word before a parenthesis counts as a call.
void Parser::keep_c_function_named(Scope& scope) {
    if (!cpp_mode() && current_token() == LPAR) scope.add_call(previous_lexeme());
}

// skip_to_semicolon = token* SEMICOLON   (its names are uses)
void Parser::parse_cpp_skip_to_semicolon(Scope& uses) {
    while (current_token() != SEMICOLON) {
        if (current_token() == EOI) syntax_error(fixed_text::expected_comma_semicolon);
        if (current_token() == IDENT) {
            match(IDENT);
            record_use(uses, previous_lexeme());
        } else {
            match(current_token());
        }
    }
    match(SEMICOLON);
}

}  // namespace cullsrc
