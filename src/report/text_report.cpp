#include "report/text_report.h"

#include <cstdio>
#include <string>

#include "scope/scope.h"
#include "support/text_sink.h"

namespace cullsrc {

void TextReport::prototype() { console_.write("ANULOVAT FUNKCI, JEN FORWARD\n"); }

void TextReport::unresolved(std::string_view kind, std::string_view name) {
    console_.write("warning: " + unresolved_text(kind, name) + "\n");
}

void TextReport::analysed(Scope& global, const StringList& lines) {
    (void)lines;
    global.dump(String(), console_);
}

void TextReport::unused(const Finding& finding) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " from (%d,%d) to (%d,%d)\n", finding.start.line,
                  finding.start.column, finding.end.line, finding.end.column);
    std::string line = "unused ";
    line.append(rule_of(finding.kind).word).append(": ").append(finding.name).append(numbers);
    console_.write(line);
}

void TextReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    console_.write(failure.text);
}

}  // namespace cullsrc
