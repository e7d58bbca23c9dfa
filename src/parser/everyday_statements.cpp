// Everyday C's statements.

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "support/stack_room.h"

namespace cullsrc {

// A statement may begin with anything an expression may; labels, case labels, goto and the
// comma operator are statements and expressions of their own; declarations take every form of
// C. Statement-like macros, which the tool sees unexpanded, read as a use followed by the
// statement they head.

// c_statement = goto | asm | static_assert | __extension__ c_statement | c_local_declaration
//             | IDENT c_name_statement | SEMICOLON | block | BREAK SEMICOLON
//             | CONTINUE SEMICOLON | c_for | WHILE c_condition c_statement | c_do
//             | IF c_condition c_statement [ELSE c_statement] | c_switch
//             | RETURN [c_expression] SEMICOLON | CASE expression COLON | DEFAULT COLON
//             | expression_statement
void Parser::parse_c_statement(Scope& scope) {
    if (is_declaration_start(current_token())) return parse_c_local_declaration(scope, {});
    switch (current_token()) {
    case IDENT:
        switch (c_word(current_lexeme())) {
        case CWord::go_to:
            return parse_goto_statement(scope);
        case CWord::asm_group:
            return parse_asm_statement(scope);
        case CWord::static_assert_:
            return parse_static_assert(scope);
        case CWord::extension:
            match(IDENT);
            return parse_statement(scope);
        case CWord::base_type:
        case CWord::qualifier:
        case CWord::group:
        case CWord::type_of:
        case CWord::tagged:
            return parse_c_local_declaration(scope, {});
        case CWord::none:
            if (parse_cpp_statement(scope)) return;
            break;
        }
        match(IDENT);
        return parse_c_name_statement(scope, previous_lexeme());
    case SEMICOLON:
        match(SEMICOLON);
        return;
    case BEGIN:
        return parse_block(scope);
    case BREAK:
    case CONTINUE:
        match(current_token());
        match(SEMICOLON);
        return;
    case FOR:
        return parse_c_for_statement(scope);
    case WHILE:
        match(WHILE);
        parse_c_condition(scope);
        return parse_statement(scope);
    case DO:
        return parse_c_do_statement(scope);
    case IF:
        match(IF);
        if (current_token() == IDENT && current_lexeme() == "constexpr") match(IDENT);
        parse_c_condition(scope);
        parse_statement(scope);
        if (current_token() == ELSE) {
            match(ELSE);
            parse_statement(scope);
        }
        return;
    case SWITCH:
        return parse_c_switch_statement(scope);
    case RETURN:
        match(RETURN);
        if (current_token() != SEMICOLON) scan_c_expression(scope);
        match(SEMICOLON);
        return;
    case CASE:
        match(CASE);
        scan_expression(scope);
        match(COLON);
        return;
    case DEFAULT:
        match(DEFAULT);
        match(COLON);
        return;
    case NUMBER:
    case STRING:
    case CHAR:
    case LPAR:
    case ASTERISK:
    case AND:
    case PLUS:
    case MINUS:
    case NEGATION:
    case TILDE:
    case INCREMENT:
    case DECREMENT:
    case LBRACKET:     // C++: a lambda called at once, an attribute
    case DOUBLECOLON:  // C++: ::f();
        return parse_expression_statement(scope);
    default:
        syntax_error(fixed_text::expected_statement);
    }
}

// c_name_statement = COLON                                   (a label)
//                  | c_specifiers c_declarator c_declarators SEMICOLON   (T x; T const *p;)
//                  | c_pointer_statement | c_call_statement
//                  | assignment_operator c_expression SEMICOLON
//                  | DOT IDENT c_name_statement
//                  | c_macro_block                           (after a statement-like macro)
//                  | c_expression SEMICOLON
// Entered after the leading IDENT. The leading name is recorded as a use wherever it is not
// the type of a declaration.
void Parser::parse_c_name_statement(Scope& scope, const String& name) {
    for (;;) {
        if (is_specifier_keyword(current_token())) {
            return parse_c_local_declaration(scope, named_type(name));
        }
        if (is_assignment_operator(current_token())) {
            match(current_token());
            scope.add_reference(name);
            scan_c_expression(scope);
            match(SEMICOLON);
            return;
        }
        switch (current_token()) {
        case COLON:
            match(COLON);
            return;
        case IDENT: {
            CWord word = c_word(current_lexeme());
            if (word == CWord::go_to || word == CWord::static_assert_ || word == CWord::extension ||
                word == CWord::asm_group) {
                scope.add_reference(name);
                return parse_statement(scope);
            }
            return parse_c_local_declaration(scope, named_type(name));
        }
        case ASTERISK:
        case AND:
            return parse_c_pointer_statement(scope, name);
        case LPAR:
            if (typedef_names_.find(name.view()) != typedef_names_.end()) {
                // Read as C reads it, a declaration; the default language reads a call, so the
                // name also counts as a use, which keeps at least what that reading keeps.
                scope.add_reference(name);
                return parse_c_local_declaration(scope, named_type(name));
            }
            return parse_c_call_statement(scope, name);
        case DOT:
            match(DOT);
            match(IDENT);
            break;
        case BEGIN:
            scope.add_reference(name);
            return parse_c_macro_block(scope);
        default:
            scope.add_reference(name);
            scan_c_expression(scope);
            match(SEMICOLON);
            return;
        }
    }
}

Parser::CSpecifiers Parser::named_type(const String& name) {
    CSpecifiers specifiers;
    specifiers.has_type = true;
    specifiers.parts = 1;
    specifiers.plain_type = name;
    return specifiers;
}

// c_macro_block = BEGIN token* END [c_expression] [SEMICOLON]
// The subset reads `x { y + 1 } ;` as one expression, braces and all, so the braces after a
// name are read as it reads them, whatever they hold (statements, case labels, a bare
// expression): every name in them is a use. What follows, up to the SEMICOLON, belongs to
// the same statement (ARGBEGIN { ... } ARGEND;), unless the enclosing block ends first.
void Parser::parse_c_macro_block(Scope& scope) {
    match(BEGIN);
    scan_balanced_rest(BEGIN, END, scope);
    match(END);
    if (current_token() == END) return;
    scan_c_expression(scope);
    if (current_token() != END) match(SEMICOLON);
}

// c_pointer_statement = (ASTERISK | AND | CONST)+ IDENT c_declarator_suffix* c_declarators
//                       SEMICOLON                           (size_t *n = ...; T *a[4];)
//                     | (ASTERISK | AND | CONST)+ c_expression SEMICOLON    (a * b + c;)
// As in the subset, a name, marks and a name read as a declaration when a declarator can go
// on from there; otherwise the run was an expression, and both names are uses.
void Parser::parse_c_pointer_statement(Scope& scope, const String& name) {
    Position type_start = previous_start();
    Position start = token_start();
    while (current_token() == ASTERISK || current_token() == AND || current_token() == CONST) {
        match(current_token());
    }
    if (current_token() == IDENT && c_word(current_lexeme()) == CWord::none) {
        match(IDENT);
        String declared = previous_lexeme();
        switch (current_token()) {
        case SEMICOLON:
        case COMMA:
        case ASSIGNMENT:
        case LBRACKET:
        case LPAR: {
            CSpecifiers specifiers = named_type(name);
            DeclarationRecord record(*this, scope, type_start);
            begin_declarator(scope);
            CDeclarator declarator{scope, CPlace::local, nullptr, start, declared};
            parse_c_declarator_suffixes(declarator, true);
            parse_c_declarators(scope, CPlace::local, specifiers, declarator, start);
            match(SEMICOLON);
            finish_declaration();
            return;
        }
        default:
            scope.add_reference(name);
            record_use(scope, std::move(declared));
            break;
        }
    } else {
        scope.add_reference(name);
    }
    scan_c_expression(scope);
    match(SEMICOLON);
}

// c_call_statement = LPAR arguments RPAR (SEMICOLON | c_statement | c_expression SEMICOLON)
// What follows the call decides: a statement (list_for_each(p, head) { ... }) makes the call a
// statement-like macro; an operator continues the expression (f(x)->n = 1;).
void Parser::parse_c_call_statement(Scope& scope, const String& name) {
    scope.add_call(name);
    match(LPAR);
    parse_arguments(scope);
    match(RPAR);
    TokenKind next = current_token();
    if (next == SEMICOLON) {
        match(SEMICOLON);
        return;
    }
    bool keyword = is_declaration_start(next) || (next >= BREAK && next <= RETURN);
    if (next == IDENT || next == BEGIN || keyword) return parse_statement(scope);
    scan_c_expression(scope);
    match(SEMICOLON);
}

// expression_statement = c_expression SEMICOLON
void Parser::parse_expression_statement(Scope& scope) {
    scan_c_expression(scope);
    match(SEMICOLON);
}

// c_condition = LPAR [c_expression SEMICOLON] c_expression RPAR
// C++ adds an init-statement before the condition: if (auto it = m.find(k); it != m.end()).
void Parser::parse_c_condition(Scope& scope) {
    match(LPAR);
    scan_c_expression(scope);
    if (current_token() == SEMICOLON) {
        match(SEMICOLON);
        scan_c_expression(scope);
    }
    match(RPAR);
}

// c_for = FOR LPAR c_expression (SEMICOLON c_expression SEMICOLON c_expression | COLON
//         c_expression) RPAR c_statement
// A declaration in the first clause is scanned as the subset scans it: all its names are uses.
void Parser::parse_c_for_statement(Scope& scope) {
    match(FOR);
    match(LPAR);
    scan_c_expression(scope);
    if (current_token() == COLON) {  // C++'s range-for: for (auto& x : v)
        match(COLON);
        scan_c_expression(scope);
        match(RPAR);
        return parse_statement(scope);
    }
    match(SEMICOLON);
    scan_c_expression(scope);
    match(SEMICOLON);
    scan_c_expression(scope);
    match(RPAR);
    parse_statement(scope);
}

// c_do = DO c_statement WHILE c_condition [SEMICOLON]
void Parser::parse_c_do_statement(Scope& scope) {
    match(DO);
    parse_statement(scope);
    match(WHILE);
    parse_c_condition(scope);
    if (current_token() == SEMICOLON) match(SEMICOLON);
}

// c_switch = SWITCH c_condition (BEGIN c_statement* END | c_statement)
// As in the subset the braces of a switch open no scope; case labels are statements.
void Parser::parse_c_switch_statement(Scope& scope) {
    match(SWITCH);
    parse_c_condition(scope);
    if (current_token() != BEGIN) return parse_statement(scope);
    match(BEGIN);
    while (current_token() != END) parse_statement(scope);
    match(END);
}

// goto = goto (IDENT | c_expression) SEMICOLON   (a label is no variable; goto *p is computed)
void Parser::parse_goto_statement(Scope& scope) {
    match(IDENT);
    if (current_token() == IDENT) {
        match(IDENT);
    } else {
        scan_c_expression(scope);
    }
    match(SEMICOLON);
}

// asm = asm (qualifier | goto | INLINE)* group SEMICOLON   (its operands are uses)
void Parser::parse_asm_statement(Scope& scope) {
    match(IDENT);
    for (;;) {
        if (current_token() == INLINE) {
            match(INLINE);
        } else if (current_token() == IDENT && (c_word(current_lexeme()) == CWord::qualifier ||
                                                c_word(current_lexeme()) == CWord::go_to)) {
            match(IDENT);
        } else {
            break;
        }
    }
    scan_group(scope);
    match(SEMICOLON);
}

// c_local_declaration = c_specifiers [c_declarator c_declarators] SEMICOLON
// `specifiers` tells what the statement has already read (a leading type name). A tag
// declared alone (struct S { int i; };) declares nothing, as at global level.
void Parser::parse_c_local_declaration(Scope& scope, CSpecifiers specifiers) {
    // A leading type name already read begins the declaration.
    DeclarationRecord record(*this, scope, specifiers.parts > 0 ? previous_start() : token_start());
    parse_c_specifiers(scope, specifiers);
    begin_declarator(scope);
    Position start = token_start();
    if (current_token() != SEMICOLON) {
        // One word and a parenthesised name (char (s);, T (x);) is a call in the subset.
        bool call_like = specifiers.parts == 1 && current_token() == LPAR;
        CDeclarator declarator{scope, CPlace::local, nullptr, start, {}};
        parse_c_declarator(declarator);
        if (call_like && declarator.group_only && current_token() == SEMICOLON) {
            // Read as that call, the name is a use and nothing is declared: the outer
            // declaration it would hide stays.
            for (String& passed : declarator.passed_names) scope.add_reference(std::move(passed));
            record_declarator_name(declarator, scope);
        } else {
            parse_c_declarators(scope, CPlace::local, specifiers, declarator, start);
        }
    }
    match(SEMICOLON);
    finish_declaration();
}

// c_expression = expression (COMMA expression)*   (the comma operator of everyday C)
void Parser::scan_c_expression(Scope& scope) {
    scan_expression(scope);
    while (current_token() == COMMA) {
        match(COMMA);
        scan_expression(scope);
    }
}

// The rest of a bracketed run, up to the `close` that ends it (left current), whatever the
// run holds; every name in it is a use, as in the subset's reading of such a run.
void Parser::scan_balanced_rest(TokenKind open, TokenKind close, Scope& uses) {
    for (std::int64_t depth = 0;;) {
        TokenKind kind = current_token();
        if (kind == close && depth == 0) return;
        if (kind == IDENT) {
            match(IDENT);
            record_use(uses, previous_lexeme());
            continue;
        }
        if (kind == open) ++depth;
        if (kind == close) --depth;
        match(kind);
    }
}

}  // namespace cullsrc
