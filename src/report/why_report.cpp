#include "report/why_report.h"

#include <string>
#include <vector>

#include "analysis/why.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

// "unused (named only by unused f, h and global initializers)", "unused (never named)".
std::string unused_function_words(const std::vector<std::string_view>& named_by) {
    if (named_by.empty()) return "unused (never named)";
    std::string functions;
    bool by_initializers = false;
    for (std::string_view namer : named_by) {
        if (namer.empty()) {
            by_initializers = true;
            continue;
        }
        functions.append(functions.empty() ? "unused " : ", ").append(namer);
    }
    std::string words = "unused (named only by " + functions;
    if (by_initializers) words.append(functions.empty() ? "" : " and ").append("global initializers");
    return words + ")";
}

// "scratch: local of f, unused", "argc: parameter of main, used".
std::string local_line(const WhyAnswer::Local& local, std::string_view name) {
    std::string line(name);
    line.append(local.parameter ? ": parameter of " : ": local of ").append(local.function);
    return line.append(local.used ? ", used\n" : ", unused\n");
}

}  // namespace

// One line for the global name — "main -> f -> NAME", "NAME: unused (...)", "NAME: used (not
// from code that main reaches by calls)", "NAME: not declared" — unless only locals have the
// name, then one line for each local.
std::string why_lines(const WhyAnswer& answer, std::string_view name) {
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
    case WhyAnswer::Verdict::unused_function:
        line.assign(name).append(": ").append(unused_function_words(answer.named_by));
        break;
    case WhyAnswer::Verdict::not_by_calls:
        line.assign(name).append(": used (not from code that main reaches by calls)");
        break;
    case WhyAnswer::Verdict::locals_only:
        break;
    case WhyAnswer::Verdict::not_declared:
        line.assign(name).append(": not declared");
        break;
    }
    if (answer.verdict != WhyAnswer::Verdict::locals_only) line += "\n";
    for (const WhyAnswer::Local& local : answer.locals) line += local_line(local, name);
    return line;
}

void WhyReport::analysed(Scope& global, const StringList& lines) {
    (void)lines;
    calls_.settle(global);
    console_.write(why_lines(explain_why(global, calls_, name_), name_));
}

void WhyReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    // The answer is one line: a file problem is not one, and goes to the error stream.
    (failure.line < 0 ? errors_ : console_).write(failure.text);
}

}  // namespace cullsrc
