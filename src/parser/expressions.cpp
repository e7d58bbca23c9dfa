// Expressions are not parsed but scanned as token runs: four nesting counters decide where an
// expression ends, and every identifier in it is recorded as a use of a name.

#include "parser/everyday_words.h"
#include "parser/parser.h"

namespace cullsrc {

// expression = token*, up to a SEMICOLON or COMMA outside every nesting, or a closing token
// that closes nothing opened inside it. The ending token is left current.
void Parser::scan_expression(Scope& scope) {
    long long paren_depth = 0;
    long long bracket_depth = 0;
    long long brace_depth = 0;
    long long conditional_depth = 0;
    for (;;) {
        switch (current_token()) {
        case IDENT:
            // A member, a tag or a type word names no variable in C, but a reading that
            // knows no C takes it for a use: it stays one, keeping more, and warns of nothing.
            if (language() == Language::everyday && !names_something(previous_token()) &&
                known_names_.find(current_lexeme()) == known_names_.end()) {
                known_names_.emplace(current_lexeme());
            }
            match(IDENT);
            record_use(scope, previous_lexeme());  // a fresh copy, moved into its list
            continue;
        case SEMICOLON:
        case COMMA:
            if (paren_depth == 0 && bracket_depth == 0 && brace_depth == 0 &&
                conditional_depth == 0) {
                return;
            }
            break;
        case LPAR:
            ++paren_depth;
            break;
        case LBRACKET:
            ++bracket_depth;
            break;
        case BEGIN:
            ++brace_depth;
            break;
        case QUESTION:
            ++conditional_depth;
            break;
        case RPAR:
            if (--paren_depth < 0) return;
            break;
        case RBRACKET:
            if (--bracket_depth < 0) return;
            break;
        case END:
            if (--brace_depth < 0) return;
            break;
        case COLON:
            // In everyday C a colon inside brackets that no `?` opened is a label, a
            // _Generic association or an old designator (`({ L: 0; })`, `{a: 0}`).
            if (conditional_depth == 0 && language() == Language::everyday &&
                (paren_depth > 0 || bracket_depth > 0 || brace_depth > 0)) {
                break;
            }
            if (--conditional_depth < 0) return;
            break;
        default:
            break;
        }
        match(current_token());
    }
}

// Everyday C: whether the current name, after a token of kind `before`, may name a variable
// or a function. A member after `.` or `->`, a tag after `struct` or `enum`, a type word in
// a cast or sizeof, and the operators spelled as words never do.
bool Parser::names_something(TokenKind before) const {
    if (before == DOT || before == DEREFERENCE || before == STRUCT || before == ENUM) return false;
    switch (c_word(current_lexeme())) {
    case CWord::base_type:
    case CWord::qualifier:
    case CWord::tagged:
    case CWord::operator_word:
        return false;
    default:
        return true;
    }
}

// An identifier followed by LPAR is a call, any other a reference.
void Parser::record_use(Scope& scope, String&& name) {
    if (current_token() == LPAR) {
        scope.add_call(std::move(name));
    } else {
        scope.add_reference(std::move(name));
    }
}

// arguments = [expression ((COMMA | SEMICOLON) expression)*]   (the closing RPAR is left
// current; a SEMICOLON only in everyday C, where a macro's argument may hold statements:
// TWICE(n++;))
void Parser::parse_arguments(Scope& scope) {
    if (current_token() == RPAR) return;
    for (;;) {
        scan_expression(scope);
        switch (current_token()) {
        case COMMA:
            match(COMMA);
            break;
        case SEMICOLON:
            if (language() != Language::everyday) syntax_error(fixed_text::expected_comma_rpar);
            match(SEMICOLON);
            break;
        case RPAR:
            return;
        default:
            syntax_error(fixed_text::expected_comma_rpar);
        }
    }
}

}  // namespace cullsrc
