/*
 * Reads #define and #undef directives into a table of what is known about each macro, and
 * evaluates #if conditions against that table with a small recursive-descent parser. Every result
 * is three-valued: a known integer, or std::nullopt for unknown. An unknown operand only makes
 * unknown what it can change, while a construct the parser does not handle fails the whole
 * condition. A name missing from this table is looked up in the outer table, if there is one. An
 * entry marked unknown stops that search.
 */
#include "lexer/macro_values.h"

#include <cctype>

namespace cullsrc {

namespace {

// Only space and tab count as blanks here; directive text reaches this code as one line.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool starts_name(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool continues_name(char c) { return starts_name(c) || (c >= '0' && c <= '9'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Empty unless the text starts with a letter or '_'; for "define N 4" it gives "define".
std::string_view leading_name(std::string_view text) {
    std::size_t end = 0;
    if (text.empty() || !starts_name(text[0])) return {};
    while (end < text.size() && continues_name(text[end])) ++end;
    return text.substr(0, end);
}

// A non-digit gets 99, which is at least every base, so it rejects the constant.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// A decimal, octal or hexadecimal constant with an `l` suffix at most. An unsigned one is
// left unknown: the preprocessor's unsigned arithmetic compares differently.
std::optional<std::int64_t> plain_constant(std::string_view text) {
    while (!text.empty() && (text.back() == 'l' || text.back() == 'L')) text.remove_suffix(1);
    // "0x1F" is read in base 16 from "1F", and "017" in base 8 from "17", giving 15. A lone "0"
    // stays decimal. "0x" alone fails: its 'x' is no octal digit.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    // Only suffix letters were left, as in "L".
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        int digit = digit_value(c);
        if (digit >= base) return std::nullopt;
        // A constant too large for int64_t becomes unknown rather than wrapping around.
        if (__builtin_mul_overflow(value, base, &value) ||
            __builtin_add_overflow(value, digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace

// Strips balanced outer parentheses, then at most one minus sign, so "(-12)" gives -12. Anything
// else that is not a plain constant, such as "-(12)", is unknown.
std::optional<std::int64_t> integer_constant(std::string_view text) {
    text = trimmed(text);
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = trimmed(text.substr(1, text.size() - 2));
    }
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text = trimmed(text.substr(1));
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return std::nullopt;
    std::optional<std::int64_t> value = plain_constant(text);
    // Cannot overflow: plain_constant only yields values from 0 to the int64_t maximum.
    if (value && negative) *value = -*value;
    return value;
}

// condition = logical_or, over the tokens of the directive's text. A construct it does not
// know (a string, a call, a bit operator) leaves the whole condition unknown; an unknown
// operand leaves unknown what it may change.
class MacroValues::Evaluation {
public:
    // Reads the first token, so each rule can start by looking at token_.
    Evaluation(const MacroValues& values, std::string_view text) : values_(values), text_(text) {
        next();
    }

    std::optional<std::int64_t> result() {
        Value value = logical_or();
        // Text left over, as the "2" in "1 2", or a token no rule takes, such as "<<", makes the
        // whole condition unknown.
        if (failed_ || !token_.empty()) return std::nullopt;
        return value;
    }

private:
    using Value = std::optional<std::int64_t>;

    // logical_or = logical_and ("||" logical_and)*
    Value logical_or() {
        Value left = logical_and();
        while (accept("||")) {
            Value right = logical_and();
            // OR stays decided when one side is known true: unknown || 1 gives 1, but unknown || 0
            // stays unknown.
            bool either = (left && *left != 0) || (right && *right != 0);
            left = either ? Value{1} : left && right ? Value{0} : std::nullopt;
        }
        return left;
    }

    // logical_and = comparison ("&&" comparison)*
    Value logical_and() {
        Value left = comparison();
        while (accept("&&")) {
            Value right = comparison();
            // Likewise, one known false side decides AND: unknown && 0 gives 0.
            bool either_false = (left && *left == 0) || (right && *right == 0);
            left = either_false ? Value{0} : left && right ? Value{1} : std::nullopt;
        }
        return left;
    }

    // comparison = additive (("==" | "!=" | "<" | ">" | "<=" | ">=") additive)*
    Value comparison() {
        Value left = additive();
        for (;;) {
            std::string_view op = token_;
            if (op != "==" && op != "!=" && op != "<" && op != ">" && op != "<=" && op != ">=") {
                return left;
            }
            next();
            Value right = additive();
            // An unknown side still consumes the rest of the chain, so the token position stays
            // right.
            if (!left || !right) {
                left = std::nullopt;
                continue;
            }
            bool holds = op == "==" ? *left == *right
                       : op == "!=" ? *left != *right
                       : op == "<"  ? *left < *right
                       : op == ">"  ? *left > *right
                       : op == "<=" ? *left <= *right
                                    : *left >= *right;
            // Chained comparisons compare the earlier 0 or 1, as C does: 3 > 2 > 1 becomes 1 > 1,
            // which is 0.
            left = holds ? 1 : 0;
        }
    }

    // additive = unary (("+" | "-") unary)*
    Value additive() {
        Value left = unary();
        for (;;) {
            bool plus = token_ == "+";
            if (!plus && token_ != "-") return left;
            next();
            Value right = unary();
            std::int64_t sum = 0;
            // An unknown side or an overflowing sum makes the result unknown.
            if (!left || !right ||
                (plus ? __builtin_add_overflow(*left, *right, &sum)
                      : __builtin_sub_overflow(*left, *right, &sum))) {
                left = std::nullopt;
            } else {
                left = sum;
            }
        }
    }

    // unary = ("!" | "-" | "+") unary | primary
    Value unary() {
        // Nesting deeper than any condition a person writes is left unknown, within the stack.
        if (++depth_ > max_depth) return fail();
        // Every parenthesised group passes back through unary, so depth_ limits both
        // unary-operator runs and parenthesis nesting.
        Value value = signed_unary();
        --depth_;
        return value;
    }

    Value signed_unary() {
        if (accept("!")) {
            Value operand = unary();
            return operand ? Value{*operand == 0 ? 1 : 0} : std::nullopt;
        }
        if (accept("-")) {
            Value operand = unary();
            std::int64_t negated = 0;
            // Negating the int64_t minimum overflows, so the result is unknown.
            if (!operand || __builtin_sub_overflow(std::int64_t{0}, *operand, &negated)) {
                return std::nullopt;
            }
            return negated;
        }
        if (accept("+")) return unary();
        return primary();
    }

    // primary = "(" logical_or ")" | "defined" ("(" NAME ")" | NAME) | NAME | NUMBER
    Value primary() {
        if (accept("(")) {
            Value inner = logical_or();
            // A missing ")" keeps the inner value, but failed_ makes result() discard it.
            if (!accept(")")) failed_ = true;
            return inner;
        }
        if (accept("defined")) {
            bool parenthesised = accept("(");
            std::string_view name = token_;
            if (!starts_name(name.empty() ? ' ' : name[0])) return fail();
            next();
            if (parenthesised && !accept(")")) return fail();
            // Three-valued: a name this table does not decide gives unknown, not 0.
            std::optional<bool> defined = values_.defined(name);
            return defined ? Value{*defined ? 1 : 0} : std::nullopt;
        }
        std::string_view word = token_;
        if (word.empty()) return fail();
        next();
        if (starts_name(word[0])) {
            // A name followed by "(" is taken as a function-like macro call, which this evaluator
            // cannot expand.
            if (token_ == "(") return fail();  // a function-like macro's call
            const Known* known = values_.lookup(word);
            // A name not in the table is unknown. A name known to be undefined counts as 0, as the
            // preprocessor treats it. A name defined without a plain integer value gives its empty
            // value, which is unknown.
            if (known == nullptr) return std::nullopt;
            if (!known->defined) return 0;
            return known->value;
        }
        if (word[0] >= '0' && word[0] <= '9') {
            Value value = integer_constant(word);
            return value ? value : fail();
        }
        return fail();
    }

    Value fail() {
        failed_ = true;
        return std::nullopt;
    }

    bool accept(std::string_view spelling) {
        if (token_ != spelling) return false;
        next();
        return true;
    }

    // The next token: a name, a number with what sticks to it, or a punctuator of one or
    // two characters.
    void next() {
        while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
        // Digits continue names too, so "10L" and "0x1F" each come out as one token for
        // integer_constant.
        std::size_t from = pos_;
        if (pos_ >= text_.size()) {
            token_ = {};
            return;
        }
        char c = text_[pos_];
        if (continues_name(c)) {
            while (pos_ < text_.size() && continues_name(text_[pos_])) ++pos_;
        } else {
            // Two-character operators win over their first character. "<<" and ">>" are cut as
            // tokens, but no rule accepts them.
            constexpr std::string_view pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
            ++pos_;
            for (std::string_view pair : pairs) {
                if (text_.substr(from, 2) == pair) pos_ = from + 2;
            }
        }
        token_ = text_.substr(from, pos_ - from);
    }

    // A condition nested deeper than this fails.
    static constexpr int max_depth = 200;

    const MacroValues& values_;
    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string_view token_;
    bool failed_ = false;
};

// Only #define and #undef change anything. "define N 4" records N as defined with value 4. "undef
// N" records N as not defined.
void MacroValues::read_directive(std::string_view text, bool certain) {
    text = trimmed(text);
    std::string_view word = leading_name(text);
    if (word != "define" && word != "undef") return;
    std::string_view rest = trimmed(text.substr(word.size()));
    std::string_view name = leading_name(rest);
    if (name.empty()) return;
    // In a scope with an outer table, an unknown marker is stored so the outer entry is hidden. At
    // the outermost level, dropping the entry has the same effect.
    if (!certain) {
        // A build may or may not have read it: from here on, the name is unknown.
        if (outer_ != nullptr) {
            // The third field is the unknown mark that lookup checks.
            known_.insert_or_assign(std::string(name), Known{false, std::nullopt, true});
        } else if (auto found = known_.find(name); found != known_.end()) {
            known_.erase(found);
        }
        return;
    }
    Known known{word == "define", std::nullopt};
    std::string_view body = rest.substr(name.size());
    // Only a "(" right after the name makes a function-like macro, whose value stays unknown.
    // "define N (4)" has a blank before the parenthesis, so it gets the value 4.
    if (known.defined && !(body.size() > 0 && body[0] == '(')) known.value = integer_constant(body);
    known_.insert_or_assign(std::string(name), known);
}

std::optional<std::int64_t> MacroValues::evaluate(std::string_view condition) const {
    return Evaluation(*this, condition).result();
}

std::optional<bool> MacroValues::defined(std::string_view name) const {
    // The name is trimmed and cut at its first non-name character, so " N)" looks up N.
    const Known* known = lookup(leading_name(trimmed(name)));
    if (known == nullptr) return std::nullopt;
    return known->defined;
}

const MacroValues::Known* MacroValues::lookup(std::string_view name) const {
    auto found = known_.find(name);
    if (found == known_.end()) return outer_ != nullptr ? outer_->lookup(name) : nullptr;
    // An unknown entry gives null without consulting outer_; this is how read_directive hides an
    // outer definition.
    return found->second.unknown ? nullptr : &found->second;
}

}  // namespace cullsrc
