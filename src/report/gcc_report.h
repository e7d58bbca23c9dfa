#pragma once
// The format that editors and build logs understand: one `FILE:LINE:COLUMN: warning: ...`
// line per finding, in source order, and nothing else; with --warnings, a note for each name
// that matches no declaration, at its first use.

#include <string>

#include "report/collecting_report.h"
#include "report/formats.h"

namespace cullsrc {

class TextSink;

class GccReport : public CollectingReport {
public:
    explicit GccReport(const ReportContext& context);

private:
    // The findings and the notes in source order; a failure last, since writing the copy can
    // still fail after the report. A file problem is no place in the input: it goes to the
    // error stream, so that the lines an editor reads stay all of one kind.
    void write() override;
    bool prints_unresolved() const override { return warnings_; }
    // "FILE:LINE:COLUMN: " with 1-based numbers.
    std::string place(std::int64_t line, std::int64_t column) const;

    TextSink& console_;
    TextSink& errors_;
    std::string path_;
    bool warnings_;
};

}  // namespace cullsrc
