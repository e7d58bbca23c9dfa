#pragma once
// What the analysis found, as values that every report format can keep, sort and print.

#include <cstdint>
#include <string>
#include <string_view>

#include "lexer/position.h"

namespace cullsrc {

enum class FindingKind : std::uint8_t { unused_function, unused_variable };

// An unused declaration: what it is, its name and its source range [start, end).
struct Finding {
    FindingKind kind;
    std::string name;
    Position start;
    Position end;
    // Set when the declaration is reported but left in the copy: why it was kept.
    std::string note;
};

// How a kind of finding is named: the word of the default report, and the rule of the
// formats that name rules.
struct FindingRule {
    std::string_view word;
    std::string_view id;
    std::string_view short_description;
    std::string_view full_description;
};

// Indexed by FindingKind.
inline constexpr FindingRule finding_rules[] = {
    {"function", "unused-function", "Unused function",
     "A function that no code reachable from main can call or name: it can never run in a "
     "program that starts at main."},
    {"variable", "unused-variable", "Unused variable",
     "A variable that no scope reachable from main names: it can never take part in a run "
     "that starts at main."},
};

inline const FindingRule& rule_of(FindingKind kind) {
    return finding_rules[static_cast<std::size_t>(kind)];
}

// "unused function 'g'", and the note after it when there is one.
std::string describe(const Finding& finding);

// "function NAME not declared": the text of a warning about a name that reachable code uses
// and no declaration matches.
std::string unresolved_text(std::string_view kind, std::string_view name);

// Source order: by start position; equal starts keep the order they were found in.
inline bool starts_before(const Finding& a, const Finding& b) {
    return a.start.line != b.start.line ? a.start.line < b.start.line
                                        : a.start.column < b.start.column;
}

}  // namespace cullsrc
