/*
 * Writes a file's report in the FILE:LINE:COLUMN form. Findings become warning lines and, with
 * warnings on, unresolved names become note lines, merged into one list ordered by position before
 * printing. A failure with a place follows on the console as an error line, plus a note when
 * extended reads apply. A failure without a place goes to the error stream as its text stands.
 */
#include "report/gcc_report.h"

#include <algorithm>
#include <vector>

#include "support/text_sink.h"

namespace cullsrc {

GccReport::GccReport(const ReportContext& context)
    : console_(context.console),
      errors_(context.errors),
      path_(context.input_path),
      warnings_(context.warnings) {}

void GccReport::write() {
    struct Line {
        Position at;
        std::string text;
    };
    std::vector<Line> lines;
    findings().for_each([&](const Finding& finding) {
        std::string text = place(finding.start.line, finding.start.column);
        text.append("warning: ").append(describe(finding)).append(" [");
        text.append(rule_of(finding.kind).id).append("]\n");
        lines.push_back({finding.start, std::move(text)});
    });
    if (warnings_) {
        for (const UnresolvedName& name : unresolved_names()) {
            // A name with no known first use has no place, so its note carries only the path.
            std::string text = name.first.is_set() ? place(name.first.line, name.first.column)
                                                   : path_ + ": ";
            text.append("note: ").append(not_declared_text(name)).append("\n");
            lines.push_back({name.first, std::move(text)});
        }
    }
    // Both lists are in source order already; a note goes after a finding at its place.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        // Unplaced lines, the notes with no first use, sort after every placed one.
        if (a.at.is_set() != b.at.is_set()) return a.at.is_set();
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    for (const Line& line : lines) console_.write(line.text);
    const std::optional<Failure>& failed = failure();
    if (!failed) return;
    // A negative line marks a failure that has no place in the input.
    if (failed->line < 0) {
        errors_.write(failed->text);
        return;
    }
    std::string where = place(failed->line, failed->column);
    console_.write(where + "error: " + failed->message + "\n");
    if (failed->extended_reads) console_.write(where + "note: " + extended_reads_note + "\n");
}

std::string GccReport::place(std::int64_t line, std::int64_t column) const {
    return path_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": ";
}

}  // namespace cullsrc
