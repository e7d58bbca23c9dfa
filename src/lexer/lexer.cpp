#include "lexer/lexer.h"

#include "support/fixed_texts.h"

#include <cstdio>
#include <string>
#include <utility>

namespace cullsrc {

Lexer::Lexer(Source& reader, LexerLimits limits, Language language)
    : reader_(reader),
      limits_(limits),
      language_(language),
      rules_(lexical_rules(language)),
      space_classes_(SPACE_CHAR | (rules_.gnu_text ? GNU_SPACE_CHAR : 0)),
      ident_start_classes_(IDENT_START_CHAR | (rules_.gnu_text ? GNU_IDENT_CHAR : 0)),
      ident_classes_(ident_start_classes_ | DIGIT_CHAR) {}

void Lexer::complete_line() {
    bool ended_by_byte = current_char_ != -1;
    if (ended_by_byte) {
        if (position_.line >= limits_.max_line) throw InputTooLarge{};
        ++position_.line;
        position_.column = 0;
    } else {
        if (position_.column >= limits_.max_column) throw InputTooLarge{};
        ++position_.column;
    }
    String line = reader_.take_line(ended_by_byte);
    // CR LF ends one line, as a text-mode stream gives it: the pair is one '\n' standing where
    // the CR stands, and the copy writes the pair back.
    LineEnd end = LineEnd::lf;
    if (current_char_ == '\r') end = reader_.fold_line_feed() ? LineEnd::crlf : LineEnd::cr;
    if (end == LineEnd::crlf) current_char_ = '\n';
    line_buffer_.add_line(std::move(line), end);
}

void Lexer::prime() {
    read_char();
    advance();
}

void Lexer::lexical_error(const char* message) const {
    char head[96];
    std::snprintf(head, sizeof head, fixed_text::lexical_error_head,
                  static_cast<int>(position_.line) + 1, static_cast<int>(position_.column) + 1);
    Position at = lexical_fault_place(message);
    throw Failure{std::string(head) + message + "\n", plain_lexical_message(message), at.line,
                  at.column};
}

// The fixed texts are compared by content: a literal may have another address in each file.
std::string Lexer::plain_lexical_message(std::string_view message) const {
    if (message == fixed_text::unexpected_character) {
        unsigned char c = static_cast<unsigned char>(current_char_);
        char shown[8];
        if (c > ' ' && c < 0x7f) {
            std::snprintf(shown, sizeof shown, "%c", c);
        } else {
            std::snprintf(shown, sizeof shown, "\\x%02X", c);
        }
        return std::string("unexpected character '") + shown + "'";
    }
    // Input that ends inside a token names the token, as a compiler does.
    if (message == fixed_text::unexpected_eof) {
        if (token_ == COMMENT) return "unterminated comment";
        if (token_ == STRING) return "missing terminating \" character";
        if (token_ == CHAR) return "missing terminating ' character";
    }
    return "unexpected end of input";
}

Position Lexer::lexical_fault_place(std::string_view message) const {
    bool open_token = token_ == COMMENT || token_ == STRING || token_ == CHAR;
    if (message == fixed_text::unexpected_eof && open_token) return token_position_;
    // Input that stops short is a fault after the last token, not past the end of the file.
    bool stops_short = message == fixed_text::unexpected_eof || message == fixed_text::unexpected_eoi;
    if (stops_short && consumed_end_.is_set()) return consumed_end_;
    if (message == fixed_text::unexpected_character) return char_position_;
    return position_;
}

std::string Lexer::found_spelling() const {
    if (token_ != IDENT && token_ != NUMBER) return token_spellings[token_];
    // Appended piece by piece: g++ 12 warns wrongly on "'" + text + "'" (-Wstringop-overflow).
    std::string_view text = lexeme_->view();
    std::string spelled;
    spelled.reserve(text.size() + 2);
    spelled += '\'';
    spelled.append(text);
    spelled += '\'';
    return spelled;
}

void Lexer::expected_failure(std::string text, std::string_view expected, bool closes) const {
    std::string message = "expected " + std::string(expected);
    message += token_ == EOI ? " at end of input" : " before " + found_spelling();
    bool after_previous = closes || token_ == EOI;
    Position at = after_previous && consumed_end_.is_set() ? consumed_end_ : token_position_;
    throw Failure{std::move(text), std::move(message), at.line, at.column};
}

void Lexer::unexpected_token(TokenKind kind) const {
    char head[96];
    std::snprintf(head, sizeof head, fixed_text::lexical_error_head,
                  static_cast<int>(position_.line) + 1, static_cast<int>(position_.column) + 1);
    std::string text = std::string(".. expected ") + token_names[kind] + ", found " +
                       token_names[token_] + "\n" + head + fixed_text::unexpected_token + "\n";
    expected_failure(std::move(text), token_spellings[kind], closes_or_separates(kind));
}

void Lexer::match(TokenKind kind) {
    if (kind != token_) unexpected_token(kind);
    std::swap(consumed_lexeme_, lexeme_);
    // The end of input is no token: faults found past it are placed after the last real one.
    if (kind != EOI) consumed_end_ = token_end_;
    consumed_start_ = token_position_;
    consumed_kind_ = kind;
    consumed_branch_ = token_branch_;
    lexeme_->clear();
    advance();
    if (observer_ != nullptr) observer_->consumed(kind, consumed_lexeme_->view(), token_);
}

void Lexer::advance() {
    do {
        scan();
        if (token_ != COMMENT && token_ != DIRECTIVE && token_ != EOI) code_line_ = char_position_.line;
    } while (skip_[token_]);
    token_end_ = char_position_;
    if (!branches_.empty()) {
        token_branch_ = {branches_.back().group, branches_.back().serial};
    } else if (token_branch_.group != 0) {
        token_branch_ = {};
    }
}

}  // namespace cullsrc
