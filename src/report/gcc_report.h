#pragma once
// The format that editors and build logs understand: one `FILE:LINE:COLUMN: warning: ...`
// line per finding, in source order, and nothing else.

#include <string>

#include "report/collecting_report.h"

namespace cullsrc {

class TextSink;

class GccReport : public CollectingReport {
public:
    GccReport(TextSink& console, std::string_view input_path);

private:
    // Warnings first, as they were found while marking; then the findings; a failure last,
    // since writing the copy can still fail after the report.
    void write() override;
    // "FILE:LINE:COLUMN: " with 1-based numbers.
    std::string place(std::int64_t line, std::int64_t column) const;

    TextSink& console_;
    std::string path_;
};

}  // namespace cullsrc
