// Everyday C's conditional directives: the text that no build ever compiles, behind `#if 0`,
// behind the other branches of `#if 1`, or behind a condition on macros that every build
// defines alike (#define TRACE 0, then #if TRACE), is skipped, since it need not be C at all,
// and what it names is no use. Every other condition is unknown here, and every branch is
// read. A dead branch is skipped only when its own #elif, #else or #endif closes it and its
// brackets pair up; otherwise it is read as code, as a reader that ignores directives would
// read it, which keeps more.

#include <algorithm>
#include <string_view>
#include <vector>

#include "lexer/keyword_table.h"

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

// A condition that every build decides alike: a constant, or macros known for certain.
enum class Known { no, never, always };
struct Decision {
    Known known;
    bool by_macros;  // not by constants alone
};
Decision known_condition(const MacroValues& values, std::string_view word,
                         std::string_view condition) {
    std::optional<bool> holds;
    bool by_macros = true;
    if (word == "if" || word == "elif") {
        if (std::optional<std::int64_t> value = values.evaluate(condition)) holds = *value != 0;
        by_macros = !MacroValues{}.evaluate(condition);
    } else if (std::optional<bool> defined = values.defined(condition)) {
        holds = word == "ifdef" ? *defined : !*defined;
    }
    if (!holds) return {Known::no, false};
    return {*holds ? Known::always : Known::never, by_macros};
}

// What lies ahead in a dead branch, up to the directive that ends it.
struct DeadBranch {
    bool closed = false;    // an #elif, #else or #endif of its own level ends it
    bool balanced = true;   // its brackets pair up
    std::vector<std::string_view> names;
    std::size_t length = 0;  // the bytes looked at
};

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }
bool is_name_start_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool is_name_byte(char c) { return is_name_start_byte(c) || (c >= '0' && c <= '9'); }

std::string_view leading_name(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && is_name_byte(text[end])) ++end;
    return text.substr(0, end);
}

// The name that `#ifndef NAME` or `#if !defined(NAME)` tests, or empty.
std::string_view tested_for_absence(std::string_view word, std::string_view condition) {
    if (word == "if") {
        if (!condition.starts_with('!')) return {};
        condition = trimmed(condition.substr(1));
        if (!condition.starts_with("defined")) return {};
        condition = trimmed(condition.substr(7));
        if (condition.starts_with('(') && condition.ends_with(')')) {
            condition = trimmed(condition.substr(1, condition.size() - 2));
        }
    } else if (word != "ifndef") {
        return {};
    }
    std::string_view name = leading_name(condition);
    return name.size() == condition.size() ? name : std::string_view{};
}


// A reader of dead text that finds its end as skip_branch does (directives first on their
// line, comments skipped whole) and, on the way, its names and whether its brackets pair up.
class DeadText {
public:
    explicit DeadText(std::string_view text) : text_(text) {}

    // dead_branch = (directive_line | text_line)* (elif | else | endif)
    DeadBranch read() {
        long long depth = 0;
        bool line_start = true;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n' || c == '\r') {
                ++pos_;
                line_start = true;
                continue;
            }
            if (line_start && is_blank_byte(c)) {
                ++pos_;
                continue;
            }
            if (line_start && c == '#') {
                std::string_view condition;
                std::string_view word = directive_word(directive_line(), &condition);
                if (word == "if" || word == "ifdef" || word == "ifndef") {
                    ++depth;
                } else if (word == "endif" || word == "elif" || word == "else") {
                    if (depth == 0) {
                        out_.balanced = out_.balanced && open_.empty();
                        // A group that never reaches its #endif is no conditional C would
                        // take: the whole text is read as a reader of directives-as-lines does.
                        out_.closed = word == "endif" || group_ends();
                        out_.length = pos_;
                        return std::move(out_);
                    }
                    if (word == "endif") --depth;
                }
                continue;
            }
            line_start = false;
            text_byte(c);
        }
        out_.length = pos_;
        return std::move(out_);
    }

