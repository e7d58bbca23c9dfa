#pragma once
// One SARIF 2.1.0 log on standard output, for code-scanning services and CI: a rule per kind
// of finding, a result per finding in source order, and the tool's own warnings and errors as
// notifications of its one invocation.

#include <string>

#include "report/collecting_report.h"
#include "report/formats.h"

namespace cullsrc {

class TextSink;

class SarifReport : public CollectingReport {
public:
    explicit SarifReport(const ReportContext& context);

private:
    void write() override;
    void append_result(std::string& out, const Finding& finding) const;
    void append_notifications(std::string& out) const;
    void append_failure_notification(std::string& out, std::string_view level,
                                     std::string_view text, const Failure& failed) const;
    void append_location(std::string& out, const std::string& indent, std::int64_t start_line,
                         std::int64_t start_column, std::int64_t end_line,
                         std::int64_t end_column) const;

    TextSink& console_;
    TextSink& errors_;
    std::string uri_;
};

}  // namespace cullsrc
