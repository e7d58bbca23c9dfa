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
    // The answer is one line: a file problem is not one, and goes to the error stream.
    (failure.line < 0 ? errors_ : console_).write(failure.text);
}

}  // namespace cullsrc
