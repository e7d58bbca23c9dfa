// The top of the grammar: external declarations, global variables and function definitions.

#include <optional>
#include <string_view>
#include <unordered_set>

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "sink/report_sink.h"

namespace cullsrc {

void Parser::parse_translation_unit(Scope& scope) { (this->*translation_unit_rule_)(scope); }

// translation_unit = external_declaration* EOI   (EOI is left current)
void Parser::parse_subset_translation_unit(Scope& scope) {
    for (;;) {
        TokenKind kind = current_token();
        if (kind == EOI) return;
        if (kind != IDENT && !is_declaration_start(kind)) {
            syntax_error(fixed_text::expected_in_translation_unit);
        }
        parse_external_declaration(scope);
    }
}


// external_declaration = TYPEDEF specifiers typedef_rest
//                      | specifiers pointer_prefix global_declarator
void Parser::parse_external_declaration(Scope& scope) {
    Position declaration_start = token_start();
    if (current_token() == TYPEDEF) {
        match(TYPEDEF);
        parse_specifiers();
        parse_typedef();
        return;
    }
    if (current_token() != IDENT && !is_specifier_keyword(current_token())) {
        syntax_error(fixed_text::expected_external_declaration);
    }
    DeclarationRecord record(*this, scope, declaration_start);
    parse_specifiers();
    Position declarator_start = token_start();
    parse_pointer_prefix();
    parse_global_declarator(scope, declaration_start, declarator_start);
}

// global_declarator = IDENT global_tail | SEMICOLON
void Parser::parse_global_declarator(Scope& scope, Position declaration_start,
                                     Position declarator_start) {
    switch (current_token()) {
    case IDENT: {
        match(IDENT);
        String name = previous_lexeme();
        parse_global_tail(scope, name, declaration_start, declarator_start);
        break;
    }
    case SEMICOLON:
        match(SEMICOLON);
        break;
    default:
        syntax_error(fixed_text::expected_ident_semicolon);
    }
}

// global_tail = declarators SEMICOLON | function
void Parser::parse_global_tail(Scope& scope, const String& name, Position declaration_start,
                               Position declarator_start) {
    switch (current_token()) {
    case SEMICOLON:
    case COMMA:
    case ASSIGNMENT:
    case LBRACKET:
        parse_declarators(scope, name, declarator_start);
        match(SEMICOLON);
        finish_declaration();
        break;
    case LPAR:
        parse_function(scope, name, declaration_start);
        break;
    default:
        syntax_error(fixed_text::expected_comma_semicolon_lpar_assignment);
    }
}

// function = LPAR parameter_list RPAR function_rest
// The function's scope enters the tree before its parameters are read; a prototype's scope
// is taken out again once its SEMICOLON is read, so only definitions stay.
void Parser::parse_function(Scope& scope, const String& name, Position start) {
    Scope& function = Scope::open_function(scope, name, start);
    match(LPAR);
    parse_parameter_list(function);
    match(RPAR);
    if (parse_function_rest(function)) {
        function.set_end(token_start());
    } else {
        scope.discard_last_child();
    }
}

// function_rest = block | SEMICOLON; true when a body was read.
bool Parser::parse_function_rest(Scope& function) {
    switch (current_token()) {
    case BEGIN:
        parse_block(function);
        return true;
    case SEMICOLON:
        report_.prototype();
        match(SEMICOLON);
        return false;
    default:
        syntax_error(fixed_text::expected_begin_semicolon);
    }
}

}  // namespace cullsrc
