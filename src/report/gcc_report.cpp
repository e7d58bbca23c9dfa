#include "report/gcc_report.h"

#include "support/text_sink.h"

namespace cullsrc {

GccReport::GccReport(TextSink& console, std::string_view input_path)
    : console_(console), path_(input_path) {}

void GccReport::write() {
    std::string line;
    for (const std::string& warning : warnings()) {
        line.assign(path_).append(": warning: ").append(warning).append("\n");
        console_.write(line);
    }
    for (const Finding& finding : findings()) {
        line = place(finding.start.line, finding.start.column);
        line.append("warning: ").append(describe(finding)).append(" [");
        line.append(rule_of(finding.kind).id).append("]\n");
        console_.write(line);
    }
    const std::optional<Failure>& failed = failure();
    if (!failed) return;
    if (failed->line < 0) {
        console_.write(failed->text);
        return;
    }
    std::string where = place(failed->line, failed->column);
    console_.write(where + "error: " + failed->message + "\n");
    if (!failed->detail.empty()) console_.write(where + "note: " + failed->detail + "\n");
}

std::string GccReport::place(std::int64_t line, std::int64_t column) const {
    return path_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": ";
}

}  // namespace cullsrc
