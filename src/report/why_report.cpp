#include "report/why_report.h"

#include <string>
#include <vector>

#include "analysis/why.h"

#include "analysis/code_words.h"
#include "analysis/why.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

// Which lines hold a directive, read from the text alone: a '#' first on its line, and the
// lines that a backslash at the end continues it onto.
std::vector<char> directive_lines_of(const StringList& lines) {
    std::vector<char> flags;
    bool continued = false;
    lines.for_each([&](const String& line) {
        std::string_view text = line.view();
        std::size_t first = text.find_first_not_of(" \t");
        bool directive = continued || (first != std::string_view::npos && text[first] == '#');
        flags.push_back(directive ? 1 : 0);
        std::size_t last = text.find_last_not_of(" \t\r");
        continued = directive && last != std::string_view::npos && text[last] == '\\';
    });
    return flags;
}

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

// " line 12", " h.h:12", or nothing when the place is not known.
std::string place_words(const WhyAnswer::Step& step) {
    if (step.line < 0) return "";
    std::string line = std::to_string(step.line + 1);
    return step.file.empty() ? ", line " + line : ", " + std::string(step.file) + ":" + line;
}

// "used (named at file scope, line 12)", "used (named by macro CHECK, line 3, used by the
// declaration of table, line 9, kept by main -> table)": each step names the one before.
}  // namespace

std::string why_kept_words(const std::vector<WhyAnswer::Step>& steps) {
    if (steps.empty()) return "used (not from code that main reaches by calls)";
    std::string words = "used (";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const WhyAnswer::Step& step = steps[i];
        words += i == 0 ? "named " : ", used ";
        switch (step.kind) {
        case WhyAnswer::Step::Kind::macro:
            words.append("by macro ").append(step.name).append(place_words(step));
            break;
        case WhyAnswer::Step::Kind::declaration:
            words.append("by the declaration of ").append(step.name).append(place_words(step));
            if (!step.chain.empty()) {
                words += ", kept by ";
                for (std::size_t k = 0; k < step.chain.size(); ++k) {
                    words.append(k == 0 ? "" : " -> ").append(step.chain[k]);
                }
            }
            break;
        case WhyAnswer::Step::Kind::file_scope:
            words.append("at file scope").append(place_words(step));
            break;
        case WhyAnswer::Step::Kind::function:
            words.append("by ").append(step.name);
            if (!step.file.empty()) words.append(" (").append(step.file).append(")");
            words += ", which main does not reach by calls";
            break;
        }
    }
    return words + ")";
}

namespace {

// "scratch: local of f, unused", "argc: parameter of main, used".
std::string local_line(const WhyAnswer::Local& local, std::string_view name) {
    std::string line(name);
    line.append(local.parameter ? ": parameter of " : ": local of ").append(local.function);
    return line.append(local.used ? ", used\n" : ", unused\n");
}

}  // namespace

// One line for the global name — "main -> f -> NAME", "NAME: unused (...)", "NAME: used (...)",
// "NAME: not declared" — unless only locals have the name, then one line for each local.
std::string why_lines(const WhyAnswer& answer, std::string_view name) {
    std::string line;
    switch (answer.verdict) {
    case WhyAnswer::Verdict::reached:
        for (std::size_t i = 0; i < answer.chain.size(); ++i) {
            if (!line.empty()) line += " -> ";
            line += answer.chain[i];
            if (i < answer.chain_files.size()) line.append(" (").append(answer.chain_files[i]) += ')';
        }
        break;
    case WhyAnswer::Verdict::unused:
        line.assign(name).append(": unused (unreachable from main)");
        break;
    case WhyAnswer::Verdict::unused_function:
        line.assign(name).append(": ").append(unused_function_words(answer.named_by));
        break;
    case WhyAnswer::Verdict::not_by_calls:
        line.assign(name).append(": ").append(why_kept_words(answer.keepers));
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
    calls_.settle(global);
    std::vector<char> directives = directive_lines_of(lines);
    FindPlace place = [&](const void* owner, std::string_view word) {
        NameSet wanted;
        wanted.insert(word);
        CodeWords words(global, lines, directives, &wanted);
        const std::vector<CodeWords::Word>& found = words.of(owner);
        return found.empty() ? -1 : found.front().at.line;
    };
    WhyAnswer answer = explain_why(global, calls_, name_, place);
    verdict_ = answer.verdict;
    console_.write(why_lines(answer, name_));
}

void WhyReport::failed(const Failure& failure, const StringList* lines) {
    (void)lines;
    // The answer is one line: a file problem is not one, and goes to the error stream.
    (failure.line < 0 ? errors_ : console_).write(failure.text);
}

}  // namespace cullsrc
