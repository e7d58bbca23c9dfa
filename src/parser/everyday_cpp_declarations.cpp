// Everyday C++ at file and namespace scope: namespaces, using declarations and directives,
// template headers and attribute lists. A namespace's declarations belong to the global
// scope: names are resolved by their last component, so qualifying them changes nothing.

#include "parser/everyday_cpp_words.h"
#include "parser/parser.h"
#include "support/stack_room.h"

namespace cullsrc {

// cpp_external_declaration = namespace | using | template | linkage
//                          | attributes c_external_declaration
// Returns false, consuming nothing, when the current token begins none of them.
bool Parser::parse_cpp_external_declaration(Scope& scope) {
    if (current_token() == EXTERN) {
        parse_cpp_linkage(scope);
        return true;
    }
    if (current_token() == LBRACKET) {
        if (!cpp_declaration_start_.is_set()) cpp_declaration_start_ = token_start();
        parse_cpp_attributes(scope);
        if (!parse_cpp_external_declaration(scope)) parse_c_external_declaration(scope);
        return true;
    }
    if (current_token() != IDENT) return false;
    switch (cpp_word(current_lexeme())) {
    case CppWord::name_space:
        parse_cpp_namespace(scope);
        return true;
    case CppWord::using_:
        parse_cpp_using(scope);
        return true;
    case CppWord::template_:
        parse_cpp_template(scope);
        return true;
    default:
        return false;
    }
}

// linkage = EXTERN STRING (BEGIN declaration_sequence END | cpp_external_declaration
//                          | c_external_declaration)
//         | EXTERN c_external_declaration
// extern "C" names a language, not a storage class: the declaration after it, or each one in
// its braces, is read as it would be alone, and a cut of the one after it takes the linkage.
void Parser::parse_cpp_linkage(Scope& scope) {
    Position start = cpp_declaration_start_.is_set() ? cpp_declaration_start_ : token_start();
    match(EXTERN);
    cpp_declaration_start_ = start;
    if (current_token() != STRING) {
        extern_read_ = true;
        return parse_c_external_declaration(scope);
    }
    cpp_syntax_ = true;
    match(STRING);
    if (current_token() == BEGIN) {
        cpp_declaration_start_ = {};
        open_declaration_block();
        match(BEGIN);
        with_stack_room([&] { parse_cpp_declaration_sequence(scope); });
        close_declaration_block();
        match(END);
        return;
    }
    with_stack_room([&] {
        if (!parse_cpp_external_declaration(scope)) {
            extern_read_ = true;
            parse_c_external_declaration(scope);
        }
    });
}

// namespace = namespace [IDENT (DOUBLECOLON IDENT)*] BEGIN declaration_sequence END
//           | namespace IDENT ASSIGNMENT token* SEMICOLON   (an alias: its names are uses)
void Parser::parse_cpp_namespace(Scope& scope) {
    cpp_syntax_ = true;
    cpp_declaration_start_ = {};
    match(IDENT);
    while (current_token() == IDENT || current_token() == DOUBLECOLON || current_token() == INLINE) {
        match(current_token());
    }
    if (current_token() == ASSIGNMENT) return parse_cpp_skip_to_semicolon(scope);
    open_declaration_block();
    match(BEGIN);
    with_stack_room([&] { parse_cpp_declaration_sequence(scope); });
    close_declaration_block();
    match(END);
}

// declaration_sequence = (SEMICOLON | cpp_external_declaration | c_external_declaration)*
// Leaves the closing END current.
void Parser::parse_cpp_declaration_sequence(Scope& scope) {
    while (current_token() != END) {
        if (current_token() == SEMICOLON) {
            match(SEMICOLON);
        } else if (!parse_cpp_external_declaration(scope)) {
            if (current_token() != IDENT && !is_declaration_start(current_token())) {
                syntax_error(fixed_text::expected_in_translation_unit);
            }
            parse_c_external_declaration(scope);
        }
    }
}

// using = using token* SEMICOLON   (using namespace std; using std::cout; using T = ...;)
// Every name in it is a use; an alias also names a type from then on.
void Parser::parse_cpp_using(Scope& scope) {
    cpp_syntax_ = true;
    cpp_declaration_start_ = {};
    match(IDENT);
    if (current_token() == IDENT && cpp_word(current_lexeme()) == CppWord::none) {
        std::string alias(current_lexeme());
        match(IDENT);
        if (current_token() == ASSIGNMENT) typedef_names_.insert(std::move(alias));
        record_use(scope, previous_lexeme());
    }
    parse_cpp_skip_to_semicolon(scope);
}

// template = template [LESS token* GREATER] (cpp_external_declaration | c_external_declaration)
// The declaration that follows starts at the template keyword, so that its cut takes the
// header with it. Names in the header are uses (default arguments, constraints).
void Parser::parse_cpp_template(Scope& scope) {
    cpp_syntax_ = true;
    if (!cpp_declaration_start_.is_set()) cpp_declaration_start_ = token_start();
    match(IDENT);
    if (current_token() == LESS) scan_cpp_angle_group(scope);
    with_stack_room([&] {
        if (!parse_cpp_external_declaration(scope)) parse_c_external_declaration(scope);
    });
}

// attributes = (LBRACKET LBRACKET token* RBRACKET RBRACKET)+   (their names are uses)
void Parser::parse_cpp_attributes(Scope& uses) {
    cpp_syntax_ = true;
    while (current_token() == LBRACKET) {
        match(LBRACKET);
        for (long long depth = 1; depth > 0;) {
            switch (current_token()) {
            case IDENT:
                match(IDENT);
                record_use(uses, previous_lexeme());
                continue;
            case LBRACKET:
                ++depth;
                break;
            case RBRACKET:
                --depth;
                break;
            default:
                break;
            }
            match(current_token());
        }
    }
}

bool Parser::cpp_mode() const { return cpp_syntax_ || (watch_ && watch_->cpp_headers()); }

// A C++ variable of a type that may construct or destroy something runs code where it is
// declared: reported, but kept like an effectful initializer. Decided at the end, when the
// whole input has shown whether it is C++.
void Parser::finish_cpp() {
    if (!cpp_mode()) return;
    for (Variable* variable : cpp_constructed_) {
        if (variable->detail != nullptr) variable->detail->initializer_has_effect = true;
    }
}

}  // namespace cullsrc
