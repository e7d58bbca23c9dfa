/*
 * Collects, for each owner of text, the distinct names written in a file's code lines, each with
 * the place it first appears. The owners are file-scope functions that have a name, file-scope
 * declarators that carry detail, and null for the text outside them. owner_ranges puts the owners'
 * ranges in text order and drops any that start inside an earlier one. The constructor feeds every
 * line that is not a directive through one WordScanner, whose open-comment state carries from line
 * to line. Because words arrive in text order, a cursor over the ranges only ever moves forward.
 */
#include "analysis/code_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "scope/scope.h"

namespace cullsrc {

namespace {

// What a byte may begin in code: the table is built once, at compile time.
enum ByteClass : unsigned char { other, name, digit, quote, slash };

// Bytes 0x80 and above count as name bytes, so a multi-byte UTF-8 character stays inside one word.
// Every byte not listed keeps the zero from value-initialization, which is `other`.
constexpr std::array<unsigned char, 256> byte_classes() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c >= 0x80) {
            classes[static_cast<std::size_t>(c)] = name;
        } else if (c >= '0' && c <= '9') {
            classes[static_cast<std::size_t>(c)] = digit;
        } else if (c == '"' || c == '\'') {
            classes[static_cast<std::size_t>(c)] = quote;
        } else if (c == '/') {
            classes[static_cast<std::size_t>(c)] = slash;
        }
    }
    return classes;
}
constexpr std::array<unsigned char, 256> classes = byte_classes();

// The cast to unsigned char makes a negative char index entries 128 to 255 instead of reading
// before the table.
unsigned char class_of(char c) { return classes[static_cast<unsigned char>(c)]; }
// A digit may continue a name but never starts one, because the scanner only begins a word on a
// `name` byte.
bool is_name_char(char c) { return class_of(c) == name || class_of(c) == digit; }

// This is a strict order by line, then column, so equal positions are not "before" each other.
bool before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The text of one owner: [start, end).
struct Range {
    Position start;
    Position end;
    const void* owner;
};

// The owners' ranges in the order of the text. One that begins inside the one before it is
// left out: its text goes with the enclosing one.
std::vector<Range> owner_ranges(Scope& global) {
    std::vector<Range> ranges;
    global.children.for_each([&](Scope* function) {
        if (function->name.length() > 0 && function->start.is_set() && function->end.is_set()) {
            ranges.push_back({function->start, function->end, function});
        }
    });
    global.variables.for_each([&](Variable* variable) {
        if (variable->detail != nullptr && variable->start.is_set() && variable->end.is_set()) {
            ranges.push_back({variable->start, variable->end, variable});
        }
    });
    // The stable sort keeps insertion order for ranges with equal starts, so a function listed
    // first stays ahead of a variable with the same start.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return before(a.start, b.start); });
    std::vector<Range> kept;
    for (const Range& range : ranges) {
        // A range that starts before the end of the last kept range is dropped. One that starts
        // exactly at that end is kept, because ends are exclusive.
        if (!kept.empty() && before(range.start, kept.back().end)) continue;
        kept.push_back(range);
    }
    return kept;
}

// Walks the code of the lines, word by word, outside comments and literals.
class WordScanner {
public:
    template <class Visit>
    void line(std::string_view text, std::int32_t index, Visit visit) {
        std::size_t i = 0;
        std::size_t size = text.size();
        while (i < size) {
            if (in_comment_) {
                std::size_t end = text.find("*/", i);
                // In an unterminated block comment the rest of the line is skipped. in_comment_
                // stays set for the next call.
                if (end == std::string_view::npos) return;
                in_comment_ = false;
                i = end + 2;
                continue;
            }
            switch (class_of(text[i])) {
            case name: {
                std::size_t from = i;
                while (++i < size && is_name_char(text[i])) {
                }
                visit(text.substr(from, i - from), Position{index, static_cast<std::int32_t>(from)});
                break;
            }
            case digit:
                // A number swallows letters and dots, so `1.5e3f` or `0x1F` yields no words.
                while (++i < size && (is_name_char(text[i]) || text[i] == '.')) {
                }
                break;
            case quote: {
                // A literal ends at its quote or, unterminated, at the line end.
                char quote_byte = text[i];
                // A backslash steps over the byte after it, so `\"` does not end the literal. A
                // step past the end stops the loop.
                for (++i; i < size && text[i] != quote_byte; i += text[i] == '\\' ? 2 : 1) {
                }
                // This passes the closing quote. On an unterminated literal it leaves i past size,
                // which ends the line.
                ++i;
                break;
            }
            case slash:
                if (i + 1 < size && text[i + 1] == '*') {
                    in_comment_ = true;
                    i += 2;
                } else if (i + 1 < size && text[i + 1] == '/') {
                    // A line comment hides everything after it.
                    return;
                } else {
                    ++i;
                }
                break;
            default:
                ++i;
                break;
            }
        }
    }

private:
    bool in_comment_ = false;
};

}  // namespace

CodeWords::CodeWords(Scope& global, const StringList& lines,
                     const std::vector<char>& directive_lines, const NameSet* wanted) {
    std::vector<Range> ranges = owner_ranges(global);
    std::size_t next = 0;  // the first range that does not end before the word
    // The words met so far in each owner's text, the current owner's at hand.
    std::unordered_map<const void*, std::unordered_set<std::string_view>> seen;
    // `&seen` is an address that no owner has, so the very first word, even one owned by null,
    // goes through the branch that sets both pointers.
    const void* current = &seen;  // no owner
    std::unordered_set<std::string_view>* current_seen = nullptr;
    std::vector<Word>* current_words = nullptr;
    WordScanner scanner;
    std::int32_t index = 0;
    lines.for_each([&](const String& line) {
        std::int32_t at = index++;
        // Lines beyond the end of directive_lines are scanned as code.
        if (static_cast<std::size_t>(at) < directive_lines.size() &&
            directive_lines[static_cast<std::size_t>(at)]) {
            return;
        }
        scanner.line(line.view(), at, [&](std::string_view word, Position place) {
            if (wanted != nullptr && !wanted->contains(word)) return;
            while (next < ranges.size() && !before(place, ranges[next].end)) ++next;
            const void* owner = nullptr;
            // A word that lies before the next range's start falls between owners and goes to
            // null.
            if (next < ranges.size() && !before(place, ranges[next].start)) {
                owner = ranges[next].owner;
            }
            if (owner != current) {
                current = owner;
                current_seen = &seen[owner];
                current_words = &words_[owner];
            }
            // Only the first occurrence per owner is recorded, so each Word keeps its first place.
            if (current_seen->insert(word).second) current_words->push_back(Word{String(word), place});
        });
    });
}

}  // namespace cullsrc
