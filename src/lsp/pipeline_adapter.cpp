/*
 * Runs the analysis pipeline for the language server, either on one document's text alone or on
 * the whole folder, with the open documents' texts read in place of the files on disk. Findings
 * reach an Analysis through CollectingSink and are sorted by start. kept_lines is worked out by
 * comparing the original lines with the blanked copy the pipeline writes. FolderProgram keeps one
 * KeptProgram and reuses it while the operands and settings stay the same. The --why answers come
 * from the same runs, with a text report and the name asked.
 */
#include "lsp/pipeline_adapter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "analysis/cut.h"
#include "driver/kept_program.h"
#include "driver/program_run.h"
#include "driver/run.h"
#include "lexer/source.h"
#include "sink/report_sink.h"
#include "report/why_report.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc::lsp {

namespace {

// Keeps the findings and the failure; the warnings about undeclared names are not wanted.
class CollectingSink : public ReportSink {
public:
    explicit CollectingSink(Analysis& analysis) : analysis_(analysis) {}

    void unresolved(std::string_view, std::string_view) override {}
    // Findings arrive in the pipeline's order; the callers sort them afterwards.
    void unused(const Finding& finding) override { analysis_.findings.push_back(finding); }
    void failed(const Failure& failure, const StringList*) override {
        analysis_.failure = failure;
    }

private:
    Analysis& analysis_;
};

class DiscardSink : public TextSink {
public:
    void write(std::string_view) override {}
};

// Lines of cut ranges whose first byte in the range is not blanked in the copy. A document
// holds UTF-8, which never contains the fill byte, so a fill byte in the copy is a cut. Every
// line of the copy keeps its length and its line end's length, so a place has the same
// offset in both.
std::vector<std::int32_t> lines_left_whole(const Analysis& analysis, const LineIndex& original,
                                           std::string_view copy) {
    std::vector<std::int32_t> kept;
    for (const Finding& finding : analysis.findings) {
        // Only cut findings; a kept one is not blanked, so it would look left whole.
        if (!finding.note.empty()) continue;
        // A finding may end past the last line; the line's length likewise bounds the end column.
        std::int32_t last = std::min(finding.end.line, original.line_count() - 1);
        for (std::int32_t line = finding.start.line; line <= last; ++line) {
            std::int32_t from = line == finding.start.line ? finding.start.column : 0;
            auto length = static_cast<std::int32_t>(original.line(line).size());
            std::int32_t to = line == finding.end.line ? std::min(finding.end.column, length)
                                                       : length;
            std::size_t at = original.line_start(line) + static_cast<std::size_t>(from);
            if (from < to && at < copy.size() && copy[at] != FILL_BYTE) kept.push_back(line);
        }
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// Whether the sources under `root` stay within the size a document's analysis may read, and
// the folder within the entries it may walk on every change (a folder such as / is neither).
bool small_enough(const std::string& root) {
    namespace fs = std::filesystem;
    // Every entry counts toward this limit, folders included, while only source files count toward
    // the bytes.
    constexpr int most_entries = 20000;
    std::error_code error;
    std::uintmax_t total = 0;
    int entries = 0;
    fs::recursive_directory_iterator walk(root, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        if (++entries > most_entries) return false;
        if (!walk->is_regular_file(error) || !is_source_name(walk->path())) continue;
        total += walk->file_size(error);
        if (total > largest_workspace) return false;
    }
    return !error;
}

// The program of the folder: the folder, and the open texts whose files are not on disk yet.
CommandLine program_line(const std::string& root, std::span<const OpenText> texts,
                         const Settings& settings) {
    CommandLine line;
    line.inputs_only = true;
    line.options = options_of(settings);
    line.options.report = "gcc";
    line.operands.push_back(root);
    for (const OpenText& text : texts) {
        std::error_code error;
        // A file open but not yet saved is named as an operand of its own, since walking the
        // folder would not find it.
        if (!std::filesystem::exists(text.path, error)) line.operands.push_back(text.path);
    }
    return line;
}

ProgramHooks text_hooks(std::span<const OpenText> texts) {
    ProgramHooks hooks;
    // Keyed by file identity, so the program reads the editor's text for each open file in place
    // of the disk's.
    for (const OpenText& text : texts) hooks.texts.emplace(file_identity(text.path), text.lines->text());
    return hooks;
}

}  // namespace

FolderProgram::FolderProgram() = default;
FolderProgram::~FolderProgram() = default;

std::optional<std::vector<Analysis>> FolderProgram::analyse(const std::string& root,
                                                            std::span<const OpenText> texts,
                                                            const Settings& settings) {
    // A folder too large to walk on each change gets no analysis, and the kept program is let go.
    if (!small_enough(root)) {
        kept_.reset();
        return std::nullopt;
    }
    std::vector<Analysis> analyses(texts.size());
    std::vector<std::string> copies(texts.size());
    // Each sink is held by pointer so the address the copy hook hands out stays fixed; each one
    // writes into copies[i], which is sized up front and never grows.
    std::vector<std::unique_ptr<StringSink>> copy_sinks;
    std::unordered_map<std::string, std::size_t> by_identity;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        by_identity.emplace(file_identity(texts[i].path), i);
        copy_sinks.push_back(std::make_unique<StringSink>(copies[i]));
    }
    auto open_text = [&](const std::string& path) -> std::optional<std::size_t> {
        auto found = by_identity.find(file_identity(path));
        if (found == by_identity.end()) return std::nullopt;
        return found->second;
    };
    ProgramHooks hooks = text_hooks(texts);
    // The hooks capture these locals by reference, so they serve only during the run below.
    hooks.report = [&](const std::string& path) -> std::unique_ptr<ReportSink> {
        if (auto i = open_text(path)) return std::make_unique<CollectingSink>(analyses[*i]);
        // Files that are not open are still read, but their findings are dropped.
        return std::make_unique<SilentReport>();
    };
    hooks.copy = [&](const std::string& path) -> TextSink* {
        auto i = open_text(path);
        return i ? copy_sinks[*i].get() : nullptr;
    };
    // Another folder, other starts or another unsaved file make another program.
    CommandLine line = program_line(root, texts, settings);
    // operands_ include the unsaved files' paths, so opening a new file, or saving it, rebuilds
    // the program.
    if (!kept_ || line.operands != operands_ || !(settings == settings_)) {
        kept_ = std::make_unique<KeptProgram>(line);
        operands_ = line.operands;
        settings_ = settings;
    }
    if (!kept_->run(hooks)) return std::nullopt;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Analysis& analysis = analyses[i];
        std::stable_sort(analysis.findings.begin(), analysis.findings.end(), starts_before);
        analysis.kept_lines = lines_left_whole(analysis, *texts[i].lines, copies[i]);
    }
    return analyses;
}

