#pragma once
// The report as one HTML page on standard output: the source with its unused ranges shaded,
// the findings, the call tree from main; or, after a lexical or syntax error, the source up
// to the error with the error marked.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/call_record.h"
#include "report/formats.h"
#include "report/html.h"
#include "report/unresolved_names.h"
#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;
class HtmlReport;

// One page for the files of one program: its reports hand themselves over once analysed, and
// `write` prints the page (as a one-file run does when there is one file). Only the first
// failure prints a page.
class HtmlProgram {
public:
    explicit HtmlProgram(TextSink& console) : console_(console) {}
    void add(const HtmlReport& report) { reports_.push_back(&report); }
    // True once: the failure that may print its page.
    bool claim_error_page() { return !std::exchange(error_page_claimed_, true); }
    void write(std::span<const TreeNode> tree) const;

private:
    TextSink& console_;
    std::vector<const HtmlReport*> reports_;
    bool error_page_claimed_ = false;
};

class HtmlReport : public ReportSink {
public:
    // With a program, the page is the program's; without, the report prints its own.
    explicit HtmlReport(const ReportContext& context, HtmlProgram* program = nullptr);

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
    friend class HtmlProgram;
    Page page() const;

    TextSink& console_;
    TextSink& errors_;
    std::string path_;
    CallRecord calls_;
    UnresolvedNames unresolved_;
    std::int64_t source_bytes_ = -1;
    Scope* global_ = nullptr;
    const StringList* lines_ = nullptr;
    std::vector<Finding> findings_;
    std::vector<std::string_view> views_;
    std::string text_;  // the lines as read, for a program's page
    HtmlProgram* program_;
    bool written_ = false;
};

}  // namespace cullsrc
