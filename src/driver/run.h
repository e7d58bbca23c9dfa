#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "driver/options.h"

namespace cullsrc {

class ReportSink;
class Source;
class TextSink;

// One run of the tool over files: reads the input, reports on `console` in the format the
// options name, and writes the copy to `output_path` (no copy when it is null). The machine-read
// formats tell of file problems on `errors`. Returns the exit status.
int run(const char* input_path, const char* output_path, TextSink& console, TextSink& errors,
        const Options& options = {});

// How a run of the pipeline ended: completed, with the number of unused declarations it
// reported, or not (and the failure has been reported).
struct Outcome {
    bool completed = false;
    std::int64_t unused = 0;
};

// The pipeline over an opened input, with every early end handed to the report.
// `input_path` names the input in those messages.
// `again` gives the same input once more from its start, or null when it cannot be read again
// (a pipe); it serves to tell that --extended reads what the default language refused.
using ReadAgain = std::function<std::unique_ptr<Source>()>;
Outcome run_pipeline(Source& input, ReportSink& report, TextSink& output, const char* input_path,
                     const Options& options = {}, const ReadAgain& again = {});

// The exit status of a run whose files were all read and written.
int completed_status(const Outcome& outcome, const Options& options);

}  // namespace cullsrc
