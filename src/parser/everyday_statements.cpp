// Everyday C's statements.

#include "lexer/keyword_table.h"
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
    add_pasted_names(scope);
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
        case CWord::operator_word:
            break;
        case CWord::none:
            if (parse_cpp_statement(scope)) return;
            break;
        }
        {
            bool after_block = previous_token() == END;
            match(IDENT);
            return parse_c_name_statement(scope, previous_lexeme(), after_block);
        }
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
//                  | (ELSE | END)                            (a statement-like macro ends)
//                  | c_statement                             (after a statement-like macro)
//                  | c_specifiers c_declarator c_declarators SEMICOLON   (T x; T const *p;)
//                  | c_pointer_statement | c_call_statement
//                  | assignment_operator c_expression SEMICOLON
//                  | DOT IDENT c_name_statement
//                  | c_macro_block                           (after a statement-like macro)
//                  | c_expression SEMICOLON
// Entered after the leading IDENT. The leading name is recorded as a use wherever it is not
// the type of a declaration.
void Parser::parse_c_name_statement(Scope& scope, const String& name, bool after_block) {
    if (is_statement_macro(name, after_block)) {
        scope.add_reference(name);
        if (current_token() == ELSE || current_token() == END) return;
        return parse_statement(scope);
    }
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

// A name that no statement can follow as a declaration's type is a statement-like macro
// (`} ARGEND` with no SEMICOLON): before a keyword that begins a statement or ends one; and,
// unless it names a type, when it stands alone at the end of a line after a block, or when
// the name after it is a global that the declaration would hide. Reading a declaration there
// would make a statement declare a local, and the global it hides look unused.
bool Parser::is_statement_macro(const String& name, bool after_block) {
    if (ends_statement_macro()) return true;
    TokenKind next = current_token();
    if (next != IDENT || c_word(current_lexeme()) != CWord::none || is_type_name(name.view())) {
        return false;
    }
    bool alone_after_block = after_block && token_start().line > previous_start().line;
    return alone_after_block || global_names_.count(current_lexeme()) != 0;
}

// Whether the current token, after a name, ends that name as a statement-like macro: a keyword
// that begins a statement or ends one. The second reading takes the name into an expression.
bool Parser::ends_statement_macro() {
    TokenKind next = current_token();
    bool keyword = next == ELSE || next == END || next == IF || next == SWITCH ||
                   next == WHILE || next == FOR || next == DO || next == RETURN ||
                   next == BREAK || next == CONTINUE;
    if (!keyword || no_c_turns_) return false;
    took_c_turn_ = true;
    return true;
}

// A typedef, or an object-like macro whose body begins with a type.
bool Parser::is_type_name(std::string_view name) const {
    if (typedef_names_.find(name) != typedef_names_.end()) return true;
    std::string_view first = watch_->macros().first_body_word(name);
    if (first.empty()) return false;
    CWord word = c_word(first);
    return is_declaration_start(keyword_kind(first)) || word == CWord::base_type ||
           word == CWord::qualifier || word == CWord::tagged || word == CWord::type_of ||
           typedef_names_.find(first) != typedef_names_.end();
}

Parser::CSpecifiers Parser::named_type(const String& name) {
    CSpecifiers specifiers;
    specifiers.has_type = true;
    specifiers.parts = 1;
    specifiers.plain_type = name;
    return specifiers;
}

// c_macro_block = (BEGIN token* END [IDENT])+ [c_expression] [SEMICOLON]
// The subset reads `x { y + 1 } ;` as one expression, braces and all, so the braces after a
// name are read as it reads them, whatever they hold (statements, case labels, a bare
// expression): every name in them is a use. What follows, up to the SEMICOLON, belongs to
// the same statement (ARGBEGIN { ... } ARGEND;), unless the enclosing block ends first, a
// keyword begins the next statement (`} ARGEND` with no SEMICOLON), or the name after the
// braces heads braces of its own (FOO { ... } BAR { ... }), read the same way.
void Parser::parse_c_macro_block(Scope& scope) {
    for (;;) {
        match(BEGIN);
        scan_balanced_rest(BEGIN, END, scope);
        match(END);
        if (current_token() != IDENT) break;
        match(IDENT);
        record_use(scope, previous_lexeme());
        if (ends_statement_macro()) return;
        if (current_token() != BEGIN) break;
    }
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

// c_call_statement = LPAR arguments RPAR (SEMICOLON | END | ELSE | c_statement
//                    | c_expression SEMICOLON)
// What follows the call decides: a statement (list_for_each(p, head) { ... }) makes the call a
// statement-like macro, and so does the end of a block or an ELSE (SAY(a) }); an operator
// continues the expression (f(x)->n = 1;).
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
    if (next == END || next == ELSE) return;
    bool keyword = is_declaration_start(next) || (next >= BREAK && next <= RETURN);
    if (next == IDENT || next == BEGIN || keyword) return parse_statement(scope);
    // The last statement of a block may be a macro that brings its own SEMICOLON.
    if (next == END) return;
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

// c_for = FOR LPAR (c_local_declaration | c_expression (SEMICOLON | COLON c_expression RPAR
//         c_statement)) c_expression SEMICOLON c_expression RPAR c_statement
// In C a declaration in the first clause declares in a scope of the loop's own; its variables
// are never reported, since a cut there would have to keep the clause's SEMICOLON. C++ scans
// the clause, whose names are uses, and may be a range-for (for (auto& x : v)).
void Parser::parse_c_for_statement(Scope& outer) {
    match(FOR);
    match(LPAR);
    // A name that a name follows is a type (for (size_t i = 0; ...)).
    CSpecifiers specifiers;
    // A declaration here is a turn only C takes: a reading that fails is redone without it.
    bool reads_c = !cpp_mode() && !no_c_turns_;
    bool declares = reads_c && is_c_declaration_start();
    if (reads_c && !declares && current_token() == IDENT &&
        c_word(current_lexeme()) == CWord::none) {
        match(IDENT);
        specifiers = named_type(previous_lexeme());
        declares = current_token() == IDENT && c_word(current_lexeme()) == CWord::none;
        if (!declares) record_use(outer, String{specifiers.plain_type});
    }
    Scope& scope = declares ? Scope::open_child(outer) : outer;
    if (declares) {
        took_c_turn_ = true;
        parse_c_local_declaration(scope, specifiers);
        // A reader that knows no C takes the names declared here for uses beside the loop:
        // they stay uses there, quietly, so that nothing it keeps is cut.
        for (std::int32_t i = 0; i < scope.variables.size(); ++i) {
            Variable* variable = scope.variables.at(i);
            variable->parameter = true;
            outer.add_reference(variable->name);
            known_names_.emplace(variable->name.view());
        }
    } else {
        scan_c_expression(scope);
        if (current_token() == COLON) {
            match(COLON);
            scan_c_expression(scope);
            match(RPAR);
            return parse_statement(scope);
        }
        match(SEMICOLON);
    }
    scan_c_expression(scope);
    match(SEMICOLON);
    scan_c_expression(scope);
    match(RPAR);
    // A body that is no block may be a declaration (no C, but a reader that knows none puts
    // it beside the loop, where the code after the loop sees it): it is read there, and its
    // uses of the loop's names then keep whatever they name outside, which is safe.
    parse_statement(current_token() == BEGIN ? scope : outer);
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
