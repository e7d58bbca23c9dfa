/*
 * Stores a file's reported names, findings and failure, then at finish sorts the findings before
 * the subclass's write.
 */
#include "report/collecting_report.h"

namespace cullsrc {

void CollectingReport::unresolved(std::string_view kind, std::string_view name) {
    unresolved_.add(kind, name);
}

void CollectingReport::analysed(Scope& global, const StringList& lines) {
    (void)global;
    // Finding first uses scans the text, so it runs only when the names get printed.
    if (prints_unresolved()) unresolved_.locate(lines);
}

void CollectingReport::unused(const Finding& finding) { findings_.add(finding); }

void CollectingReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    failure_ = failure;
}

void CollectingReport::finish() {
    findings_.sort();
    write();
}

}  // namespace cullsrc