private:
    // Whether the rest of the group, after the #elif or #else that ended the dead branch,
    // reaches its #endif. Only directives are looked at: the text is not the branch's.
    bool group_ends() {
        recording_ = false;
        long long depth = 0;
        bool line_start = false;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n' || c == '\r') {
                ++pos_;
                line_start = true;
            } else if (line_start && is_blank_byte(c)) {
                ++pos_;
            } else if (line_start && c == '#') {
                std::string_view condition;
                std::string_view word = directive_word(directive_line(), &condition);
                if (word == "if" || word == "ifdef" || word == "ifndef") ++depth;
                if (word == "endif" && depth-- == 0) return true;
            } else {
                line_start = false;
                text_byte(c);
            }
        }
        return false;
    }

    // The directive's text after the '#', up to a line end that no backslash continues.
    std::string_view directive_line() {
        std::size_t from = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
            ++pos_;
        }
        return text_.substr(from, pos_ - from);
    }

    // One token's worth of text: a comment, a literal, a name, a number or a byte.
    void text_byte(char c) {
        if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            std::size_t end = text_.find("*/", pos_ + 2);
            pos_ = end == std::string_view::npos ? text_.size() : end + 2;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
        } else if (c == '"' || c == '\'') {
            // A literal ends at its quote or at the line end (an apostrophe in prose).
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != c && text_[pos_] != '\n' &&
                   text_[pos_] != '\r') {
                pos_ += text_[pos_] == '\\' ? 2 : 1;
            }
            if (pos_ < text_.size() && text_[pos_] == c) ++pos_;
        } else if (is_name_start_byte(c)) {
            std::size_t from = pos_;
            while (pos_ < text_.size() && is_name_byte(text_[pos_])) ++pos_;
            std::string_view name = text_.substr(from, pos_ - from);
            if (recording_ && keyword_kind(name) == IDENT) out_.names.push_back(name);
        } else if (c >= '0' && c <= '9') {
            while (pos_ < text_.size() && (is_name_byte(text_[pos_]) || text_[pos_] == '.')) ++pos_;
        } else {
            if (recording_) bracket(c);
            ++pos_;
        }
    }

    void bracket(char c) {
        if (c == '(' || c == '[' || c == '{') {
            open_.push_back(c);
            return;
        }
        char opener = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : 0;
        if (opener == 0) return;
        if (open_.empty() || open_.back() != opener) {
            out_.balanced = false;
            return;
        }
        open_.pop_back();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<char> open_;
    DeadBranch out_;
    bool recording_ = true;  // names and brackets are the dead branch's own
};

}  // namespace

// conditional = "#" (if | ifdef | ifndef | elif | else | endif) ...
// Follows one conditional directive and, while it leaves a dead branch, the directive that
// ends that branch. Returns false when the skipped text ran to the end of input.
bool Lexer::follow_conditional(std::string_view text) {
    for (;;) {
        bool read = reads_branch(text);
        // A branch under an unknown condition that an earlier reading could not read is
        // skipped as a dead one, so that the rest of the file is still read.
        bool unreadable = read && !unreadable_branches_.empty() &&
                          unreadable_branches_.count(directive_line_) != 0;
        if (read && !unreadable) {
            note_unbalanced_branch();
            return true;
        }
        if (!read) saw_dead_branch_ = true;
        // A reading of every branch still skips what the configuration turns off.
        if ((every_branch_ && !dead_by_macros_) || !dead_branch_skippable(unreadable)) return true;
        skipped_dead_branch_ = true;
        if (!skip_branch()) return false;
        text = directive_text_.view();
    }
}

// A branch under an unknown condition that this directive opens, whose brackets do not pair
// up, is where a reading that fails later may have gone wrong.
void Lexer::note_unbalanced_branch() {
    if (branches_.empty() || !branches_.back().unknown || branches_.back().line != directive_line_ ||
        lookahead_budget_ == 0) {
        return;
    }
    std::string_view rest = reader_.rest();
    if (lookahead_budget_ < 0) lookahead_budget_ = 4 * static_cast<long long>(rest.size()) + (1 << 20);
    DeadBranch ahead = DeadText(rest).read();
    lookahead_budget_ -= std::min(lookahead_budget_, static_cast<long long>(ahead.length));
    if (ahead.closed && !ahead.balanced) unbalanced_branches_.push_back(directive_line_);
}

// The innermost branch under an unknown condition being read, or else the first one read
// whose brackets do not pair up and that is not skipped yet.
std::int32_t Lexer::suspect_branch() const {
    for (auto branch = branches_.rbegin(); branch != branches_.rend(); ++branch) {
        if (branch->unknown && unreadable_branches_.count(branch->line) == 0) return branch->line;
    }
    for (std::int32_t line : unbalanced_branches_) {
        if (unreadable_branches_.count(line) == 0) return line;
    }
    return -1;
}

// Whether the dead branch ahead may be skipped: its own directive closes it and its brackets
// pair up, so that skipping it changes no reading of the code around it (for a branch that
// could not be read, being closed is enough). Its names are handed to the observer, but for
// one that the configuration turns off: no build compiles it.
bool Lexer::dead_branch_skippable(bool unreadable) {
    std::string_view rest = reader_.rest();
    // Branches that are read after all may hold further dead branches, each looked at again:
    // a budget of a few times the input keeps the whole run linear.
    if (lookahead_budget_ < 0) lookahead_budget_ = 4 * static_cast<long long>(rest.size()) + (1 << 20);
    if (lookahead_budget_ == 0) return false;
    DeadBranch ahead = DeadText(rest).read();
    lookahead_budget_ -= std::min(lookahead_budget_, static_cast<long long>(ahead.length));
    if (!ahead.closed || (!ahead.balanced && !unreadable)) return false;
    if (observer_ != nullptr && !dead_by_macros_) {
        for (std::string_view name : ahead.names) observer_->dead_name(name);
    }
    return true;
}

