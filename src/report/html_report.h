#pragma once
// The report as one HTML page on standard output: the source with its unused ranges shaded,
// the findings, the call tree from main; or, after a lexical or syntax error, the source up
// to the error with the error marked.

#include <string>
#include <vector>

#include "analysis/call_record.h"
#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

class HtmlReport : public ReportSink {
public:
    HtmlReport(TextSink& console, std::string_view input_path);

    CallRecord* call_record() override { return &calls_; }
    void unresolved(std::string_view kind, std::string_view name) override;
    void analysed(Scope& global, const StringList& lines) override;
    void unused(const Finding& finding) override;
    // The page is written here, from the lines as they were read.
    void reported() override;
    void failed(const Failure& failure, const StringList* lines) override;

private:
    TextSink& console_;
    std::string path_;
    CallRecord calls_;
    std::string warnings_;  // one per line
    Scope* global_ = nullptr;
    const StringList* lines_ = nullptr;
    std::vector<Finding> findings_;
    bool written_ = false;
};

}  // namespace cullsrc
