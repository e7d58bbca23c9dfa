#include "report/why_report.h"

#include "analysis/why.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

// One line: "main -> f -> NAME", "NAME: unused (unreachable from main)",
// "NAME: used (not from code that main reaches by calls)" or "NAME: not declared".
std::string why_line(const WhyAnswer& answer, std::string_view name) {
    std::string line;
    switch (answer.verdict) {
    case WhyAnswer::Verdict::reached:
        for (std::string_view step : answer.chain) {
            if (!line.empty()) line += " -> ";
            line += step;
        }
        break;
    case WhyAnswer::Verdict::unused:
        line.assign(name).append(": unused (unreachable from main)");
        break;
    case WhyAnswer::Verdict::not_by_calls:
        line.assign(name).append(": used (not from code that main reaches by calls)");
        break;
    case WhyAnswer::Verdict::not_declared:
        line.assign(name).append(": not declared");
        break;
    }
    return line + "\n";
}

}  // namespace

void WhyReport::analysed(Scope& global, const StringList& lines) {
    (void)lines;
    calls_.settle(global);
    console_.write(why_line(explain_why(global, calls_, name_), name_));
}

void WhyReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    // The answer is one line: a file problem is not one, and goes to the error stream.
    (failure.line < 0 ? errors_ : console_).write(failure.text);
}

}  // namespace cullsrc
