#pragma once
// The default report: prototype notes, warnings, the scope-tree dump and one line per unused
// declaration, each written the moment it is known.

#include <string>

#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

class TextReport : public ReportSink {
public:
    explicit TextReport(TextSink& console) : console_(console) {}

    void prototype() override;
    void unresolved(std::string_view kind, std::string_view name) override;
    void analysed(Scope& global, const StringList& lines) override;
    void unused(const Finding& finding) override;
    void failed(const Failure& failure, const StringList* lines) override;

private:
    TextSink& console_;
    std::string line_;  // the line being put together
};

}  // namespace cullsrc
