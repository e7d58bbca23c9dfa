// The unused report: one line per declaration that can never take part in a run from main,
// and its source range overwritten with FILL_BYTE in the kept lines.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "report/report_sink.h"
#include "report/text_report.h"
#include "scope/scope.h"

namespace cullsrc {

LineTable::LineTable(StringList& lines) : lines_(lines) {}

// Built on first use: reports that jump back to earlier lines must not walk the list again.
String& LineTable::at(std::int32_t index) {
    if (table_.empty()) {
        table_.reserve(static_cast<std::size_t>(lines_.size()));
        std::int32_t count = lines_.size();
        for (std::int32_t i = 0; i < count; ++i) table_.push_back(lines_.at(i));
    }
    return *table_[static_cast<std::size_t>(index)];
}

// Fills each line of the range; a part that `fill` refuses leaves its line as it is.
void blank_range(LineTable& lines, Position start, Position end, char fill) {
    if (start.line == end.line) {
        lines.at(start.line).fill(start.column, end.column, fill);
        return;
    }
    String& first = lines.at(start.line);
    first.fill(start.column, first.length(), fill);
    for (std::int32_t line = start.line + 1; line < end.line; ++line) {
        String& middle = lines.at(line);
        middle.fill(0, middle.length(), fill);
    }
    lines.at(end.line).fill(0, end.column, fill);
}

// Depth first over the tree: an executed scope reports its unused variables (parameters
// never), a function that never runs reports itself as a whole.
std::int64_t Scope::report_unused(StringList& lines, ReportSink& report, char fill) {
    LineTable table(lines);
    Finding finding;
    // Cut only once everything is reported, so that a report may still read the lines whole.
    std::vector<std::pair<Position, Position>> cuts;
    auto say = [&](FindingKind kind, const String& name, Position start, Position end) {
        finding.kind = kind;
        finding.name.assign(name.view());
        finding.start = start;
        finding.end = end;
        report.unused(finding);
        cuts.emplace_back(start, end);
    };
    std::vector<Scope*> pending{this};
    while (!pending.empty()) {
        Scope* scope = pending.back();
        pending.pop_back();
        if (scope->executed) {
            scope->variables.for_each([&](Variable* variable) {
                if (variable->used || variable->parameter) return;
                say(FindingKind::unused_variable, variable->name, variable->start, variable->end);
            });
        } else if (scope->name.length() > 0) {
            say(FindingKind::unused_function, scope->name, scope->start, scope->end);
        }
        std::size_t first_child = pending.size();
        scope->children.for_each([&](Scope* child) { pending.push_back(child); });
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_child), pending.end());
    }
    report.reported();
    for (const auto& [start, end] : cuts) blank_range(table, start, end, fill);
    return static_cast<std::int64_t>(cuts.size());
}

std::int64_t Scope::report_unused(StringList& lines, TextSink& console) {
    TextReport report(console);
    return report_unused(lines, report, FILL_BYTE);
}

}  // namespace cullsrc
