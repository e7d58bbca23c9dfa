#pragma once
// The Lexer reads the input byte by byte, keeps every line, and cuts the text into tokens
// with one character of look-ahead. The Parser extends it with the grammar.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lexer/language.h"
#include "lexer/line_buffer.h"
#include "lexer/macro_values.h"
#include "lexer/position.h"
#include "lexer/source.h"
#include "lexer/token.h"
#include "lexer/token_observer.h"
#include "support/failure.h"
#include "support/fixed_texts.h"
#include "support/string.h"

namespace cullsrc {

// The largest line and column numbers that positions may reach. A position is printed plus
// one and the end of input stands one column past its line, hence the room kept below the
// 32-bit maximum.
struct LexerLimits {
    std::int32_t max_line = std::numeric_limits<std::int32_t>::max() - 32;
    std::int32_t max_column = std::numeric_limits<std::int32_t>::max() - 32;
    // Everyday C: a backslash at a line end splices the line onto the next in code too. Set
    // by runs over a whole program; a one-file run stops there as it always has.
    bool line_splices = false;
};

// The character classes, one table row per byte: the scanner asks for every byte it reads.
// The end of input (-1) belongs to no class.
enum CharClass : unsigned char {
    SPACE_CHAR = 1,
    LINE_END_CHAR = 2,
    IDENT_START_CHAR = 4,
    DIGIT_CHAR = 8,
    NUMBER_SUFFIX_CHAR = 16,
    GNU_IDENT_CHAR = 32,  // '$' and bytes of UTF-8 sequences, in everyday C's names
    GNU_SPACE_CHAR = 64,  // form feed and vertical tab, blanks in everyday C
};

inline constexpr struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (int c : {' ', '\t', '\n', '\r'}) of[c] |= SPACE_CHAR;
        for (int c : {'\n', '\r'}) of[c] |= LINE_END_CHAR;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] |= IDENT_START_CHAR;
        for (int c = 'a'; c <= 'z'; ++c) of[c] |= IDENT_START_CHAR;
        of[static_cast<unsigned char>('_')] |= IDENT_START_CHAR;
        for (int c = '0'; c <= '9'; ++c) of[c] |= DIGIT_CHAR;
        for (int c : {'x', 'X', 'u', 'U', 'l', 'L'}) of[c] |= NUMBER_SUFFIX_CHAR;
        of[static_cast<unsigned char>('$')] |= GNU_IDENT_CHAR;
        for (int c = 0x80; c <= 0xFF; ++c) of[c] |= GNU_IDENT_CHAR;
        for (int c : {'\f', '\v'}) of[c] |= GNU_SPACE_CHAR;
    }
} char_classes;

