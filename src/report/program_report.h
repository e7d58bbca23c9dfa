#pragma once
// What a format makes of a program of many files: a report for each file, and what it writes
// once every file is reported (one SARIF log, one HTML page with the program's call tree).

#include <memory>
#include <span>
#include <string_view>

#include "report/formats.h"
#include "report/html.h"
#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

class ProgramReport {
public:
    virtual ~ProgramReport() = default;
    // The report of one file of the program.
    virtual std::unique_ptr<ReportSink> file_report(const ReportContext& context) = 0;
    // A warning of the run as a whole, at no place in a file (the error stream has it too).
    virtual void warn(std::string_view text) { (void)text; }
    // Whether `finish` shows the program's call tree.
    virtual bool shows_call_tree() const { return false; }
    // Once every file's report has finished.
    virtual void finish(std::span<const TreeNode> tree) { (void)tree; }
};

// The program's report in the format of `row`: the row's own, or one report per file.
std::unique_ptr<ProgramReport> make_program_report(const ReportFormat& row, TextSink& console,
                                                   TextSink& errors);

}  // namespace cullsrc
