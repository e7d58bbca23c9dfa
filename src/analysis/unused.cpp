// The unused report: one line per declaration that can never take part in a run from main,
// and its source range overwritten with FILL_BYTE in the kept lines.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/unused.h"
#include "scope/scope.h"
#include "sink/report_sink.h"

namespace cullsrc {

namespace {

// The findings of a run and the ranges to cut, in the order found.
class Findings {
public:
    explicit Findings(ReportSink& report) : report_(report) {}

    void say(FindingKind kind, const String& name, Position start, Position end,
             const char* kept_because = nullptr) {
        finding_.kind = kind;
        finding_.name.assign(name.view());
        finding_.start = start;
        finding_.end = end;
        finding_.note.clear();
        if (kept_because != nullptr) finding_.note = kept_because;
        report_.unused(finding_);
        ++count_;
        if (kept_because == nullptr) cuts_.emplace_back(start, end);
    }

    const std::vector<std::pair<Position, Position>>& cuts() const { return cuts_; }
    std::int64_t count() const { return count_; }

private:
    ReportSink& report_;
    Finding finding_;
    std::vector<std::pair<Position, Position>> cuts_;
    std::int64_t count_ = 0;
};

// The variables of one executed scope in the extended language. A declaration whose
// declarators are all cut goes whole, specifiers and SEMICOLON included, unless the
// specifiers define a type; a dead declarator before the first one that stays takes the
// comma after it; an unused variable whose initializer or array size may have an effect is
// reported but stays. Each finding gives the range that is cut.
class ExtendedVariables {
public:
    explicit ExtendedVariables(Findings& findings) : findings_(findings) {}

    void report(Scope& scope) {
        variables_.clear();
        scope.variables.for_each([&](Variable* variable) { variables_.push_back(variable); });
        auto count = static_cast<std::int32_t>(variables_.size());
        for (std::int32_t i = 0; i < count;) {
            std::int32_t size = group_size(i);
            if (size == 0) {
                const Variable& variable = at(i);
                if (!variable.used && !variable.parameter) {
                    say(variable, variable.start, variable.end);
                }
                ++i;
            } else {
                group(i, size);
                i += size;
            }
        }
    }

private:
    static bool has_effect(const Variable& variable) {
        return variable.detail != nullptr && variable.detail->initializer_has_effect;
    }
    static bool stays(const Variable& variable) {
        return variable.used || variable.parameter || has_effect(variable);
    }

    const Variable& at(std::int32_t i) const { return *variables_[static_cast<std::size_t>(i)]; }

    // The number of variables of the declaration that begins at index i, or 0 when the
    // variable there is not the first of a complete declaration.
    std::int32_t group_size(std::int32_t i) const {
        const Variable& first = at(i);
        if (first.detail == nullptr || first.detail->declaration == nullptr ||
            first.detail->index != 0) {
            return 0;
        }
        const Declaration* declaration = first.detail->declaration;
        std::int32_t size = declaration->count;
        if (size <= 0 || static_cast<std::size_t>(i) + static_cast<std::size_t>(size) >
                             variables_.size()) {
            return 0;
        }
        for (std::int32_t k = 1; k < size; ++k) {
            const Variable& other = at(i + k);
            if (other.detail == nullptr || other.detail->declaration != declaration) return 0;
        }
        return size;
    }

    // A dead declarator after one that stays (a variable or a prototype) takes the comma
    // before it, the subset's range; one before every staying declarator takes the comma
    // after it, or none when it is the last.
    void group(std::int32_t first, std::int32_t size) {
        const Declaration& declaration = *at(first).detail->declaration;
        std::int32_t first_staying = size;
        for (std::int32_t k = 0; k < size; ++k) {
            if (stays(at(first + k))) {
                first_staying = k;
                break;
            }
        }
        bool whole =
            first_staying == size && !declaration.defines_type && !declaration.keeps_prototype;
        for (std::int32_t k = 0; k < size; ++k) {
            const Variable& variable = at(first + k);
            if (variable.used || variable.parameter) continue;
            Position from = variable.start;
            Position to = variable.end;
            bool kept_before = k >= first_staying || variable.detail->prototype_before;
            if (whole) {
                if (k == 0) from = declaration.start;
                if (k == size - 1) to = declaration.end;
            } else if (k > 0 && !kept_before) {
                from = variable.detail->own_start;
                const Position& next = variable.detail->next_start;
                to = next.is_set() ? next : variable.end;
            }
            say(variable, from, to);
        }
    }

    void say(const Variable& variable, Position from, Position to) {
        findings_.say(FindingKind::unused_variable, variable.name, from, to,
                      has_effect(variable) ? "declaration kept: its initializer or array size may have an effect"
                                           : nullptr);
    }

    Findings& findings_;
    std::vector<const Variable*> variables_;  // the scope's, by index
};

}  // namespace

std::int64_t report_unused(Scope& global, StringList& lines, ReportSink& report, char fill,
                           const CutRules& rules) {
    LineTable table(lines);
    // Cut only once everything is reported, so that a report may still read the lines whole.
    Findings findings(report);
    ExtendedVariables extended(findings);
    std::vector<Scope*> pending{&global};
    while (!pending.empty()) {
        Scope* scope = pending.back();
        pending.pop_back();
        if (scope->executed && rules.declaration_cuts) {
            extended.report(*scope);
        } else if (scope->executed) {
            scope->variables.for_each([&](Variable* variable) {
                if (variable->used || variable->parameter) return;
                findings.say(FindingKind::unused_variable, variable->name, variable->start,
                             variable->end);
            });
        } else if (scope->name.length() > 0) {
            findings.say(FindingKind::unused_function, scope->name, scope->start, scope->end);
        }
        std::size_t first_child = pending.size();
        scope->children.for_each([&](Scope* child) { pending.push_back(child); });
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_child), pending.end());
    }
    report.reported();
    for (const auto& [start, end] : findings.cuts()) {
        blank_range(table, start, end, fill, &rules.directive_lines);
    }
    return findings.count();
}

}  // namespace cullsrc
