#pragma once
// The base of the formats that print everything at the end of the run: it keeps what the run
// reported and hands it over with the findings in source order.

#include <optional>
#include <string>
#include <vector>

#include "report/kept_findings.h"
#include "report/unresolved_names.h"
#include "sink/report_sink.h"

namespace cullsrc {

class CollectingReport : public ReportSink {
public:
    void unresolved(std::string_view kind, std::string_view name) override;
    void unresolved_again(std::string_view kind, std::string_view name) override {
        unresolved(kind, name);
    }
    void analysed(Scope& global, const StringList& lines) override;
    void unused(const Finding& finding) override;
    void failed(const Failure& failure, const StringList* lines) override;
    bool tells_extended_reads() const override { return true; }
    // Sorts the findings, then calls `write`.
    void finish() override;

protected:
    virtual void write() = 0;
    // Whether the names that match no declaration are printed, so that their first places
    // are worth finding in the text.
    virtual bool prints_unresolved() const { return true; }

    // Each name that matches no declaration once, in the order of their first uses.
    const std::vector<UnresolvedName>& unresolved_names() const { return unresolved_.names(); }
    // In source order once `write` is called.
    const KeptFindings& findings() const { return findings_; }
    // The failure that ended the run, if one did.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    UnresolvedNames unresolved_;
    KeptFindings findings_;
    std::optional<Failure> failure_;
};

}  // namespace cullsrc
