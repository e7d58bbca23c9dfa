#pragma once
// The format that editors and build logs understand: one `FILE:LINE:COLUMN: warning: ...`
// line per finding, in source order, and nothing else.

#include <optional>
#include <string>
#include <vector>

#include "report/report_sink.h"

namespace cullsrc {

class TextSink;

class GccReport : public ReportSink {
public:
    GccReport(TextSink& console, std::string_view input_path);

    void unresolved(std::string_view kind, std::string_view name) override;
    void unused(const Finding& finding) override;
    void failed(const Failure& failure, const StringList* lines) override;
    void finish() override;

private:
    // "FILE:LINE:COLUMN: " with 1-based numbers.
    std::string place(std::int64_t line, std::int64_t column) const;

    TextSink& console_;
    std::string path_;
    std::vector<Finding> findings_;
    std::optional<Failure> failure_;
};

}  // namespace cullsrc
