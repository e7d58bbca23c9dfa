#pragma once
// --why=NAME: instead of a report, the one line that says what keeps NAME alive.

#include <optional>
#include <string>
#include <vector>

#include "analysis/call_record.h"
#include "analysis/why.h"
#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

// The lines that --why prints for `answer` about `name`.
std::string why_lines(const WhyAnswer& answer, std::string_view name);

// What --why says of a name used, but not by calls from main: "used (named at file scope,
// line 12)", ... (see WhyAnswer::keepers).
std::string why_kept_words(const std::vector<WhyAnswer::Step>& keepers);

class WhyReport : public ReportSink {
public:
    WhyReport(TextSink& console, TextSink& errors, std::string_view name)
        : console_(console), errors_(errors), name_(name) {}

    CallRecord* call_record() override { return &calls_; }
    void unresolved(std::string_view, std::string_view) override {}
    void analysed(Scope& global, const StringList& lines) override;
    void unused(const Finding&) override {}
    void failed(const Failure& failure, const StringList* lines) override;
    // What the answer said, once the tree was analysed.
    std::optional<WhyAnswer::Verdict> verdict() const { return verdict_; }

private:
    TextSink& console_;
    TextSink& errors_;
    std::string name_;
    CallRecord calls_;
    std::optional<WhyAnswer::Verdict> verdict_;
};

}  // namespace cullsrc
