#pragma once
// The report as one HTML page on standard output: the source with its unused ranges shaded,
// the findings, the call tree from main; or, after a lexical or syntax error, the source up
// to the error with the error marked.

#include <string>
#include <vector>

#include "analysis/call_record.h"
#include "report/formats.h"
#include "report/unresolved_names.h"
#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

class HtmlReport : public ReportSink {
public:
    explicit HtmlReport(const ReportContext& context);

    CallRecord* call_record() override { return &calls_; }
    void unresolved(std::string_view kind, std::string_view name) override;
    void source_bytes(std::int64_t bytes) override { source_bytes_ = bytes; }
    void analysed(Scope& global, const StringList& lines) override;
    void unused(const Finding& finding) override;
    // The page is written here, from the lines as they were read.
    void reported() override;
    // A file problem also goes to the error stream; one after the page (writing the copy)
    // goes there only, since the page is complete.
    void failed(const Failure& failure, const StringList* lines) override;
    bool tells_extended_reads() const override { return true; }

private:
    TextSink& console_;
    TextSink& errors_;
    std::string path_;
    CallRecord calls_;
    UnresolvedNames unresolved_;
    std::int64_t source_bytes_ = -1;
    Scope* global_ = nullptr;
    const StringList* lines_ = nullptr;
    std::vector<Finding> findings_;
    bool written_ = false;
};

}  // namespace cullsrc
