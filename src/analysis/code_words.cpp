#include "analysis/code_words.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "scope/scope.h"

namespace cullsrc {

namespace {

bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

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
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return before(a.start, b.start); });
    std::vector<Range> kept;
    for (const Range& range : ranges) {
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
        while (i < text.size()) {
            if (in_comment_) {
                std::size_t end = text.find("*/", i);
                if (end == std::string_view::npos) return;
                in_comment_ = false;
                i = end + 2;
                continue;
            }
            char c = text[i];
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                in_comment_ = true;
                i += 2;
            } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                return;
            } else if (c == '"' || c == '\'') {
                // A literal ends at its quote or, unterminated, at the line end.
                for (++i; i < text.size() && text[i] != c; i += text[i] == '\\' ? 2 : 1) {
                }
                ++i;
            } else if (c >= '0' && c <= '9') {
                while (i < text.size() && (is_name_char(text[i]) || text[i] == '.')) ++i;
            } else if (is_name_start(c)) {
                std::size_t from = i;
                while (i < text.size() && is_name_char(text[i])) ++i;
                visit(text.substr(from, i - from),
                      Position{index, static_cast<std::int32_t>(from)});
            } else {
                ++i;
            }
        }
    }

private:
    bool in_comment_ = false;
};

}  // namespace

CodeWords::CodeWords(Scope& global, const StringList& lines,
                     const std::vector<char>& directive_lines,
                     const Wanted& wanted) {
    std::vector<Range> ranges = owner_ranges(global);
    std::size_t next = 0;  // the first range that does not end before the word
    std::unordered_map<const void*, std::unordered_set<std::string_view>> seen;
    WordScanner scanner;
    std::int32_t index = 0;
    lines.for_each([&](const String& line) {
        std::int32_t at = index++;
        if (static_cast<std::size_t>(at) < directive_lines.size() &&
            directive_lines[static_cast<std::size_t>(at)]) {
            return;
        }
        scanner.line(line.view(), at, [&](std::string_view word, Position place) {
            if (wanted && !wanted(word)) return;
            while (next < ranges.size() && !before(place, ranges[next].end)) ++next;
            const void* owner = nullptr;
            if (next < ranges.size() && !before(place, ranges[next].start)) {
                owner = ranges[next].owner;
            }
            if (seen[owner].insert(word).second) {
                words_[owner].push_back(Word{String(word), place});
            }
        });
    });
}

}  // namespace cullsrc
