// Declarators, declarator lists and parameter lists: where every Variable is created, with
// the source range that is cut out when it turns out unused.

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "sink/report_sink.h"
#include "support/stack_room.h"

namespace cullsrc {

// parameter_list = specifiers parameter_declarator more_parameters | (empty, before RPAR)
void Parser::parse_parameter_list(Scope& scope) {
    Position first = token_start();
    if (current_token() == RPAR) return;
    if (current_token() != IDENT && !is_specifier_keyword(current_token())) {
        syntax_error(fixed_text::expected_parameter);
    }
    parse_specifiers();
    parse_parameter_declarator(scope, first);
    parse_more_parameters(scope);
}

// more_parameters = (COMMA specifiers parameter_declarator)* ; each starts at its COMMA
void Parser::parse_more_parameters(Scope& scope) {
    for (;;) {
        switch (current_token()) {
        case COMMA: {
            Position next = token_start();
            match(COMMA);
            parse_specifiers();
            parse_parameter_declarator(scope, next);
            break;
        }
        case RPAR:
            return;
        default:
            syntax_error(fixed_text::expected_comma_rpar);
        }
    }
}

// parameter_declarator = pointer_prefix parameter_name | (no name, before COMMA or RPAR)
void Parser::parse_parameter_declarator(Scope& scope, Position start) {
    switch (current_token()) {
    case IDENT:
    case ASTERISK:
    case AND:
        parse_pointer_prefix();
        parse_parameter_name(scope, start);
        break;
    case COMMA:
    case RPAR:
        break;
    default:
        syntax_error(fixed_text::expected_and_asterisk_ident_rpar_comma);
    }
}

// parameter_name = IDENT array_suffix call_initializer | (no name, before COMMA or RPAR)
void Parser::parse_parameter_name(Scope& scope, Position start) {
    switch (current_token()) {
    case IDENT: {
        match(IDENT);
        String name = previous_lexeme();
        parse_array_suffix(scope);
        parse_call_initializer(scope);
        scope.add_parameter(name, start, token_start());
        break;
    }
    case COMMA:
    case RPAR:
        break;
    default:
        syntax_error(fixed_text::expected_ident_rpar_comma);
    }
}

// pointer_prefix = (ASTERISK | AND)*
void Parser::parse_pointer_prefix() {
    for (;;) {
        switch (current_token()) {
        case ASTERISK:
        case AND:
            match(current_token());
            break;
        case IDENT:
        case SEMICOLON:
        case COMMA:
        case RPAR:
            return;
        default:
            syntax_error(fixed_text::expected_asterisk_and_ident_rpar_comma_semicolon);
        }
    }
}

// array_suffix = [LBRACKET expression RBRACKET]
void Parser::parse_array_suffix(Scope& scope) {
    switch (current_token()) {
    case LBRACKET:
        parse_array_bound(scope);
        break;
    case SEMICOLON:
    case COMMA:
    case LPAR:
    case RPAR:
    case ASSIGNMENT:
        break;
    default:
        syntax_error(fixed_text::expected_comma_semicolon_lbracket_assignment_lpar_rpar);
    }
}

// call_initializer = [LPAR arguments RPAR]
void Parser::parse_call_initializer(Scope& scope) {
    switch (current_token()) {
    case LPAR:
        match(LPAR);
        parse_arguments(scope);
        match(RPAR);
        break;
    case SEMICOLON:
    case COMMA:
    case RPAR:
    case ASSIGNMENT:
        break;
    default:
        syntax_error(fixed_text::expected_comma_semicolon_assignment_lpar_rpar);
    }
}

// declarators = array_suffix call_initializer initializer more_declarators
// Entered after the first declarator's IDENT; leaves the closing SEMICOLON current.
void Parser::parse_declarators(Scope& scope, const String& name, Position start) {
    begin_declarator(scope);
    parse_array_suffix(scope);
    parse_call_initializer(scope);
    parse_initializer(scope);
    parse_more_declarators(scope, name, start, Position{});
}

// initializer = [ASSIGNMENT expression]
void Parser::parse_initializer(Scope& scope) {
    switch (current_token()) {
    case SEMICOLON:
    case COMMA:
        break;
    case ASSIGNMENT:
        match(ASSIGNMENT);
        begin_initializer();
        scan_expression(scope);
        break;
    default:
        syntax_error(fixed_text::expected_assignment_comma_semicolon);
    }
}

// more_declarators = (COMMA pointer_prefix IDENT array_suffix call_initializer initializer)*
// Each declarator's Variable is added once the token after it is known: the first one ends
// at the token after its COMMA, every later one at the COMMA or SEMICOLON after it.
void Parser::parse_more_declarators(Scope& scope, String name, Position start,
                                    Position pending_end) {
    Position own_start = start;  // the declarator's first token, without its COMMA
    for (;;) {
        Position here = token_start();
        switch (current_token()) {
        case SEMICOLON:
            declare_variable(scope, name, start, token_start(), own_start, Position{});
            return;
        case COMMA: {
            match(COMMA);
            Position next_start = token_start();
            if (!pending_end.is_set()) pending_end = next_start;
            declare_variable(scope, name, start, pending_end, own_start, next_start);
            own_start = next_start;
            parse_pointer_prefix();
            match(IDENT);
            name = previous_lexeme();
            begin_declarator(scope);
            parse_array_suffix(scope);
            parse_call_initializer(scope);
            parse_initializer(scope);
            start = here;
            pending_end = token_start();
            break;
        }
        default:
            syntax_error(fixed_text::expected_comma_semicolon);
        }
    }
}

// array_bound = LBRACKET expression RBRACKET, whose effects count for the declarator.
void Parser::parse_array_bound(Scope& uses) {
    std::uint64_t before = recorder_->effects();
    match(LBRACKET);
    scan_expression(uses);
    match(RBRACKET);
    recorder_->bound_read(before);
}

Variable& Parser::declare_variable(Scope& scope, const String& name, Position start,
                                   Position end, Position own_start, Position next_start) {
    Variable& variable = scope.add_variable(name, start, end);
    recorder_->declared(scope, variable, own_start, next_start);
    return variable;
}

}  // namespace cullsrc
