#include "report/gcc_report.h"

#include <algorithm>

#include "support/text_sink.h"

namespace cullsrc {

GccReport::GccReport(TextSink& console, std::string_view input_path)
    : console_(console), path_(input_path) {}

void GccReport::unresolved(std::string_view kind, std::string_view name) {
    console_.write(path_ + ": warning: " + unresolved_text(kind, name) + "\n");
}

void GccReport::unused(const Finding& finding) { findings_.push_back(finding); }

// Kept for `finish`, so that a failure found after the report (writing the copy) comes last.
void GccReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    failure_ = failure;
}

void GccReport::finish() {
    std::stable_sort(findings_.begin(), findings_.end(), starts_before);
    std::string line;
    for (const Finding& finding : findings_) {
        line = place(finding.start.line, finding.start.column);
        line.append("warning: ").append(describe(finding)).append(" [");
        line.append(rule_of(finding.kind).id).append("]\n");
        console_.write(line);
    }
    if (!failure_) return;
    if (failure_->line < 0) {
        console_.write(failure_->text);
        return;
    }
    std::string where = place(failure_->line, failure_->column);
    console_.write(where + "error: " + failure_->message + "\n");
    if (!failure_->detail.empty()) console_.write(where + "note: " + failure_->detail + "\n");
}

std::string GccReport::place(std::int64_t line, std::int64_t column) const {
    return path_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": ";
}

}  // namespace cullsrc
