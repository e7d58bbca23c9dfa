/*
 * Runs the whole pipeline on a string. It looks up the report format, opens a region for the run's
 * allocations and sends the report and the copy into the caller's strings.
 */
#include "driver/cull.h"

#include <memory>
#include <stdexcept>

#include "driver/run.h"
#include "lexer/source.h"
#include "report/formats.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc {

int cull(std::string_view source, std::string& console, std::string& output,
         const Options& options) {
    const ReportFormat* format = find_report_format(options.report);
    if (format == nullptr) throw std::invalid_argument("unknown report format");
    Region region;
    RegionInUse region_in_use(region);
    Source input(source);
    StringSink console_sink(console);
    std::unique_ptr<ReportSink> report = format->make(
        ReportContext{console_sink, "input", console_sink, options.warnings});
    // The output is appended to, so the size before the run is what a failed run is cut back to,
    // keeping whatever the caller already held.
    std::size_t kept = output.size();
    StringSink output_sink(output);
    Outcome outcome = run_pipeline(input, *report, output_sink, "input", options,
                                   [source] { return std::make_unique<Source>(source); });
    report->finish();
    // Like the file, the output holds nothing of a run that did not complete.
    if (!outcome.completed) {
        output.resize(kept);
        return 1;
    }
    return completed_status(outcome, options);
}

}  // namespace cullsrc
