#include "report/why_report.h"

#include "analysis/why.h"
#include "support/text_sink.h"

namespace cullsrc {

void WhyReport::analysed(Scope& global, const StringList& lines) {
    (void)lines;
    calls_.settle(global);
    console_.write(explain_why(global, calls_, name_));
}

void WhyReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    console_.write(failure.text);
}

}  // namespace cullsrc
