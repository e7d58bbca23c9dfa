#pragma once
// A run over the inputs of one program: every operand is read, and the copies go only where
// `-o` or `--out-dir` say.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/why.h"
#include "driver/command_line.h"

namespace cullsrc {

class ReportSink;
class TextSink;

// What a caller other than the command line gives a program's run: texts that stand in for
// files (an editor's unsaved documents), by the files' identities (file_identity), and where
// each file's report and copy go instead of the format's report and the copy places.
struct ProgramHooks {
    std::unordered_map<std::string, std::string_view> texts;
    std::function<std::unique_ptr<ReportSink>(const std::string& path)> report;
    // The sink for a file's copy, or null for none.
    std::function<TextSink*(const std::string& path)> copy;
    // Told what --why answered, besides its words on the console.
    std::function<void(WhyAnswer::Verdict)> why_verdict;
};

// A file's identity, whatever path names it.
std::string file_identity(const std::string& path);

// Whether a file found under a directory is a C or C++ source or header, by its extension.
bool is_source_name(const std::filesystem::path& path);

// Reads every input of `line` (files, directories, a compile database) as one program,
// reports on `console` in the chosen format (file problems on `errors`) and writes the copies.
// Returns the exit status.
int run_program(const CommandLine& line, TextSink& console, TextSink& errors,
                const ProgramHooks* hooks = nullptr);

}  // namespace cullsrc
