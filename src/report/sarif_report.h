#pragma once
// One SARIF 2.1.0 log on standard output, for code-scanning services and CI: a rule per kind
// of finding, a result per finding in source order, and the tool's own warnings and errors as
// notifications of its one invocation.

#include <optional>
#include <string>
#include <vector>

#include "report/report_sink.h"

namespace cullsrc {

class TextSink;

class SarifReport : public ReportSink {
public:
    SarifReport(TextSink& console, std::string_view input_path);

    void unresolved(std::string_view kind, std::string_view name) override;
    void unused(const Finding& finding) override;
    void failed(const Failure& failure, const StringList* lines) override;
    void finish() override;

private:
    void append_result(std::string& out, const Finding& finding) const;
    void append_notifications(std::string& out) const;
    void append_location(std::string& out, const std::string& indent, std::int64_t start_line,
                         std::int64_t start_column, std::int64_t end_line,
                         std::int64_t end_column) const;

    TextSink& console_;
    std::string uri_;
    std::vector<Finding> findings_;
    std::vector<std::string> warnings_;
    std::optional<Failure> failure_;
};

}  // namespace cullsrc
