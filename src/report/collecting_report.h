#pragma once
// The base of the formats that print everything at the end of the run: it keeps what the run
// reported and hands it over with the findings in source order.

#include <optional>
#include <string>
#include <vector>

#include "sink/report_sink.h"

namespace cullsrc {

class CollectingReport : public ReportSink {
public:
    void unresolved(std::string_view kind, std::string_view name) override;
    void unused(const Finding& finding) override;
    void failed(const Failure& failure, const StringList* lines) override;
    // Sorts the findings, then calls `write`.
    void finish() override;

protected:
    virtual void write() = 0;

    // The texts of the warnings, in the order they came.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // In source order once `write` is called.
    const std::vector<Finding>& findings() const { return findings_; }
    // The failure that ended the run, if one did.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    std::vector<std::string> warnings_;
    std::vector<Finding> findings_;
    std::optional<Failure> failure_;
};

}  // namespace cullsrc
