#pragma once
// Runs one source in both languages and compares what they keep: --extended must accept what
// the default accepts and must never report a declaration that the default keeps.

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/cull.h"
#include "test_support.h"

namespace cullsrc::testing {

// A line whose first non-blank byte is '#' and whose last byte before the line end is '\'.
inline bool has_continued_directive(const std::string& source) {
    std::size_t line_start = 0;
    while (line_start <= source.size()) {
        std::size_t line_end = source.find_first_of("\r\n", line_start);
        if (line_end == std::string::npos) line_end = source.size();
        std::string_view line(source.data() + line_start, line_end - line_start);
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '#' && line.back() == '\\') {
            return true;
        }
        line_start = line_end + 1;
    }
    return false;
}

using Place = std::pair<long, long>;  // 0-based line and column

// One unused declaration as the report gives it: [start, end).
struct Reported {
    std::string name;
    Place start;
    Place end;
    bool function = false;
};

struct Outcome {
    int status = 0;
    std::string error;            // the last line printed, on failure
    std::set<std::string> kept;   // used variables, executed functions
    std::vector<Reported> reported;
    std::vector<Reported> declared;  // every variable and function with its range (default only)
};

inline Place place_of(Position position) { return {position.line, position.column}; }

// Every variable (parameters aside) and every function of a scope tree, with its range.
inline void collect_declared(Scope& scope, std::vector<Reported>& declared) {
    if (scope.name.length() > 0) {
        declared.push_back({text_of(scope.name), place_of(scope.start), place_of(scope.end), true});
    }
    scope.variables.for_each([&](Variable* variable) {
        if (!variable->parameter) {
            declared.push_back({text_of(variable->name), place_of(variable->start),
                                place_of(variable->end), false});
        }
    });
    scope.children.for_each([&](Scope* child) { collect_declared(*child, declared); });
}

// "(L,C)"
inline Place place_of(std::string_view text) {
    std::size_t comma = text.find(',');
    return {std::stol(std::string(text.substr(1))),
            comma == std::string_view::npos ? 0 : std::stol(std::string(text.substr(comma + 1)))};
}

// Reads the dump's "VARIABLES:" and "CONTEXT" lines and the report lines.
inline Outcome run(std::string_view source, Language language) {
    Options options;
    options.language = language;
    std::string console;
    std::string output;
    Outcome outcome;
    outcome.status = cull(source, console, output, options);
    std::istringstream lines(console);
    std::string line;
    std::string previous;
    while (std::getline(lines, line)) {
        // A token of the wrong kind says which kinds were expected on the line before.
        outcome.error = previous.starts_with(".. expected") ? previous + " " + line : line;
        previous = line;
        std::size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        std::string_view rest = std::string_view(line).substr(text);
        if (rest.starts_with("VARIABLES: ")) {
            std::istringstream words{std::string(rest.substr(11))};
            std::string word;
            while (words >> word) {
                if (word.ends_with("-USED")) outcome.kept.insert(word.substr(0, word.size() - 5));
            }
        } else if (rest.starts_with("CONTEXT ") && rest.ends_with(" EXECUTED {") &&
                   !rest.ends_with("NOT EXECUTED {")) {
            std::string name(rest.substr(8, rest.size() - 8 - 11));
            if (!name.empty()) outcome.kept.insert(name);
        } else if (rest.starts_with("unused ")) {
            std::size_t colon = rest.find(": ");
            std::size_t from = rest.find(" from ");
            std::size_t to = rest.find(" to ");
            if (colon == std::string_view::npos || from == std::string_view::npos ||
                to == std::string_view::npos) {
                continue;
            }
            outcome.reported.push_back({std::string(rest.substr(colon + 2, from - colon - 2)),
                                        place_of(rest.substr(from + 6, to - from - 6)),
                                        place_of(rest.substr(to + 4)),
                                        rest.starts_with("unused function: ")});
        }
    }
    if (outcome.status == 0) outcome.error.clear();
    if (outcome.status == 0 && language == Language::subset) {
        Parsed parsed = parse(source);
        if (!parsed.failed) collect_declared(*parsed.global, outcome.declared);
    }
    return outcome;
}

// Every declaration that --extended reports while the default keeps it, as "NAME at (L,C)".
// The two languages may start a cut at different tokens (--extended may take a declaration
// from its first token, the default from the declarator), so declarations are matched by the
// overlap of their ranges: a cut must not touch a declaration that the default keeps, one
// that it neither reports nor holds in a function it reports.
inline std::vector<std::string> cut_but_kept(const Outcome& subset, const Outcome& extended) {
    auto overlap = [](const Reported& a, const Reported& b) {
        return a.start < b.end && b.start < a.end;
    };
    auto reported_by_subset = [&](const Reported& declaration) {
        for (const Reported& by_subset : subset.reported) {
            if (by_subset.name == declaration.name && by_subset.start == declaration.start &&
                by_subset.end == declaration.end) {
                return true;
            }
            // A declaration inside a function that the default reports dead goes with it.
            if (by_subset.function && by_subset.start <= declaration.start &&
                declaration.end <= by_subset.end) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> wrong;
    for (const Reported& cut : extended.reported) {
        for (const Reported& declaration : subset.declared) {
            if (declaration.name != cut.name || !overlap(cut, declaration)) continue;
            // A variable cut inside a function that bears its name leaves the function.
            bool inside = declaration.function && !cut.function &&
                          declaration.start <= cut.start && cut.end <= declaration.end;
            if (inside || reported_by_subset(declaration)) continue;
            wrong.push_back(cut.name + " at (" + std::to_string(cut.start.first) + "," +
                            std::to_string(cut.start.second) + ")");
            break;
        }
    }
    return wrong;
}

}  // namespace cullsrc::testing
