#pragma once
// The preprocessing tokens of a directive's text, as the #define readers cut them: names,
// numbers, literals, `#`, `##`, `(` and any other byte.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace cullsrc::pp {

inline bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
inline bool is_digit_char(char c) { return c >= '0' && c <= '9'; }
inline bool is_name_char(char c) { return is_name_start(c) || is_digit_char(c); }
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// One preprocessing token of a macro body.
struct PpToken {
    enum Kind { name, number, literal, hash, paste, open, other } kind;
    std::string_view text;
};

// A cursor over a directive's text that cuts it into preprocessing tokens.
class PpReader {
public:
    explicit PpReader(std::string_view text) : text_(text) {}

    void skip_blanks() {
        while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    }
    bool at_end() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool take(std::string_view what) {
        if (text_.substr(pos_, what.size()) != what) return false;
        pos_ += what.size();
        return true;
    }
    std::string_view take_name() {
        std::size_t from = pos_;
        if (pos_ < text_.size() && is_name_start(text_[pos_])) {
            while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
        }
        return text_.substr(from, pos_ - from);
    }

    // token = name | pp_number | literal | "##" | "#" | "(" | any other byte
    PpToken next() {
        std::size_t from = pos_;
        char c = text_[pos_];
        if (is_name_start(c)) {
            std::string_view word = take_name();
            // An encoding prefix glued to a literal belongs to the literal.
            bool prefix = word == "L" || word == "u" || word == "U" || word == "u8";
            if (prefix && (peek() == '"' || peek() == '\'')) return literal(from);
            return {PpToken::name, word};
        }
        if (is_digit_char(c) || (c == '.' && pos_ + 1 < text_.size() &&
                                 is_digit_char(text_[pos_ + 1]))) {
            return number(from);
        }
        if (c == '"' || c == '\'') return literal(from);
        if (take("##")) return {PpToken::paste, text_.substr(from, 2)};
        ++pos_;
        PpToken::Kind kind = c == '#' ? PpToken::hash : c == '(' ? PpToken::open : PpToken::other;
        return {kind, text_.substr(from, 1)};
    }

private:
    // pp_number = digit (name_char | "." | [eEpP] [+-])*
    PpToken number(std::size_t from) {
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if ((c == '+' || c == '-') &&
                (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E' || text_[pos_ - 1] == 'p' ||
                 text_[pos_ - 1] == 'P')) {
                ++pos_;
            } else if (is_name_char(c) || c == '.') {
                ++pos_;
            } else {
                break;
            }
        }
        return {PpToken::number, text_.substr(from, pos_ - from)};
    }

    // A literal ends at its closing quote or, unterminated, at the end of the directive.
    PpToken literal(std::size_t from) {
        char quote = text_[pos_++];
        while (pos_ < text_.size() && text_[pos_] != quote) {
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        }
        pos_ = std::min(pos_ + 1, text_.size());
        return {PpToken::literal, text_.substr(from, pos_ - from)};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace cullsrc::pp
