#include "report/html_report.h"

#include <string_view>

#include "report/html.h"
#include "support/string_list.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

std::vector<std::string_view> views_of(const StringList* lines) {
    std::vector<std::string_view> views;
    if (lines == nullptr) return views;
    views.reserve(static_cast<std::size_t>(lines->size()));
    lines->for_each([&](const String& line) { views.push_back(line.view()); });
    return views;
}

}  // namespace

HtmlReport::HtmlReport(const ReportContext& context)
    : console_(context.console), errors_(context.errors), path_(context.input_path) {}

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

void HtmlReport::reported() {
    std::vector<std::string_view> views = views_of(lines_);
    Page page;
    page.file_name = path_;
    page.lines = views;
    page.source_bytes = source_bytes_;
    page.findings = findings_;
    page.global = global_;
    page.calls = &calls_;
    page.unresolved = unresolved_.names();
    write_page(page, console_);
    written_ = true;
}

void HtmlReport::failed(const Failure& failure, const StringList* lines) {
    if (failure.line < 0) errors_.write(failure.text);
    if (written_) return;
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
