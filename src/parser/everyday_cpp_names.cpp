// Everyday C++ names: qualified names, template arguments read as token runs, operator
// names, and the specifiers C++ adds to C's.

#include "parser/everyday_cpp_words.h"
#include "parser/parser.h"

namespace cullsrc {

// cpp_specifier = (constexpr | virtual | friend | explicit | ...) | typename
//               | auto | decltype group
// Only in C++ input: a C program may name its variables so. Returns false, consuming
// nothing, for any other word.
bool Parser::parse_cpp_specifier(Scope& uses, CSpecifiers& specifiers) {
    if (!cpp_mode()) return false;
    switch (cpp_word(current_lexeme())) {
    case CppWord::specifier:
    case CppWord::type_name:
        match(IDENT);
        return true;
    case CppWord::deduced:
        if (specifiers.has_type) return false;
        match(IDENT);
        if (current_token() == LPAR) scan_group(uses);
        specifiers.has_type = true;
        specifiers.may_construct = true;
        return true;
    default:
        return false;
    }
}

// type_tail = (angle_group | DOUBLECOLON [template] IDENT)* [DOUBLECOLON]
//   (std::vector<int>, A<T>::type)
// After the name of a type; the names in it are uses. Returns true, with the "::" read, when a
// member's own name follows that has no type before it: A::~A, A::operator bool.
bool Parser::parse_cpp_type_tail(Scope& uses) {
    // In C a name and "<" is a comparison, and "::" alone begins nothing.
    if (!cpp_mode() && current_token() != DOUBLECOLON) return false;
    for (;;) {
        if (current_token() == LESS && cpp_mode()) {
            scan_cpp_angle_group(uses);
        } else if (current_token() == DOUBLECOLON) {
            match(DOUBLECOLON);
            if (current_token() == TILDE ||
                (current_token() == IDENT && cpp_word(current_lexeme()) == CppWord::operator_)) {
                cpp_syntax_ = true;
                return true;
            }
            if (current_token() == IDENT && cpp_word(current_lexeme()) == CppWord::template_) {
                match(IDENT);
            }
            // The subset's "::" stands anywhere in a run of tokens: what follows is read on.
            if (current_token() != IDENT) return false;
            cpp_syntax_ = true;  // a qualified name: the file is C++
            match(IDENT);
            uses.add_reference(previous_lexeme());
        } else {
            return false;
        }
    }
}

// angle_group = LESS token* GREATER, balanced on angles outside parentheses (a comparison
// inside stands in parentheses). Its names are uses.
void Parser::scan_cpp_angle_group(Scope& uses) {
    cpp_syntax_ = true;
    match(LESS);
    long long angles = 1;
    long long parens = 0;
    for (;;) {
        switch (current_token()) {
        case IDENT:
            match(IDENT);
            record_use(uses, previous_lexeme());
            continue;
        case LESS:
            if (parens == 0) ++angles;
            break;
        case GREATER:
            if (parens == 0 && --angles == 0) {
                match(GREATER);
                return;
            }
            break;
        case LPAR:
            ++parens;
            break;
        // A token that closes what the group did not open: the "<" was a comparison after
        // all. Its names are already uses; the caller reads on from here.
        case RPAR:
            if (--parens < 0) return;
            break;
        case SEMICOLON:
        case BEGIN:
        case END:
        case EOI:
            if (parens == 0) return;
            break;
        default:
            break;
        }
        match(current_token());
    }
}

// declarator_name = [operator_name] [angle_group] (DOUBLECOLON [TILDE] IDENT [operator_name]
//                   [angle_group])*
// After the first name of a declarator: A<T>::f, A::~A, operator==, f<int>. A qualified name
// or an operator makes the declarator a member, named by its last name.
void Parser::parse_cpp_declarator_name(CDeclarator& declarator) {
    // Before the file has shown C++, a qualified name at file scope still shows it (the
    // header that would have is the file's own); the subset's "a :: b" stands in parentheses.
    bool qualified = current_token() == DOUBLECOLON && declarator.place == CPlace::global &&
                     !declarator.nested;
    if (!cpp_mode() && !qualified && !names_cpp_operator(declarator)) return;
    for (;;) {
        if (names_cpp_operator(declarator)) {
            cpp_syntax_ = true;
            parse_cpp_operator_name();
            declarator.member = true;
        }
        if (current_token() == LESS) scan_cpp_angle_group(declarator.uses);
        if (current_token() != DOUBLECOLON) return;
        match(DOUBLECOLON);
        // The subset's "::" stands anywhere in a run of tokens: what follows is read on.
        if (current_token() != IDENT && current_token() != TILDE) return;
        cpp_syntax_ = true;
        declarator.member = true;
        if (current_token() == TILDE) match(TILDE);
        match(IDENT);
        declarator.name = previous_lexeme();
    }
}

// Whether the declarator's name just read is the word `operator` of an operator's name. In C
// it may name a variable or a function (int operator; int operator(int);).
bool Parser::names_cpp_operator(const CDeclarator& declarator) const {
    if (cpp_word(declarator.name.view()) != CppWord::operator_ ||
        previous_lexeme().view() != "operator") {
        return false;
    }
    if (cpp_mode()) return true;
    // What may follow a C declarator's name, and the subset's "::" and names.
    switch (current_token()) {
    case SEMICOLON:
    case COMMA:
    case LPAR:
    case LBRACKET:
    case ASSIGNMENT:
    case RPAR:
    case COLON:
    case DOUBLECOLON:
    case IDENT:
    case BEGIN:
    case EOI:
        return false;
    default:
        return true;
    }
}

// operator_name = LPAR RPAR | LBRACKET RBRACKET | token+   (up to the parameter list)
void Parser::parse_cpp_operator_name() {
    if (current_token() == LPAR) {
        match(LPAR);
        match(RPAR);
        return;
    }
    if (current_token() == LBRACKET) {
        match(LBRACKET);
        match(RBRACKET);
        return;
    }
    do {
        if (current_token() == SEMICOLON || current_token() == EOI || current_token() == BEGIN) {
            syntax_error(fixed_text::expected_statement);
        }
        match(current_token());
    } while (current_token() != LPAR);
}

}  // namespace cullsrc
