/*
 * Holds the table of report formats and builds sinks from it. A lookup by name finds a row, and
 * make_program_report turns that row into a report over the program's files. A row without
 * make_program gets EachFile, which calls the row's per-file factory for every file. The SARIF and
 * HTML rows instead share one log or page among all the file sinks they make, and write it once
 * when the program finishes.
 */
#include "report/formats.h"

#include "report/gcc_report.h"
#include "report/html_report.h"
#include "report/program_report.h"
#include "report/sarif_report.h"
#include "report/text_report.h"

namespace cullsrc {

namespace {

// Fits a sink whose constructor takes the whole context to the row's plain function-pointer type.
template <class Sink>
std::unique_ptr<ReportSink> make_with_context(const ReportContext& context) {
    return std::make_unique<Sink>(context);
}

// Each file's report stands alone.
class EachFile final : public ProgramReport {
public:
    explicit EachFile(const ReportFormat& row) : row_(row) {}
    std::unique_ptr<ReportSink> file_report(const ReportContext& context) override {
        return row_.make(context);
    }

private:
    // Held by reference, so the row must outlive this report; the rows of the table live for the
    // whole program.
    const ReportFormat& row_;
};

// The files of one program make one SARIF log.
class SarifProgram final : public ProgramReport {
public:
    SarifProgram(TextSink& console, TextSink& errors) : log_(console, errors) {}
    std::unique_ptr<ReportSink> file_report(const ReportContext& context) override {
        return std::make_unique<SarifReport>(context, &log_);
    }
    void warn(std::string_view text) override { log_.add_warning(std::string(text)); }
    void finish(std::span<const TreeNode>) override { log_.write(); }

private:
    // Each SarifReport made here gets this log's address, so the log must outlive them.
    SarifLog log_;
};

// The files of one program make one HTML page, with the program's call tree.
class HtmlPageOfProgram final : public ProgramReport {
public:
    explicit HtmlPageOfProgram(TextSink& console) : page_(console) {}
    std::unique_ptr<ReportSink> file_report(const ReportContext& context) override {
        return std::make_unique<HtmlReport>(context, &page_);
    }
    bool shows_call_tree() const override { return true; }
    void finish(std::span<const TreeNode> tree) override { page_.write(tree); }

private:
    HtmlProgram page_;
};

constexpr ReportFormat format_table[] = {
    {"text", false,
     [](const ReportContext& context) -> std::unique_ptr<ReportSink> {
         // Text needs only the console from the context; its row marks the output operand as
         // required, so a copy is always written.
         return std::make_unique<TextReport>(context.console);
     }},
    {"gcc", true, make_with_context<GccReport>},
    {"sarif", true, make_with_context<SarifReport>,
     [](TextSink& console, TextSink& errors) -> std::unique_ptr<ProgramReport> {
         return std::make_unique<SarifProgram>(console, errors);
     }},
    {"html", true, make_with_context<HtmlReport>,
     [](TextSink& console, TextSink&) -> std::unique_ptr<ProgramReport> {
         return std::make_unique<HtmlPageOfProgram>(console);
     }},
};

}  // namespace

std::span<const ReportFormat> report_formats() { return format_table; }

std::unique_ptr<ProgramReport> make_program_report(const ReportFormat& row, TextSink& console,
                                                   TextSink& errors) {
    // Only the SARIF and HTML rows set make_program; every other format falls back to one
    // independent report per file.
    if (row.make_program != nullptr) return row.make_program(console, errors);
    return std::make_unique<EachFile>(row);
}

const ReportFormat* find_report_format(std::string_view name) {
    for (const ReportFormat& format : format_table) {
        // Names match exactly, byte for byte; an unknown one falls through to null.
        if (format.name == name) return &format;
    }
    return nullptr;
}

}  // namespace cullsrc
