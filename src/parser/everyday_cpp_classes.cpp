// Everyday C++ classes: heads with bases, bodies read as token runs whose every name is a use
// (nothing inside a class is cut), the tails of member functions and their out-of-line
// definitions, which stay whatever names them.

#include "parser/everyday_cpp_words.h"
#include "parser/parser.h"

namespace cullsrc {

// class_head = [CLASS | STRUCT] [IDENT type_tail] [final] [base_clause]
// Entered after the tag keyword (enum class, struct S<T>, class A final : public B).
void Parser::parse_cpp_class_head(Scope& uses) {
    if (current_token() == CLASS || current_token() == STRUCT) {
        cpp_syntax_ = true;
        match(current_token());
    }
    if (current_token() == IDENT && cpp_word(current_lexeme()) == CppWord::none) {
        match(IDENT);
        parse_cpp_type_tail(uses);
        if (cpp_mode() && current_token() == IDENT && current_lexeme() == "final") match(IDENT);
    }
    if (current_token() == COLON) parse_cpp_base_clause(uses);
}

// base_clause = COLON token*   (up to the body or the SEMICOLON; its names are uses)
void Parser::parse_cpp_base_clause(Scope& uses) {
    cpp_syntax_ = true;
    match(COLON);
    while (current_token() != BEGIN && current_token() != SEMICOLON) {
        if (current_token() == LESS) {
            scan_cpp_angle_group(uses);
        } else if (current_token() == IDENT) {
            match(IDENT);
            uses.add_reference(previous_lexeme());
        } else {
            match(current_token());
        }
    }
}

// class_body = BEGIN token* END, balanced. Every name in it is a use: members, their
// initialisers and the bodies of the functions defined inside.
void Parser::scan_cpp_class_body(Scope& uses) {
    match(BEGIN);
    for (long long depth = 1;;) {
        switch (current_token()) {
        case IDENT:
            match(IDENT);
            record_use(uses, previous_lexeme());
            continue;
        case BEGIN:
            ++depth;
            break;
        case END:
            if (--depth == 0) {
                match(END);
                return;
            }
            break;
        default:
            break;
        }
        match(current_token());
    }
}

// function_tail = (CONST | AND | LOGICALAND | IDENT group? | DEREFERENCE c_specifiers
//                 c_pointer | ASSIGNMENT IDENT)* [member_initializers]
// After a function declarator in C++: cv and ref qualifiers, noexcept, override, final, a
// trailing return type, = default, = delete, a constructor's member initialisers.
void Parser::parse_cpp_function_tail(Scope& uses) {
    for (;;) {
        switch (current_token()) {
        case CONST:
        case AND:
        case LOGICALAND:
            match(current_token());
            break;
        case IDENT: {
            std::string_view word = current_lexeme();
            if (word != "noexcept" && word != "override" && word != "final" && word != "throw") {
                return;
            }
            match(IDENT);
            if (current_token() == LPAR) scan_group(uses);
            break;
        }
        case DEREFERENCE: {
            match(DEREFERENCE);
            CSpecifiers specifiers;
            parse_c_specifiers(uses, specifiers);
            parse_c_pointer(uses);
            break;
        }
        case ASSIGNMENT:
            match(ASSIGNMENT);
            if (current_token() != IDENT && current_token() != NUMBER) {
                syntax_error(fixed_text::expected_statement);
            }
            match(current_token());
            return;
        case COLON:
            return parse_cpp_member_initializers(uses);
        default:
            return;
        }
    }
}

// member_initializers = COLON token* (up to the function body; the names are uses)
// An initialiser is a name, maybe qualified or with template arguments, and a parenthesised or
// braced list; the body is the first brace that follows no name.
void Parser::parse_cpp_member_initializers(Scope& uses) {
    match(COLON);
    bool after_name = false;
    for (;;) {
        switch (current_token()) {
        case IDENT:
            match(IDENT);
            uses.add_reference(previous_lexeme());
            after_name = true;
            continue;
        case LESS:
            scan_cpp_angle_group(uses);
            continue;
        case LPAR:
            scan_group(uses);
            after_name = false;
            continue;
        case BEGIN:
            if (!after_name) return;
            scan_cpp_class_body(uses);
            after_name = false;
            continue;
        case SEMICOLON:
        case EOI:
            syntax_error(fixed_text::expected_begin_semicolon);
        default:
            match(current_token());
            after_name = false;
            continue;
        }
    }
}

// A member function defined out of line (A::f), or an operator, is called in ways a name
// search cannot follow: a call from the file scope keeps it and every overload of its name.
void Parser::keep_cpp_member(Scope& scope, const CDeclarator& declarator) {
    if (declarator.member) scope.add_call(declarator.name);
}

// See finish_cpp.
void Parser::note_cpp_construction(Scope& scope, const CSpecifiers& specifiers) {
    if (!specifiers.may_construct && specifiers.plain_type.length() == 0) return;
    if (scope.variables.size() == 0) return;
    cpp_constructed_.push_back(scope.variables.at(scope.variables.size() - 1));
}

}  // namespace cullsrc
