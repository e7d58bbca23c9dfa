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
    bool crlf = current_char_ == '\r' && reader_.fold_line_feed();
    if (crlf) current_char_ = '\n';
    line_buffer_.add_line(std::move(line), crlf);
}

void Lexer::prime() {
    read_char();
    advance();
}

void Lexer::lexical_error(const char* message) const {
    char head[96];
    std::snprintf(head, sizeof head, fixed_text::lexical_error_head,
                  static_cast<int>(position_.line) + 1, static_cast<int>(position_.column) + 1);
    throw Failure{std::string(head) + message + "\n", message, position_.line, position_.column, {}};
}

void Lexer::unexpected_token(TokenKind kind) const {
    std::string expected =
        std::string("expected ") + token_names[kind] + ", found " + token_names[token_];
    try {
        lexical_error(fixed_text::unexpected_token);
    } catch (Failure& failure) {
        failure.text.insert(0, ".. " + expected + "\n");
        failure.detail = std::move(expected);
        throw;
    }
}

void Lexer::match(TokenKind kind) {
    if (kind != token_) unexpected_token(kind);
    std::swap(consumed_lexeme_, lexeme_);
    consumed_end_ = token_end_;
    consumed_start_ = token_position_;
    consumed_kind_ = kind;
    lexeme_->clear();
    advance();
    if (observer_ != nullptr) observer_->consumed(kind, consumed_lexeme_->view(), token_);
}

void Lexer::advance() {
    do {
        scan();
        if (token_ != COMMENT && token_ != DIRECTIVE) code_line_ = char_position_.line;
    } while (skip_[token_]);
    token_end_ = char_position_;
}

}  // namespace cullsrc
