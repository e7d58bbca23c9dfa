#include "lsp/pipeline_adapter.h"

#include <algorithm>

#include "analysis/cut.h"
#include "driver/run.h"
#include "lexer/source.h"
#include "sink/report_sink.h"
#include "report/why_report.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc::lsp {

namespace {

// Keeps the findings and the failure; the warnings about undeclared names are not wanted.
class CollectingSink : public ReportSink {
public:
    explicit CollectingSink(Analysis& analysis) : analysis_(analysis) {}

    void unresolved(std::string_view, std::string_view) override {}
    void unused(const Finding& finding) override { analysis_.findings.push_back(finding); }
    void failed(const Failure& failure, const StringList*) override {
        analysis_.failure = failure;
    }

private:
    Analysis& analysis_;
};

class DiscardSink : public TextSink {
public:
    void write(std::string_view) override {}
};

Options options_for(Language language) {
    Options options;
    options.language = language;
    return options;
}

// Lines of cut ranges whose first byte in the range is not blanked in the copy. A document
// holds UTF-8, which never contains the fill byte, so a fill byte in the copy is a cut. Every
// line of the copy keeps its length and its line end's length, so a place has the same
// offset in both.
std::vector<std::int32_t> lines_left_whole(const Analysis& analysis, const LineIndex& original,
                                           std::string_view copy) {
    std::vector<std::int32_t> kept;
    for (const Finding& finding : analysis.findings) {
        if (!finding.note.empty()) continue;
        std::int32_t last = std::min(finding.end.line, original.line_count() - 1);
        for (std::int32_t line = finding.start.line; line <= last; ++line) {
            std::int32_t from = line == finding.start.line ? finding.start.column : 0;
            auto length = static_cast<std::int32_t>(original.line(line).size());
            std::int32_t to = line == finding.end.line ? std::min(finding.end.column, length)
                                                       : length;
            std::size_t at = original.line_start(line) + static_cast<std::size_t>(from);
            if (from < to && at < copy.size() && copy[at] != FILL_BYTE) kept.push_back(line);
        }
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

}  // namespace

Analysis analyse(const LineIndex& lines, Language language) {
    std::string_view text = lines.text();
    Analysis analysis;
    std::string copy;
    {
        Region region;
        RegionInUse region_in_use(region);
        Source input(text);
        CollectingSink report(analysis);
        StringSink output(copy);
        run_pipeline(input, report, output, "document", options_for(language));
        report.finish();
    }
    if (analysis.failure) {
        analysis.findings.clear();
        return analysis;
    }
    std::stable_sort(analysis.findings.begin(), analysis.findings.end(), starts_before);
    analysis.kept_lines = lines_left_whole(analysis, lines, copy);
    return analysis;
}

std::optional<std::string> explain(std::string_view text, Language language,
                                   std::string_view name) {
    std::string answer;
    Outcome outcome;
    {
        Region region;
        RegionInUse region_in_use(region);
        Source input(text);
        StringSink console(answer);
        DiscardSink nowhere;
        WhyReport report(console, nowhere, name);
        outcome = run_pipeline(input, report, nowhere, "document", options_for(language));
        report.finish();
    }
    if (!outcome.completed) return std::nullopt;
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    // The answer's own words for a name the file does not declare at file scope.
    constexpr std::string_view undeclared = ": not declared";
    if (answer.size() >= undeclared.size() &&
        answer.compare(answer.size() - undeclared.size(), undeclared.size(), undeclared) == 0) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace cullsrc::lsp
