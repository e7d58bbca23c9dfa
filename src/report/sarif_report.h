#pragma once
// One SARIF 2.1.0 log on standard output, for code-scanning services and CI: a rule per kind
// of finding, a result per finding in source order, and the tool's own warnings and errors as
// notifications of its one invocation.

#include <string>
#include <string_view>
#include <vector>

#include "report/collecting_report.h"
#include "report/formats.h"

namespace cullsrc {

class TextSink;

class SarifReport;

// One log for the files of one program: one run, an artifact per file, each file's results
// in turn. Its reports hand themselves over when they finish; `write` prints the log.
class SarifLog {
public:
    SarifLog(TextSink& console, TextSink& errors) : console_(console), errors_(errors) {}
    void add(const SarifReport& report) { reports_.push_back(&report); }
    // A warning of the run as a whole, at no place in a file.
    void add_warning(std::string text) { warnings_.push_back(std::move(text)); }
    void write() const;

private:
    TextSink& console_;
    TextSink& errors_;
    std::vector<const SarifReport*> reports_;
    std::vector<std::string> warnings_;
};

class SarifReport : public CollectingReport {
public:
    // With a log, the report goes into it; without, it prints a log of its own.
    explicit SarifReport(const ReportContext& context, SarifLog* log = nullptr);

private:
    friend class SarifLog;
    void write() override;
    // `artifact` is the file's index among the log's artifacts, or -1 when it lists none.
    void append_result(std::string& out, const Finding& finding, int artifact) const;
    // Hands `out` over to `console` whenever it holds a full batch.
    void append_notifications(std::string& out, const char*& separator, int artifact,
                              TextSink& console) const;
    void append_failure_notification(std::string& out, std::string_view level,
                                     std::string_view text, const Failure& failed,
                                     int artifact) const;
    void append_uri(std::string& out) const;
    void append_location(std::string& out, std::string_view indent, int artifact,
                         std::int64_t start_line, std::int64_t start_column,
                         std::int64_t end_line, std::int64_t end_column) const;

    TextSink& console_;
    TextSink& errors_;
    std::string uri_;
    SarifLog* log_;
};

}  // namespace cullsrc
