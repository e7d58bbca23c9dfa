#include "report/collecting_report.h"

#include <algorithm>

namespace cullsrc {

void CollectingReport::unresolved(std::string_view kind, std::string_view name) {
    unresolved_.add(kind, name);
}

void CollectingReport::analysed(Scope& global, const StringList& lines) {
    (void)global;
    if (prints_unresolved()) unresolved_.locate(lines);
}

void CollectingReport::unused(const Finding& finding) { findings_.push_back(finding); }

void CollectingReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    failure_ = failure;
}

void CollectingReport::finish() {
    std::stable_sort(findings_.begin(), findings_.end(), starts_before);
    write();
}

}  // namespace cullsrc
