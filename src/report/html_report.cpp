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

HtmlReport::HtmlReport(TextSink& console, std::string_view input_path)
    : console_(console), path_(input_path) {}

void HtmlReport::unresolved(std::string_view kind, std::string_view name) {
    warnings_.append(unresolved_text(kind, name)).append("\n");
}

void HtmlReport::analysed(Scope& global, const StringList& lines) {
    global_ = &global;
    lines_ = &lines;
    calls_.settle(global);
}

void HtmlReport::unused(const Finding& finding) { findings_.push_back(finding); }

void HtmlReport::reported() {
    std::vector<std::string_view> views = views_of(lines_);
    Page page;
    page.file_name = path_;
    page.lines = views;
    page.findings = findings_;
    page.global = global_;
    page.calls = &calls_;
    page.warnings = warnings_;
    write_page(page, console_);
    written_ = true;
}

void HtmlReport::failed(const Failure& failure, const StringList* lines) {
    std::string_view message = failure.text;
    while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    if (written_) {
        // A failure after the page (writing the copy): said below it, as the browser shows it.
        std::string note = "<p class=error>";
        for (char c : message) {
            note += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
        }
        console_.write(note + "</p>\n");
        return;
    }
    std::vector<std::string_view> views = views_of(lines);
    ErrorPage page;
    page.file_name = path_;
    page.lines = failure.line >= 0 ? std::span<const std::string_view>(views)
                                   : std::span<const std::string_view>();
    page.where = {failure.line, failure.column};
    page.message = message;
    write_error_page(page, console_);
}

}  // namespace cullsrc
