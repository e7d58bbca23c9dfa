// Cutting the character stream into tokens.

#include <array>

#include "lexer/keyword_table.h"
#include "lexer/lexer.h"

namespace cullsrc {

namespace {

// Operators decided by a second character: the kind of the first character alone, and the
// kinds that the listed second characters make of it.
struct OperatorRow {
    char first;
    TokenKind alone;
    struct {
        char second;
        TokenKind kind;
    } pairs[3];
};

constexpr OperatorRow operator_rows[] = {
    {'=', ASSIGNMENT, {{'=', EQUALS}}},
    {'-', MINUS, {{'>', DEREFERENCE}, {'-', DECREMENT}, {'=', MINUSASSIGNMENT}}},
    {'+', PLUS, {{'+', INCREMENT}, {'=', PLUSASSIGNMENT}}},
    {'*', ASTERISK, {{'=', MULTASSIGNMENT}}},
    {'<', LESS, {{'=', LESSOREQUAL}}},
    {'>', GREATER, {{'=', GREATEROREQUAL}}},
    {'&', AND, {{'&', LOGICALAND}, {'=', ANDASSIGNMENT}}},
    {'|', OR, {{'|', LOGICALOR}, {'=', ORASSIGNMENT}}},
    {':', COLON, {{':', DOUBLECOLON}}},
};

constexpr std::array<TokenKind, 256> single_kinds = [] {
    std::array<TokenKind, 256> kinds{};
    kinds[';'] = SEMICOLON;
    kinds[','] = COMMA;
    kinds['('] = LPAR;
    kinds[')'] = RPAR;
    kinds['['] = LBRACKET;
    kinds[']'] = RBRACKET;
    kinds['{'] = BEGIN;
    kinds['}'] = END;
    kinds['.'] = DOT;
    kinds['!'] = NEGATION;
    kinds['?'] = QUESTION;
    kinds['~'] = TILDE;
    kinds['^'] = XOR;
    return kinds;
}();

// The row of each first character, by one look-up: every operator token asks.
constexpr std::array<const OperatorRow*, 256> operator_rows_by_first = [] {
    std::array<const OperatorRow*, 256> rows{};
    for (const OperatorRow& row : operator_rows) rows[static_cast<unsigned char>(row.first)] = &row;
    return rows;
}();

const OperatorRow* operator_row(int c) {
    return c < 0 ? nullptr : operator_rows_by_first[static_cast<unsigned>(c) & 255u];
}

}  // namespace

void Lexer::skip_spaces() {
    while (in_class(current_char_, space_classes_)) {
        if (!is_line_end(current_char_)) {
            skip_run([](unsigned char b) { return b == ' ' || b == '\t'; });
        }
        read_char();
    }
}

// C splices a line that a backslash ends onto the next, in code as in directives: each
// backslash, its line end and the spaces after it are skipped, then the token is read.
void Lexer::scan_after_splices() {
    while (current_char_ == '\\') {
        Position backslash = position_;
        Position backslash_char = char_position_;
        read_char();
        if (!is_line_end(current_char_)) {
            // A backslash that ends no line is the fault, at its own place.
            position_ = backslash;
            char_position_ = backslash_char;
            current_char_ = '\\';
            lexical_error(fixed_text::unexpected_character);
        }
        skip_spaces();
    }
    scan();
}

// token = word | number | literal | directive | comment | operator | EOI
void Lexer::scan() {
    skip_spaces();
    token_position_ = char_position_;
    int c = current_char_;
    if (in_class(c, ident_start_classes_)) return scan_word();
    if (is_digit(c)) return scan_number();
    if (c >= 0 && rules_.extra_punctuation.find(static_cast<char>(c)) != std::string_view::npos) {
        return scan_extra_punctuator();
    }
    switch (c) {
    case '"':
        token_ = STRING;
        scan_literal('"');
        break;
    case '\'':
        token_ = CHAR;
        scan_literal('\'');
        break;
    case '#':
        token_ = DIRECTIVE;
        if (!(rules_.c_directives ? scan_directive() : scan_to_line_end())) return;
        break;
    case '/':
        read_char();
        if (current_char_ == '/') {
            token_ = COMMENT;
            if (!scan_to_line_end()) return;
        } else if (current_char_ == '*') {
            token_ = COMMENT;
            scan_block_comment();
        } else if (current_char_ == '=') {
            token_ = DIVASSIGNMENT;
        } else {
            token_ = DIVIDE;
            return;
        }
        break;
    case -1:
        if (token_ == EOI) lexical_error(fixed_text::unexpected_eoi);
        token_ = EOI;
        return;
    default:
        if (operator_row(c) != nullptr) return scan_operator();
        if (c == '\\' && rules_.c_directives && limits_.line_splices) return scan_after_splices();
        if (c < 0 || single_kinds[static_cast<unsigned>(c)] == INVALID) {
            lexical_error(fixed_text::unexpected_character);
        }
        token_ = single_kinds[static_cast<unsigned>(c)];
        break;
    }
    read_char();  // past the token's last character
}

// word = ident_start ident_char*, then a keyword or an IDENT
void Lexer::scan_word() {
    unsigned classes = ident_classes_;
    auto ident_char = [classes](unsigned char b) { return (char_classes.of[b] & classes) != 0; };
    lexeme_->clear();
    lexeme_->append(current_and_run(ident_char));
    read_char();
    // A word that goes on past the bytes at hand.
    while (in_class(current_char_, classes)) {
        lexeme_->append(static_cast<char>(current_char_));
        lexeme_->append(skip_run(ident_char));
        read_char();
    }
    token_ = keyword_kind(lexeme_->view());
    if (rules_.raw_strings && current_char_ == '"' && is_raw_prefix(lexeme_->view())) {
        token_ = STRING;
        scan_raw_literal();
        read_char();
        return;
    }
    // A word glued to a number that a separator goes on (0xFF'FF, 0b1010'1010: the number
    // part ended at the first letter) is the rest of that number.
    if (rules_.digit_separators && token_position_ == number_end_ && current_char_ == '\'') {
        if (scan_digit_groups()) token_ = NUMBER;
        return;
    }
    if (rules_.encoding_prefixes && (current_char_ == '"' || current_char_ == '\'') &&
        is_encoding_prefix(lexeme_->view())) {
        // L"wide", u8"text", U'c': one literal, its prefix dropped from the lexeme.
        token_ = current_char_ == '"' ? STRING : CHAR;
        scan_literal(current_char_);
        read_char();
    }
}

// number = digit (digit | x | X | u | U | l | L)*
// Everyday C reads numbers the same way: 0x1F gives the number 0x1 and the name F, a use of
// nothing. Reading the whole C number could swallow a name that the subset sees (3by_value).
void Lexer::scan_number() {
    auto number_char = [](unsigned char b) {
        return (char_classes.of[b] & (DIGIT_CHAR | NUMBER_SUFFIX_CHAR)) != 0;
    };
    lexeme_->clear();
    lexeme_->append(current_and_run(number_char));
    read_char();
    while (is_digit(current_char_) || is_number_suffix(current_char_)) {
        lexeme_->append(static_cast<char>(current_char_));
        lexeme_->append(skip_run(number_char));
        read_char();
    }
    token_ = NUMBER;
    if (rules_.digit_separators && current_char_ == '\'') scan_digit_groups();
    number_end_ = char_position_;
}

// digit_groups = ("'" ident_char+)*   (1'000'000: the apostrophe separates digits)
// After a number, an apostrophe followed by a digit or a letter continues it; any other stays
// the start of a character literal. Returns whether one did.
bool Lexer::scan_digit_groups() {
    bool continued = false;
    while (current_char_ == '\'' && is_ident_char(reader_.peek())) {
        lexeme_->append('\'');
        read_char();
        lexeme_->append(static_cast<char>(current_char_));
        lexeme_->append(skip_run([](unsigned char b) { return is_ident_char(b); }));
        read_char();
        continued = true;
    }
    return continued;
}

// raw_literal = '"' delimiter "(" byte* ")" delimiter '"'   (entered on the opening quote)
// Nothing is escaped and line ends belong to the text; the lexeme keeps the closing ")" and
// delimiter. Stops on the closing quote, which the caller's final step moves past.
void Lexer::scan_raw_literal() {
    String delimiter;
    read_char();
    while (current_char_ != '(') {
        // What may not stand in a delimiter, or a delimiter longer than C++ allows.
        if (current_char_ < 0 || is_space(current_char_) || current_char_ == ')' ||
            current_char_ == '\\' || delimiter.length() >= 16) {
            lexical_error(fixed_text::unexpected_character);
        }
        delimiter.append(static_cast<char>(current_char_));
        read_char();
    }
    lexeme_->clear();
    for (;;) {
        read_char();
        if (current_char_ == '"' && closes_raw_literal(delimiter.view())) return;
        lexeme_->append(static_cast<char>(current_char_));
        // Bytes that cannot close the literal, up to a quote or a line end, in one piece.
        if (current_char_ >= 0 && !is_line_end(current_char_)) {
            lexeme_->append(skip_run([](unsigned char b) { return b != '"' && b != '\n' && b != '\r'; }));
        }
    }
}

// Whether the text read so far ends with ")" and the delimiter, so that a quote closes it.
bool Lexer::closes_raw_literal(std::string_view delimiter) const {
    std::string_view text = lexeme_->view();
    return text.size() > delimiter.size() && text.ends_with(delimiter) &&
           text[text.size() - delimiter.size() - 1] == ')';
}

// The punctuators that only everyday C has: "%" | "%=" | "..."
// Two points alone read as an ELLIPSIS too: no C token is spelled so, and no look-ahead of two
// characters is needed.
void Lexer::scan_extra_punctuator() {
    if (current_char_ == '%') {
        read_char();
        token_ = MODULO;
        if (current_char_ != '=') return;
        token_ = MODASSIGNMENT;
        read_char();
        return;
    }
    read_char();
    token_ = DOT;
    if (current_char_ != '.') return;
    token_ = ELLIPSIS;
    read_char();
    if (current_char_ == '.') read_char();
}

// literal = quote (backslash any | other)* quote; the lexeme drops the escaping backslashes.
// Stops on the closing quote, which the caller's final step moves past.
void Lexer::scan_literal(int close) {
    lexeme_->clear();
    for (;;) {
        read_char();
        if (current_char_ == '\\') {
            read_char();
        } else if (current_char_ == close) {
            return;
        }
        lexeme_->append(static_cast<char>(current_char_));
        // The plain text that follows, up to a quote, a backslash or a line end, in one piece.
        if (current_char_ >= 0) {
            lexeme_->append(skip_run([close](unsigned char b) {
                return b != close && b != '\\' && b != '\n' && b != '\r';
            }));
        }
    }
}

// Reads up to the line end that ends a directive or a line comment. A file may end without
// one: the token then ends at the end of input, and false says there is nothing to move past.
bool Lexer::scan_to_line_end() {
    while (!is_line_end(current_char_)) {
        if (current_char_ == -1) return false;
        skip_run([](unsigned char b) { return b != '\n' && b != '\r'; });
        read_char();
    }
    return true;
}

// In everyday C a directive is read as C reads it, and its text goes to the observer (macro
// bodies name uses). Its lines are recorded, so that no cut ever touches them.
bool Lexer::scan_directive() {
    std::int32_t first_line = char_position_.line;
    bool first_on_line = code_line_ != first_line;
    directive_line_ = first_line;
    directive_text_.clear();
    bool ended_by_line_end = scan_directive_text();
    line_buffer_.keep_directive_lines(first_line, char_position_.line);
    if (observer_ != nullptr) {
        observer_->directive(directive_text_.view(),
                             {first_line, char_position_.line, consumed_kind_, consumed_start_,
                              false, first_on_line && read_by_every_build()});
    }
    if (rules_.gnu_text && ended_by_line_end && first_on_line) {
        return follow_conditional(directive_text_.view());
    }
    return ended_by_line_end;
}

// directive = "#" (byte | backslash line_end | comment | literal)* line_end
// A backslash before the line end (blanks between allowed) continues the directive on the
// next line, and so does a block comment that spans lines; comments become one blank in the
// kept text. A literal ends at its quote or at the line end (an apostrophe in #error text).
bool Lexer::scan_directive_text() {
    enum class In { text, literal, block_comment, line_comment };
    In in = In::text;
    int quote = 0;
    bool after_star = false;
    String blanks;
    read_char();  // past the '#'
    for (;;) {
        int c = current_char_;
        if (c == -1) return false;
        if (c == '\\') {
            read_char();
            blanks.clear();
            while (current_char_ == ' ' || current_char_ == '\t') {
                blanks.append(static_cast<char>(current_char_));
                read_char();
            }
            if (is_line_end(current_char_)) {
                skip_line_end();
                continue;
            }
            after_star = false;
            if (in == In::text || in == In::literal) {
                directive_text_.append('\\');
                directive_text_.append(blanks.view());
                // In a literal the backslash escapes the byte after it.
                if (in == In::literal && blanks.length() == 0 && current_char_ != -1) {
                    directive_text_.append(static_cast<char>(current_char_));
                    read_char();
                }
            }
            continue;
        }
        if (is_line_end(c)) {
            if (in != In::block_comment) return true;
            skip_line_end();
            continue;
        }
        switch (in) {
        case In::text:
            if (c == '/') {
                read_char();
                if (current_char_ == '*' || current_char_ == '/') {
                    in = current_char_ == '*' ? In::block_comment : In::line_comment;
                    after_star = false;
                    directive_text_.append(' ');
                    read_char();
                } else {
                    directive_text_.append('/');
                }
                continue;
            }
            if (c == '"' || c == '\'') {
                in = In::literal;
                quote = c;
            }
            break;
        case In::literal:
            if (c == quote) in = In::text;
            break;
        case In::block_comment:
            if (after_star && c == '/') in = In::text;
            after_star = c == '*';
            read_char();
            continue;
        case In::line_comment:
            read_char();
            continue;
        }
        directive_text_.append(static_cast<char>(c));
        read_char();
    }
}

// Moves past one line end; a carriage return and the line feed after it are one.
void Lexer::skip_line_end() {
    int first = current_char_;
    read_char();
    if (first == '\r' && current_char_ == '\n') read_char();
}

// block comment = "/*" ... "*/"; the opening star cannot close it. Stops on the closing '/'.
void Lexer::scan_block_comment() {
    bool after_star = false;
    read_char();
    while (!(after_star && current_char_ == '/')) {
        after_star = current_char_ == '*';
        // Bytes that are neither a star nor a line end cannot end the comment.
        if (!after_star && current_char_ >= 0 && !is_line_end(current_char_)) {
            skip_run([](unsigned char b) { return b != '*' && b != '\n' && b != '\r'; });
        }
        read_char();
    }
}

// operator = first [second]; a second character that makes no pair is left as look-ahead.
void Lexer::scan_operator() {
    const OperatorRow* row = operator_row(current_char_);
    read_char();
    for (const auto& pair : row->pairs) {
        if (pair.kind != INVALID && pair.second == current_char_) {
            token_ = pair.kind;
            read_char();
            return;
        }
    }
    token_ = row->alone;
}

}  // namespace cullsrc
