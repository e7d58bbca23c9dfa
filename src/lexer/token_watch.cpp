/*
 * Counts, from the tokens of everyday C passed to see one at a time with the kind after each, the
 * opened braces, the volatile words and the effects. Effects are calls, calls through a value,
 * assignments, increments and decrements, volatile words and uses of names in volatile_names_.
 * previous_ and the designator state carry from one call to the next, so every consumed token must
 * be seen, in order. An '=' that ends an initializer designator such as .x or [2] is not counted.
 */
#include "lexer/token_watch.h"

namespace cullsrc {

namespace {

// Assignments and the operators that change their operand.
bool changes_operand(TokenKind kind) {
    switch (kind) {
    case INCREMENT:
    case DECREMENT:
    case PLUSASSIGNMENT:
    case MINUSASSIGNMENT:
    case MULTASSIGNMENT:
    case DIVASSIGNMENT:
    case ANDASSIGNMENT:
    case ORASSIGNMENT:
        return true;
    default:
        return false;
    }
}

// Words that take parentheses without calling anything.
bool is_operator_word(std::string_view word) {
    // "volatile" is listed because it is already counted as a volatile word; "volatile(" would
    // otherwise count twice.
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
    // Called on every token so its state follows the stream: "{ .x = 1" goes may_start, after_dot,
    // member, and then the '=' returns true and is not counted.
    bool designator = designator_assignment(kind);
    if (kind == BEGIN) ++braces_;
    if (kind != STRING && kind != CHAR && lexeme == "volatile") {
        ++volatiles_;
        ++effects_;  // a volatile access written in place, as in a cast
    }
    if (kind == IDENT && next == LPAR && !is_operator_word(lexeme)) ++effects_;
    if ((kind == RPAR || kind == RBRACKET) && next == LPAR) ++effects_;  // a call through a value
    if (kind == IDENT && !volatile_names_.empty() && volatile_names_.count(std::string(lexeme))) {
        ++effects_;
    }
    if (changes_operand(kind)) ++effects_;
    // != reads as NEGATION ASSIGNMENT; ^=, <<= and >>= as XOR ASSIGNMENT, LESS LESSOREQUAL and
    // GREATER GREATEROREQUAL.
    if (kind == ASSIGNMENT && previous_ != NEGATION && !designator) ++effects_;
    // "a <<= 1" arrives as LESS then LESSOREQUAL, so the second token counts the assignment; a
    // plain "<=" after any other token does not.
    if ((kind == LESSOREQUAL && previous_ == LESS) ||
        (kind == GREATEROREQUAL && previous_ == GREATER)) {
        ++effects_;
    }
    previous_ = kind;
}

// designator = ("." IDENT | "[" ... "]")+ "=", right after "{" or ","
bool TokenWatch::designator_assignment(TokenKind kind) {
    switch (designator_) {
    case Designator::in_brackets:
        if (kind == LBRACKET) ++designator_depth_;
        // Nested brackets such as [a[1]] close the designator only at the outer ']'.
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
