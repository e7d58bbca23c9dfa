#pragma once
// The report formats that `--report` offers, one row each: what the format is called, whether
// it can stand in for the copy, and how to make its sink.

#include <memory>
#include <span>
#include <string_view>

#include "sink/report_sink.h"

namespace cullsrc {

class TextSink;

// What every format may use: where to write, the input as the user named it, where a
// machine-read format says what it cannot put in its own output (a file problem), and whether
// the names that match no declaration were asked for.
struct ReportContext {
    TextSink& console;
    std::string_view input_path;
    TextSink& errors;
    bool warnings = false;
};

class ProgramReport;

struct ReportFormat {
    std::string_view name;
    // The output operand may be left out: the format is the whole result, and no copy is
    // written (a check-only run).
    bool output_optional;
    std::unique_ptr<ReportSink> (*make)(const ReportContext& context);
    // What the format gathers over the files of a program; null when each file's report
    // stands alone.
    std::unique_ptr<ProgramReport> (*make_program)(TextSink& console, TextSink& errors) = nullptr;
};

// The note after an error of the default language in input that --extended reads whole.
inline constexpr const char* extended_reads_note = "--extended reads this";

// Told once by a run over a program in which nothing starts a run.
inline constexpr const char* no_start_note =
    "no start found: no file defines main; for a library, --library starts from every "
    "definition that is not static, and --root=NAME from a function called from outside";

std::span<const ReportFormat> report_formats();
// The row of that name, or null.
const ReportFormat* find_report_format(std::string_view name);

}  // namespace cullsrc
