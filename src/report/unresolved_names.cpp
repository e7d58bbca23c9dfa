/*
 * Counts the unresolved names of one file and places them. `add` keeps one entry per name, slotted
 * through `index_`, and counts each use. `locate` then scans the file's lines with WordScan for
 * each name's first appearance as a word of code, orders the entries by that place and empties
 * `index_`. Every `add` must therefore come before `locate`, or a name would get a second entry.
 */
#include "report/unresolved_names.h"

#include <algorithm>

#include "support/string_list.h"

namespace cullsrc {

namespace {

bool word_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool word_char(char c) { return word_start(c) || (c >= '0' && c <= '9'); }

// A scan of the code's words that passes over comments, literals and directives. It needs no
// more than this: the input has already been read without error.
class WordScan {
public:
    // Calls `found(word, column)` for each word of code on the line.
    template <class Found>
    void line(std::string_view text, Found&& found) {
        std::size_t i = 0;
        // A line inside a block comment or continuing a directive is not tested for '#', so a '#'
        // there starts nothing.
        if (!in_comment_ && !in_directive_) {
            std::size_t first = text.find_first_not_of(" \t");
            in_directive_ = first != std::string_view::npos && text[first] == '#';
        }
        bool directive = in_directive_;
        in_directive_ = directive && !text.empty() && text.back() == '\\';
        if (directive) return;
        while (i < text.size()) {
            char c = text[i];
            if (in_comment_) {
                std::size_t close = text.find("*/", i);
                if (close == std::string_view::npos) return;
                in_comment_ = false;
                i = close + 2;
            } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                return;
            } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                in_comment_ = true;
                i += 2;
            } else if (c == '"' || c == '\'') {
                i = literal_end(text, i);
            } else if (word_start(c)) {
                std::size_t start = i;
                while (i < text.size() && word_char(text[i])) ++i;
                found(text.substr(start, i - start), start);
            } else if (c >= '0' && c <= '9') {
                while (i < text.size() && (word_char(text[i]) || text[i] == '.')) ++i;
            } else {
                ++i;
            }
        }
    }

private:
    static std::size_t literal_end(std::string_view text, std::size_t open) {
        // Escapes are skipped in pairs, and an unclosed literal ends at the line's end. For "a\"b"
        // x opened at 0, i stops at the closing quote at 5 and 6 is returned.
        std::size_t i = open + 1;
        while (i < text.size() && text[i] != text[open]) i += text[i] == '\\' ? 2 : 1;
        return std::min(i + 1, text.size());
    }

    bool in_comment_ = false;
    bool in_directive_ = false;
};

}  // namespace

void UnresolvedNames::add(std::string_view kind, std::string_view name) {
    // Only the first use inserts, so the entry keeps that use's kind; `uses` counts every call.
    auto [at, added] = index_.try_emplace(std::string(name), names_.size());
    if (added) names_.push_back(UnresolvedName{std::string(kind), std::string(name), 0, {}});
    ++names_[at->second].uses;
}

void UnresolvedNames::locate(const StringList& lines) {
    if (names_.empty()) return;
    std::unordered_map<std::string_view, UnresolvedName*> wanted;
    // The keys view the strings inside `names_`, which does not change size during the scan, so
    // they stay valid.
    for (UnresolvedName& name : names_) wanted.emplace(name.name, &name);
    WordScan scan;
    std::int32_t number = 0;
    lines.for_each([&](const String& line) {
        if (!wanted.empty()) {
            scan.line(line.view(), [&](std::string_view word, std::size_t column) {
                auto found = wanted.find(word);
                if (found == wanted.end()) return;
                found->second->first = {number, static_cast<std::int32_t>(column)};
                // Erasing on the first hit keeps only the earliest place; line and column count
                // from 0, the column in bytes.
                wanted.erase(found);
            });
        }
        ++number;
    });
    // Names found nowhere (there should be none) go last.
    std::stable_sort(names_.begin(), names_.end(),
                     [](const UnresolvedName& a, const UnresolvedName& b) {
                         // Placed names come first; ties keep the order of their first `add`.
                         if (a.first.is_set() != b.first.is_set()) return a.first.is_set();
                         return a.first.line != b.first.line ? a.first.line < b.first.line
                                                             : a.first.column < b.first.column;
                     });
    index_.clear();
}

std::string not_declared_text(const UnresolvedName& name) {
    std::string text = "'" + name.name + "' is not declared in this file (";
    text.append(std::to_string(name.uses)).append(name.uses == 1 ? " use)" : " uses)");
    return text;
}

}  // namespace cullsrc
