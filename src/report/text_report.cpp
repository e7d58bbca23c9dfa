#include "report/text_report.h"

#include <string>

#include "report/scope_dump.h"
#include "support/fixed_texts.h"
#include "support/text_sink.h"

namespace cullsrc {

void TextReport::prototype() { console_.write(fixed_text::prototype_annulled); }

// The lines below are put together in one reused buffer: a run may print one for every
// name and declaration of the input.
void TextReport::unresolved(std::string_view kind, std::string_view name) {
    line_.assign("warning: ").append(kind).append(" ").append(name).append(" not declared\n");
    console_.write(line_);
}

void TextReport::analysed(Scope& global, const StringList& lines) {
    (void)lines;
    dump_scope(global, "", console_);
}

void TextReport::unused(const Finding& finding) {
    line_.assign("unused ").append(rule_of(finding.kind).word).append(": ").append(finding.name);
    line_.append(" from (");
    append_number(line_, finding.start.line);
    line_.append(",");
    append_number(line_, finding.start.column);
    line_.append(") to (");
    append_number(line_, finding.end.line);
    line_.append(",");
    append_number(line_, finding.end.column);
    line_.append(")\n");
    console_.write(line_);
}

void TextReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    console_.write(failure.text);
}

}  // namespace cullsrc
