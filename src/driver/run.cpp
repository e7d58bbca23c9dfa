/*
 * Runs the tool once over one input file and returns its exit status. run picks a report sink,
 * either the named format or a why report when options.why is set, hands it to run_files, and then
 * finishes it. run_files opens the input and either discards the copy or writes it to the output
 * file. run_pipeline builds a one-file program model, reads and processes it, and turns every
 * caught failure into a report plus an uncompleted Outcome. Callers map an uncompleted Outcome to
 * status 1, and a completed one through completed_status.
 */
#include "driver/run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "driver/file_failure.h"
#include "driver/pipeline.h"
#include "lexer/source.h"
#include "parser/parser.h"
#include "report/formats.h"
#include "report/why_report.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

struct FileCloser {
    // Every early return in run_files closes what was opened through this deleter; the output is
    // released from it before its own close, so that close's result can be checked.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// True only when both stat calls succeed and device and inode match, so an output path that does
// not exist yet is never the same file.
bool same_file(std::FILE* input, const char* output_path) {
    struct stat in {};
    struct stat out {};
    return fstat(fileno(input), &in) == 0 && stat(output_path, &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// The bytes of a check-only run's copy, which nobody asked for.
class DiscardSink : public TextSink {
public:
    void write(std::string_view) override {}
};

// One more reading, of the whole input in the everyday language, for an error of the default
// language in a format that tells of it.
bool extended_reads(const Failure& failure, const ReportSink& report, const Options& options,
                    const ReadAgain& again) {
    // No second reading happens for a failure without a line (negative), outside the subset
    // language, without a way to reread, or for a format that does not tell of it.
    if (failure.line < 0 || options.language != Language::subset || !again ||
        !report.tells_extended_reads()) {
        return false;
    }
    // A null source from again, as when seeking fails, counts as not read.
    std::unique_ptr<Source> input = again();
    return input && parses_whole(*input, options.limits, Language::everyday);
}

int run_files(const char* input_path, const char* output_path, ReportSink& report,
              const Options& options) {
    File input(std::fopen(input_path, "r"));
    if (!input) {
        report.failed(file_failure("cannot open input file", input_path, errno), nullptr);
        return 1;
    }
    struct stat info {};
    // Opening a directory for reading can succeed, so it is refused here, reported with EISDIR.
    if (fstat(fileno(input.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        report.failed(file_failure("cannot open input file", input_path, EISDIR), nullptr);
        return 1;
    }
    // Declared before the source, whose line text may come from it too.
    Region region;
    RegionInUse region_in_use(region);
    Source source(input.get());
    // Shares the open input with source: seeks to the start and clears the stream's end and error
    // flags so a fresh Source reads from byte zero; a stream that cannot seek gives null.
    ReadAgain again = [file = input.get()]() -> std::unique_ptr<Source> {
        if (std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
        std::clearerr(file);
        return std::make_unique<Source>(file);
    };
    if (output_path == nullptr) {
        DiscardSink nowhere;
        Outcome outcome = run_pipeline(source, report, nowhere, input_path, options, again);
        return outcome.completed ? completed_status(outcome, options) : 1;
    }
    // Checked before the output is opened, since opening it truncates it.
    if (same_file(input.get(), output_path)) {
        std::string message = std::string("input and output are the same file: '") +
                              output_path + "'";
        report.failed(plain_failure(message), nullptr);
        return 1;
    }
    File output(std::fopen(output_path, "w"));
    if (!output) {
        report.failed(file_failure("cannot open output file", output_path, errno), nullptr);
        return 1;
    }
    FileSink output_sink(output.get());
    Outcome outcome = run_pipeline(source, report, output_sink, input_path, options, again);
    if (!outcome.completed) return 1;
    // The flush error comes first; a close error replaces it only when everything before
    // succeeded, and errno is read straight after fclose.
    bool written = output_sink.flush();
    int error = output_sink.error();
    std::FILE* closing = output.release();
    if (std::fclose(closing) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        report.failed(file_failure("cannot write output file", output_path, error), nullptr);
        return 1;
    }
    return completed_status(outcome, options);
}

}  // namespace

Outcome run_pipeline(Source& input, ReportSink& report, TextSink& output, const char* input_path,
                     const Options& options, const ReadAgain& again) {
    // A program of one file, whose missing main is told as any call left unbound.
    ProgramModel model(ModelRules{options.language, StartRules{options.roots, options.library},
                                  false, true});
    // The parser lives in the model's file entry, so the handlers below can still reach its line
    // buffer after a throw.
    ModelFile& file = model.file(model.add(input_path, input_path));
    file.report = &report;
    std::unique_ptr<Parser>& parser = file.parser;
    // Null when no parser was made yet, so a failure before parsing is reported without lines.
    auto lines_read = [&]() -> const StringList* {
        return parser ? &parser->line_buffer().lines() : nullptr;
    };
    try {
        file.global = read_tree(parser, input, report, options.limits, options.language, nullptr,
                                options.configuration);
        return Outcome{true, process(model, output, options.fill)};
    } catch (const Failure& failure) {
        if (parser) {
            // Prototypes the parser counted before the failure still reach the report, one call
            // each.
            for (std::int64_t i = 0; i < parser->prototypes(); ++i) report.prototype();
        }
        // The line the error stopped in goes with the lines completed before it.
        if (parser && failure.line >= 0) parser->line_buffer().add_line(input.take_line(false));
        // The caught failure is const, so a copy carries the extended_reads flag.
        Failure told = failure;
        told.extended_reads = extended_reads(failure, report, options, again);
        report.failed(told, lines_read());
    } catch (const InputTooLarge&) {
        report.failed(file_failure("input too large:", input_path, 0), lines_read());
    } catch (const ReadFailure& failure) {
        report.failed(file_failure("cannot read input file", input_path, failure.error),
                      lines_read());
    } catch (const std::bad_alloc&) {
        // Reported without lines, unlike the other failures.
        report.failed(plain_failure("out of memory"), nullptr);
    }
    return Outcome{};
}

int completed_status(const Outcome& outcome, const Options& options) {
    // With 3 unused declarations and an error_exitcode of 2 the status is 2; with none it is 0
    // whatever error_exitcode holds.
    return outcome.unused > 0 ? options.error_exitcode : 0;
}

int run(const char* input_path, const char* output_path, TextSink& console, TextSink& errors,
        const Options& options) {
    const ReportFormat* format = find_report_format(options.report);
    // There is no report sink yet to tell this to, so it is thrown to the caller.
    if (format == nullptr) throw std::invalid_argument("unknown report format");
    std::unique_ptr<ReportSink> report =
        options.why.empty()
            ? format->make(ReportContext{console, input_path, errors, options.warnings})
            : std::make_unique<WhyReport>(console, errors, options.why);
    int status = run_files(input_path, output_path, *report, options);
    // Called whatever status run_files returned, failures included.
    report->finish();
    return status;
}

}  // namespace cullsrc