// Whether the text after the directive is read.
bool Lexer::reads_branch(std::string_view text) {
    std::string_view condition;
    std::string_view word = directive_word(text, &condition);
    note_include_guard(word, condition);
    dead_by_macros_ = false;
    if (word == "define" || word == "undef") {
        macro_values_.read_directive(text, read_by_every_build());
        return true;
    }
    if (word == "if" || word == "ifdef" || word == "ifndef") {
        auto [known, by_macros] = known_condition(macro_values_, word, condition);
        conditionals_.push_back(known == Known::always);
        ++branch_serials_;
        branches_.push_back({directive_line_, known == Known::no, branch_serials_, branch_serials_});
        certainty_.push_back({known != Known::always, known == Known::no});
        certainty_.back().taken_by_macros = known == Known::always && by_macros;
        dead_by_macros_ = known == Known::never && by_macros;
        return known != Known::never;
    }
    if (conditionals_.empty()) return true;
    if (word == "endif") {
        if (certainty_.size() == 1 && certainty_.back().guard) guard_end_line_ = directive_line_;
        conditionals_.pop_back();
        branches_.pop_back();
        certainty_.pop_back();
        return true;
    }
    if (word != "elif" && word != "else") return true;
    // A branch already taken for certain leaves the others dead.
    if (conditionals_.back()) {
        dead_by_macros_ = certainty_.back().taken_by_macros;
        return false;
    }
    auto [known, by_macros] = word == "elif" ? known_condition(macro_values_, word, condition)
                                             : Decision{Known::no, false};
    if (known == Known::never) {
        dead_by_macros_ = by_macros;
        return false;
    }
    branches_.back().line = directive_line_;
    branches_.back().unknown = known == Known::no;
    branches_.back().serial = ++branch_serials_;
    // After a branch that may have been taken, none is taken for certain.
    bool unknown = word == "elif" && known == Known::no;
    Certainty& group = certainty_.back();
    group.uncertain = unknown || group.maybe_taken;
    group.maybe_taken = group.maybe_taken || unknown;
    if (known == Known::always || word == "else") conditionals_.back() = true;
    group.taken_by_macros = known == Known::always && by_macros;
    return true;
}

// An include guard: the file's first directive, before any code, is `#ifndef NAME` and the
// next one is `#define NAME`, bare. A build reads what it holds whenever it reads the file.
void Lexer::note_include_guard(std::string_view word, std::string_view rest) {
    if (guard_end_line_ >= 0) guard_end_line_ = -2;  // a directive after the guard's end
    if (!guard_name_.empty()) {
        // `#define NAME 1` after `#ifndef NAME` gives a default the command line may
        // override: only a bare #define makes a guard.
        if (word == "define" && rest == guard_name_ && certainty_.size() == 1) {
            certainty_.back().guard = true;
        }
        guard_name_.clear();
    }
    if (!directive_seen_ && code_line_ == -1 && certainty_.empty()) {
        guard_name_ = std::string(tested_for_absence(word, rest));
    }
    directive_seen_ = true;
}

bool Lexer::include_guarded() const {
    return guard_end_line_ >= 0 && code_line_ < guard_end_line_;
}

bool Lexer::read_by_every_build() const {
    return std::none_of(certainty_.begin(), certainty_.end(), [](const Certainty& group) {
        return group.uncertain && !group.guard;
    });
}

bool Lexer::in_uncertain_branch() const {
    return std::any_of(certainty_.begin(), certainty_.end(),
                       [](const Certainty& group) { return group.uncertain; });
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
        directive_line_ = first_line;
        directive_text_.clear();
        bool ended = scan_directive_text();
        line_buffer_.keep_directive_lines(first_line, char_position_.line);
        if (observer_ != nullptr) {
            observer_->directive(directive_text_.view(),
                                 {first_line, char_position_.line, consumed_kind_,
                                  consumed_start_, true, false});
        }
        if (!ended) return false;
        // A branch skipped as unreadable may be compiled after all: what it defines is unknown.
        macro_values_.read_directive(directive_text_.view(), false);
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
// begin on it, whatever their length. A compiler still reads a skipped line as tokens: no
// comment begins inside a string, a character constant or a line comment
// ("Accept: */*", // see /* below). A quote left open ends with its line.
bool Lexer::skip_dead_line() {
    auto plain = [](unsigned char b) {
        return b != '\n' && b != '\r' && b != '/' && b != '"' && b != '\'';
    };
    while (!is_line_end(current_char_)) {
        if (current_char_ == -1) return false;
        if (current_char_ == '"' || current_char_ == '\'') {
            skip_dead_quoted(current_char_);
            continue;
        }
        if (current_char_ == '/') {
            read_char();
            if (current_char_ == '*') {
                scan_block_comment();
                read_char();
            } else if (current_char_ == '/') {
                skip_run([](unsigned char b) { return b != '\n' && b != '\r'; });
            }
            continue;
        }
        skip_run(plain);
        read_char();
    }
    return true;
}

// A string or character constant of a dead line, from its opening quote to the closing one
// or the line's end; a backslash takes the next character along.
void Lexer::skip_dead_quoted(int quote) {
    read_char();
    while (current_char_ != -1 && !is_line_end(current_char_) && current_char_ != quote) {
        if (current_char_ == '\\') read_char();
        if (current_char_ != -1 && !is_line_end(current_char_)) read_char();
    }
    if (current_char_ == quote) read_char();
}

}  // namespace cullsrc