namespace {

// The answer names the folder's files by their paths under it, as they name each other.
std::string from_folder(std::string answer, std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Trailing slashes go first, so "/w/" and "/w" both become "/w/", and "/w/src/a.c" reads
    // "src/a.c".
    root += '/';
    for (std::size_t at = answer.find(root); at != std::string::npos; at = answer.find(root, at)) {
        answer.erase(at, root.size());
    }
    return answer;
}

}  // namespace

std::optional<std::string> explain_in_program(const std::string& root,
                                              std::span<const OpenText> texts,
                                              const Settings& settings,
                                              std::string_view name) {
    if (!small_enough(root)) return std::nullopt;
    ProgramHooks hooks = text_hooks(texts);
    CommandLine line = program_line(root, texts, settings);
    line.options.report = "text";
    line.options.why = std::string(name);
    std::optional<WhyAnswer::Verdict> verdict;
    // The verdict comes through this hook; without one, or when the name is not declared, there is
    // no answer.
    hooks.why_verdict = [&verdict](WhyAnswer::Verdict told) { verdict = told; };
    std::string answer;
    std::string errors;
    StringSink console(answer);
    StringSink error_sink(errors);
    // A nonzero exit gives no answer; what the run wrote to the error sink is not shown.
    if (run_program(line, console, error_sink, &hooks) != 0) return std::nullopt;
    if (!verdict || *verdict == WhyAnswer::Verdict::not_declared) return std::nullopt;
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return from_folder(std::move(answer), root);
}

Analysis analyse(const LineIndex& lines, const Settings& settings) {
    std::string_view text = lines.text();
    Analysis analysis;
    std::string copy;
    {
        // The region is in use only for this block; report.finish runs before the block and its
        // sinks end.
        Region region;
        RegionInUse region_in_use(region);
        Source input(text);
        CollectingSink report(analysis);
        StringSink output(copy);
        run_pipeline(input, report, output, "document", options_of(settings));
        report.finish();
    }
    if (analysis.failure) {
        // Findings made before a failure are dropped; the diagnostics then show the failure alone.
        analysis.findings.clear();
        return analysis;
    }
    std::stable_sort(analysis.findings.begin(), analysis.findings.end(), starts_before);
    analysis.kept_lines = lines_left_whole(analysis, lines, copy);
    return analysis;
}

std::optional<std::string> explain(std::string_view text, const Settings& settings,
                                   std::string_view name) {
    std::string answer;
    Outcome outcome;
    std::optional<WhyAnswer::Verdict> verdict;
    {
        Region region;
        RegionInUse region_in_use(region);
        Source input(text);
        StringSink console(answer);
        DiscardSink nowhere;
        WhyReport report(console, nowhere, name);
        outcome = run_pipeline(input, report, nowhere, "document", options_of(settings));
        report.finish();
        verdict = report.verdict();
    }
    // A run that did not complete, gave no verdict or found the name undeclared has no answer.
    if (!outcome.completed || !verdict || *verdict == WhyAnswer::Verdict::not_declared) {
        return std::nullopt;
    }
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

}  // namespace cullsrc::lsp