inline bool in_class(int c, unsigned classes) {
    return c >= 0 && (char_classes.of[c & 255] & classes) != 0;
}
inline bool is_space(int c) { return in_class(c, SPACE_CHAR); }
inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }
inline bool is_ident_start(int c) { return in_class(c, IDENT_START_CHAR); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_number_suffix(int c) { return in_class(c, NUMBER_SUFFIX_CHAR); }
inline bool is_ident_char(int c) { return in_class(c, IDENT_START_CHAR | DIGIT_CHAR); }
// The prefixes that make a wide or Unicode literal of the quote right after them.
inline bool is_encoding_prefix(std::string_view word) {
    return word == "L" || word == "u" || word == "U" || word == "u8";
}
// The prefixes of a raw string literal, encoding included.
inline bool is_raw_prefix(std::string_view word) {
    return word.ends_with('R') && (word.size() == 1 || is_encoding_prefix(word.substr(0, word.size() - 1)));
}

class Lexer {
public:
    explicit Lexer(Source& reader, LexerLimits limits = {},
                   Language language = Language::subset);
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    TokenKind current_token() const { return token_; }
    // Consumes the current token, which must be of this kind.
    void match(TokenKind kind);
    Position token_start() const { return token_position_; }
    String previous_lexeme() const { return *consumed_lexeme_; }
    // Where the last consumed token ends: the position just after its last character.
    Position previous_end() const { return consumed_end_; }
    // Where the last consumed token begins.
    Position previous_start() const { return consumed_start_; }
    // The kind of the last consumed token (INVALID before the first).
    TokenKind previous_token() const { return consumed_kind_; }
    std::int32_t line() const { return position_.line; }
    std::int32_t column() const { return position_.column; }
    LineBuffer& line_buffer() { return line_buffer_; }
    Language language() const { return language_; }
    // Everyday C's reader of the consumed tokens and directives; none by default.
    void observe(TokenObserver* observer) { observer_ = observer; }

    void set_skip(TokenKind kind) { skip_[kind] = true; }
    // Everyday C: reads the dead branches of conditionals as code too, as a reader that
    // ignores directives does.
    void read_every_branch() { every_branch_ = true; }
    // Whether a branch that the compiler never sees (#if 0, or after #if 1) was met.
    bool saw_dead_branch() const { return saw_dead_branch_; }
    // Whether a dead branch was skipped so far.
    bool skipped_dead_branch() const { return skipped_dead_branch_; }
    // The line of the directive that opened the branch under an unknown condition where a
    // reading that failed may recover, or -1.
    std::int32_t suspect_branch() const;
    // Everyday C: whether the text read now stands in a branch of a conditional that the
    // compiler may skip (its condition, or that of a branch before it, is unknown here).
    bool in_uncertain_branch() const;
    // Everyday C: whether every build that reads the file reads the text here (an include
    // guard aside, every open conditional is decided).
    bool read_by_every_build() const;
    // Everyday C: the macros known for certain here, which decide conditionals.
    MacroValues& macro_values() { return macro_values_; }
    // Everyday C, once the input is read: whether an include guard holds all of it, so that
    // a second #include of the file changes nothing.
    bool include_guarded() const;
    // Branches, by the line of the directive that opens them, to skip as dead ones.
    void skip_unreadable_branches(std::unordered_set<std::int32_t> lines) {
        unreadable_branches_ = std::move(lines);
    }
    // Reads the first character and the first token.
    void prime();
    // Whether an #elif or #else of the conditional whose branch held the last consumed token
    // lies between it and the current token, which another branch of it holds.
    bool crossed_into_alternative() const {
        return token_branch_.group != 0 && token_branch_.group == consumed_branch_.group &&
               token_branch_.serial != consumed_branch_.serial;
    }

protected:
    [[noreturn]] void lexical_error(const char* message) const;
    // Out of line, so that matching, which every token goes through, stays a short call.
    [[noreturn, gnu::noinline, gnu::cold]] void unexpected_token(TokenKind kind) const;
    // Throws the failure of a rule that met the current token instead of `expected` (as a
    // person writes it: "';' or ','"); `text` is the default report's lines. A missing token
    // that closes or separates, and anything missing at the end of input, is placed at the end
    // of the token before, as gcc does: the token found may stand lines later.
    [[noreturn]] void expected_failure(std::string text, std::string_view expected,
                                       bool closes) const;
    // The text of the current, not yet consumed token (an identifier's name), for the
    // decisions of the everyday-C grammar that depend on well-known words.
    std::string_view current_lexeme() const { return lexeme_->view(); }

private:
    // Moves to the next byte. An ordinary byte only moves the column; a line end or the end
    // of input also completes a line.
    void read_char() {
        if (current_char_ == -1) lexical_error(fixed_text::unexpected_eof);
        current_char_ = reader_.get();
        char_position_ = position_;
        if (current_char_ >= 0 && !is_line_end(current_char_)) {
            if (position_.column >= limits_.max_column) throw InputTooLarge{};
            ++position_.column;
            return;
        }
        complete_line();
    }
    // Moves past the run of bytes after the current one that `keep` accepts (never a line
    // end) as read_char would one at a time, and returns it. The current character stays;
    // the next read_char reads the byte after the run. Most of the input is read this way.
    template <class Keep>
    std::string_view skip_run(Keep keep) {
        std::string_view run = reader_.take_run(keep);
        if (std::int64_t{position_.column} + static_cast<std::int64_t>(run.size()) >
            limits_.max_column) {
            throw InputTooLarge{};
        }
        position_.column += static_cast<std::int32_t>(run.size());
        return run;
    }
    // The same run with the current character in front, as one span; the current character
    // must be an ordinary byte that read_char read.
    template <class Keep>
    std::string_view current_and_run(Keep keep) {
        std::string_view run = reader_.take_run_after_last(keep);
        if (std::int64_t{position_.column} + static_cast<std::int64_t>(run.size()) - 1 >
            limits_.max_column) {
            throw InputTooLarge{};
        }
        position_.column += static_cast<std::int32_t>(run.size() - 1);
        return run;
    }
    void complete_line();
    void advance();
    // The current token as a person writes it: "'return'", "'x'", "string literal".
    std::string found_spelling() const;
    // What a lexical error says to a person, and where.
    std::string plain_lexical_message(std::string_view message) const;
    Position lexical_fault_place(std::string_view message) const;
    void scan();
    void skip_spaces();
    void scan_after_splices();
    void scan_word();
    void scan_number();
    void scan_extra_punctuator();
    void scan_literal(int close);
    void scan_raw_literal();
    bool closes_raw_literal(std::string_view delimiter) const;
    bool scan_digit_groups();
    void scan_block_comment();
    bool scan_to_line_end();
    bool scan_directive();
    bool scan_directive_text();
    bool follow_conditional(std::string_view text);
    bool dead_branch_skippable(bool unreadable);
    void note_unbalanced_branch();
    bool reads_branch(std::string_view text);
    void note_include_guard(std::string_view word, std::string_view rest);
    bool skip_branch();
    bool skip_dead_line();
    void skip_dead_quoted(int quote);
    void skip_line_end();
    void scan_operator();

    Source& reader_;
    TokenKind token_ = INVALID;
    int current_char_ = 0;
    Position position_{0, 0};
    Position char_position_;
    Position token_position_;
    Position token_end_;
    Position number_end_{-1, -1};  // where the last number token ended
    Position consumed_end_;
    Position consumed_start_;
    TokenKind consumed_kind_ = INVALID;
    // Two text buffers that trade places as each token is consumed, so that consuming one
    // neither copies nor allocates: the current token's text and the last consumed one's.
    String lexeme_buffers_[2];
    String* lexeme_ = &lexeme_buffers_[0];
    String* consumed_lexeme_ = &lexeme_buffers_[1];
    bool skip_[token_kind_count] = {};
    LineBuffer line_buffer_;
    LexerLimits limits_;
    Language language_;
    const LexicalRules& rules_;
    // The classes of the bytes that separate tokens, begin a name and go on in one.
    unsigned space_classes_;
    unsigned ident_start_classes_;
    unsigned ident_classes_;
    TokenObserver* observer_ = nullptr;
    String directive_text_;
    // The line on which the last token that is neither a comment nor a directive ended: a
    // '#' after one on the same line begins no directive for C.
    std::int32_t code_line_ = -1;
    // The bytes that looking ahead into dead branches may still cost; negative until set.
    long long lookahead_budget_ = -1;
    bool every_branch_ = false;
    bool saw_dead_branch_ = false;
    std::int32_t directive_line_ = -1;  // the first line of the directive being followed
    struct Branch {
        std::int32_t line;
        bool unknown;
        std::int32_t group = 0;   // the conditional's number, from its #if
        std::int32_t serial = 0;  // the branch's number
    };
    std::vector<Branch> branches_;  // per open conditional, the branch being read
    std::int32_t branch_serials_ = 0;
    // The innermost branch read when the current token, and the last consumed one, were read.
    struct BranchMark {
        std::int32_t group = 0;
        std::int32_t serial = 0;
    };
    BranchMark token_branch_;
    BranchMark consumed_branch_;
    std::unordered_set<std::int32_t> unreadable_branches_;
    std::vector<std::int32_t> unbalanced_branches_;
    bool skipped_dead_branch_ = false;
    // Everyday C: per open conditional, whether one of its branches is taken for certain.
    std::vector<char> conditionals_;
    // Per open conditional: whether the branch being read may be skipped, and whether an
    // earlier branch (or this one) may have been taken.
    struct Certainty {
        bool uncertain;
        bool maybe_taken;
        bool guard = false;  // the file's include guard: every build reads it once
        bool taken_by_macros = false;  // a branch is taken because of macros' values
    };
    std::vector<Certainty> certainty_;
    MacroValues macro_values_;
    // The name the file's first directive tests with #ifndef, until the next directive shows
    // whether it defines it (an include guard).
    std::string guard_name_;
    bool directive_seen_ = false;
    bool dead_by_macros_ = false;  // the branch left is dead because of macros' values
    std::int32_t guard_end_line_ = -1;  // the guard's #endif; -2 when something follows it
};

}  // namespace cullsrc
