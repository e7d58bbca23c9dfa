#include "report/formats.h"

#include "report/gcc_report.h"
#include "report/html_report.h"
#include "report/sarif_report.h"
#include "report/text_report.h"

namespace cullsrc {

namespace {

template <class Sink>
std::unique_ptr<ReportSink> make_with_context(const ReportContext& context) {
    return std::make_unique<Sink>(context);
}

constexpr ReportFormat format_table[] = {
    {"text", false,
     [](const ReportContext& context) -> std::unique_ptr<ReportSink> {
         return std::make_unique<TextReport>(context.console);
     }},
    {"gcc", true, make_with_context<GccReport>},
    {"sarif", true, make_with_context<SarifReport>},
    {"html", true, make_with_context<HtmlReport>},
};

}  // namespace

std::span<const ReportFormat> report_formats() { return format_table; }

const ReportFormat* find_report_format(std::string_view name) {
    for (const ReportFormat& format : format_table) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

}  // namespace cullsrc
