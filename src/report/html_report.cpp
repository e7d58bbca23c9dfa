/*
 * HtmlReport gathers what one file's analysis hands it (unresolved names, source size, global
 * scope, lines, findings) and at `reported` either writes a one-file page or hands itself to its
 * HtmlProgram, which later writes one page for all its files. `page` builds the Page from views
 * into the report's own members, so each added report must outlive `HtmlProgram::write`. `failed`
 * writes an error page unless a page was already written or a program page will cover the file.
 */
#include "report/html_report.h"

#include <string_view>

#include "report/html.h"
#include "support/string_list.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

// Null lines give no views; each view points into the StringList's strings and is valid only while
// they stay unchanged.
std::vector<std::string_view> views_of(const StringList* lines) {
    std::vector<std::string_view> views;
    if (lines == nullptr) return views;
    views.reserve(static_cast<std::size_t>(lines->size()));
    lines->for_each([&](const String& line) { views.push_back(line.view()); });
    return views;
}

}  // namespace

HtmlReport::HtmlReport(const ReportContext& context, HtmlProgram* program)
    : console_(context.console),
      errors_(context.errors),
      path_(context.input_path),
      program_(program) {}

void HtmlReport::unresolved(std::string_view kind, std::string_view name) {
    unresolved_.add(kind, name);
}

void HtmlReport::analysed(Scope& global, const StringList& lines) {
    global_ = &global;
    lines_ = &lines;
    calls_.settle(global);
    unresolved_.locate(lines);
}

void HtmlReport::unused(const Finding& finding) { findings_.push_back(finding); }

// The Page's spans and pointers refer to this report's members, not copies.
Page HtmlReport::page() const {
    Page page;
    page.file_name = path_;
    page.lines = views_;
    page.source_bytes = source_bytes_;
    page.findings = findings_;
    page.global = global_;
    page.calls = &calls_;
    page.unresolved = unresolved_.names();
    return page;
}

void HtmlReport::reported() {
    // Views into the StringList go stale once its lines are overwritten, so a program's report
    // first copies them into `text_`.
    views_ = views_of(lines_);
    if (program_ != nullptr) {
        // The lines are overwritten for the copy before the program's page is written: the
        // page keeps the text as it was read.
        std::size_t size = 0;
        for (std::string_view line : views_) size += line.size();
        text_.reserve(size);
        for (std::string_view line : views_) text_.append(line);
        // Rebinds each view to its slice of `text_`: lines "ab" and "c" make "abc", views at 0
        // length 2 and at 2 length 1.
        std::size_t at = 0;
        for (std::string_view& line : views_) {
            line = std::string_view(text_).substr(at, line.size());
            at += line.size();
        }
        return program_->add(*this);
    }
    write_page(page(), console_);
    written_ = true;
}

void HtmlProgram::write(std::span<const TreeNode> tree) const {
    if (reports_.empty()) return;
    // One file gets the plain one-file page; the tree is not used.
    if (reports_.size() == 1) return write_page(reports_.front()->page(), console_);
    std::vector<Page> pages;
    for (const HtmlReport* report : reports_) pages.push_back(report->page());
    write_program_page(pages, tree, console_);
}

void HtmlReport::failed(const Failure& failure, const StringList* lines) {
    // A failure at no place also goes to the error stream, and its page shows no lines.
    if (failure.line < 0) errors_.write(failure.text);
    if (written_) return;
    // A program's page is written at the end: once a file is analysed, it will be.
    if (program_ != nullptr && (global_ != nullptr || !program_->claim_error_page())) return;
    std::vector<std::string_view> views = views_of(lines);
    ErrorPage page;
    page.file_name = path_;
    page.lines = failure.line >= 0 ? std::span<const std::string_view>(views)
                                   : std::span<const std::string_view>();
    page.where = {failure.line, failure.column};
    page.message = failure.message;
    page.extended_reads = failure.extended_reads;
    write_error_page(page, console_);
}

}  // namespace cullsrc
