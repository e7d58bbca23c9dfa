#include "watch/token_watch.h"

#include "watch/macro_uses.h"

namespace cullsrc {

namespace {

// Assignments and the operators that change their operand.
bool changes_operand(TokenKind kind) {
    return kind == INCREMENT || kind == DECREMENT ||
           (kind != ASSIGNMENT && is_assignment_operator(kind));
}

// Words that take parentheses without calling anything.
bool is_operator_word(std::string_view word) {
    constexpr std::string_view words[] = {"sizeof",   "_Alignof",   "alignof",     "__alignof__",
                                          "typeof",   "__typeof__", "__typeof",    "offsetof",
                                          "_Generic", "volatile",   "__attribute__"};
    for (std::string_view known : words) {
        if (known == word) return true;
    }
    return false;
}

}  // namespace

void TokenWatch::see(TokenKind kind, std::string_view lexeme, TokenKind next) {
    // The designator's state machine changes nothing until a "{" or "," starts one.
    bool designator = (designator_ != Designator::none || kind == BEGIN || kind == COMMA) &&
                      designator_assignment(kind);
    switch (kind) {
    case IDENT:
        // Only a word can be spelled "volatile": no keyword of the language is.
        if (lexeme == "volatile") {
            ++volatiles_;
            ++effects_;  // a volatile access written in place, as in a cast
        }
        if (next == LPAR && !is_operator_word(lexeme)) ++effects_;
        if (!volatile_names_.empty() && volatile_names_.count(std::string(lexeme))) ++effects_;
        if (macros_.may_have_effect(lexeme)) ++effects_;  // a macro that expands to one
        break;
    case BEGIN:
        ++braces_;
        break;
    case RPAR:
    case RBRACKET:
        if (next == LPAR) ++effects_;  // a call through a value
        break;
    // != reads as NEGATION ASSIGNMENT; ^=, <<= and >>= as XOR ASSIGNMENT, LESS LESSOREQUAL and
    // GREATER GREATEROREQUAL.
    case ASSIGNMENT:
        if (previous_ != NEGATION && !designator) ++effects_;
        break;
    case LESSOREQUAL:
        if (previous_ == LESS) ++effects_;
        break;
    case GREATEROREQUAL:
        if (previous_ == GREATER) ++effects_;
        break;
    default:
        if (changes_operand(kind)) ++effects_;
        break;
    }
    previous_ = kind;
}

// designator = ("." IDENT | "[" ... "]")+ "=", right after "{" or ","
bool TokenWatch::designator_assignment(TokenKind kind) {
    switch (designator_) {
    case Designator::in_brackets:
        if (kind == LBRACKET) ++designator_depth_;
        if (kind == RBRACKET && --designator_depth_ == 0) designator_ = Designator::member;
        return false;
    case Designator::after_dot:
        designator_ = kind == IDENT ? Designator::member : Designator::none;
        return false;
    case Designator::may_start:
    case Designator::member:
        if (kind == DOT) {
            designator_ = Designator::after_dot;
            return false;
        }
        if (kind == LBRACKET) {
            designator_ = Designator::in_brackets;
            designator_depth_ = 1;
            return false;
        }
        if (kind == ASSIGNMENT && designator_ == Designator::member) {
            designator_ = Designator::none;
            return true;
        }
        break;
    case Designator::none:
        break;
    }
    designator_ = kind == BEGIN || kind == COMMA ? Designator::may_start : Designator::none;
    return false;
}

}  // namespace cullsrc
