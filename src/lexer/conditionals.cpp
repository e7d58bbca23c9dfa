// Everyday C's conditional directives: the text that the compiler never sees behind `#if 0`,
// and behind the other branches of `#if 1`, is skipped, since it need not be C at all. Every
// other condition is unknown here, and every branch is read.

#include <string_view>

#include "lexer/lexer.h"

namespace cullsrc {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The directive's name and what follows it.
std::string_view directive_word(std::string_view text, std::string_view* rest) {
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z'))) ++end;
    *rest = trimmed(text.substr(end));
    return text.substr(0, end);
}

// A condition known without macros: 0 or 1.
enum class Known { no, never, always };
Known known_condition(std::string_view condition) {
    if (condition == "0" || condition == "(0)") return Known::never;
    if (condition == "1" || condition == "(1)") return Known::always;
    return Known::no;
}

}  // namespace

// conditional = "#" (if | ifdef | ifndef | elif | else | endif) ...
// Follows one conditional directive and, while it leaves a dead branch, the directive that
// ends that branch. Returns false when the skipped text ran to the end of input.
bool Lexer::follow_conditional(std::string_view text) {
    while (!reads_branch(text)) {
        if (!skip_branch()) return false;
        text = directive_text_.view();
    }
    return true;
}

// Whether the text after the directive is read.
bool Lexer::reads_branch(std::string_view text) {
    std::string_view condition;
    std::string_view word = directive_word(text, &condition);
    if (word == "if" || word == "ifdef" || word == "ifndef") {
        Known known = word == "if" ? known_condition(condition) : Known::no;
        conditionals_.push_back(known == Known::always);
        return known != Known::never;
    }
    if (conditionals_.empty()) return true;
    if (word == "endif") {
        conditionals_.pop_back();
        return true;
    }
    if (word != "elif" && word != "else") return true;
    // A branch already taken for certain leaves the others dead.
    if (conditionals_.back()) return false;
    Known known = word == "elif" ? known_condition(condition) : Known::no;
    if (known == Known::never) return false;
    if (known == Known::always || word == "else") conditionals_.back() = true;
    return true;
}

// Skips the lines of a dead branch, nested conditionals included, up to the `#elif`, `#else`
// or `#endif` that ends it, whose text is left in directive_text_. Comments are skipped
// whole: a directive inside one is none. Current is the line end of the directive before.
bool Lexer::skip_branch() {
    long long depth = 0;
    for (;;) {
        if (current_char_ == -1) return false;
        skip_line_end();
        while (current_char_ == ' ' || current_char_ == '\t') read_char();
        if (current_char_ != '#') {
            if (!skip_dead_line()) return false;
            continue;
        }
        std::int32_t first_line = char_position_.line;
        directive_text_.clear();
        bool ended = scan_directive_text();
        line_buffer_.keep_directive_lines(first_line, char_position_.line);
        if (!ended) return false;
        std::string_view condition;
        std::string_view word = directive_word(directive_text_.view(), &condition);
        if (word == "if" || word == "ifdef" || word == "ifndef") {
            ++depth;
        } else if (word == "endif") {
            if (depth-- == 0) return true;
        } else if ((word == "elif" || word == "else") && depth == 0) {
            return true;
        }
    }
}

// One line of dead text, up to its line end (left current), and the block comments that
// begin on it, whatever their length.
bool Lexer::skip_dead_line() {
    while (!is_line_end(current_char_)) {
        if (current_char_ == -1) return false;
        if (current_char_ == '/') {
            read_char();
            if (current_char_ == '*') {
                scan_block_comment();
                read_char();
            }
            continue;
        }
        skip_run([](unsigned char b) { return b != '\n' && b != '\r' && b != '/'; });
        read_char();
    }
    return true;
}

}  // namespace cullsrc
