#pragma once
// The input cut at form feeds into several files of one program: the whole-program run must
// complete or fail cleanly in every format, each copy must keep every line of its file, and a
// name that one file's live code uses without declaring it keeps its definitions in the others.

#include <stdlib.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/command_line.h"
#include "driver/options.h"
#include "driver/program_run.h"
#include "properties.h"
#include "support/text_sink.h"

namespace cullsrc::fuzz {

// The pieces between form feeds; at most `limit`, the last one taking the rest.
inline std::vector<std::string_view> split_at_form_feeds(std::string_view text,
                                                         std::size_t limit) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < limit) {
        std::size_t feed = text.find('\f');
        if (feed == std::string_view::npos) break;
        pieces.push_back(text.substr(0, feed));
        text.remove_prefix(feed + 1);
    }
    pieces.push_back(text);
    return pieces;
}

// A fresh directory holding the pieces as f0.c, f1.c, ...; removed with everything in it.
class PieceFiles {
public:
    explicit PieceFiles(const std::vector<std::string_view>& pieces) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cullsrc-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        directory_ = pattern;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            paths_.push_back((directory_ / ("f" + std::to_string(i) + ".c")).string());
            std::ofstream(paths_.back(), std::ios::binary)
                .write(pieces[i].data(), static_cast<std::streamsize>(pieces[i].size()));
        }
    }
    PieceFiles(const PieceFiles&) = delete;
    PieceFiles& operator=(const PieceFiles&) = delete;
    ~PieceFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    const std::vector<std::string>& paths() const { return paths_; }
    std::string place(std::string_view name) const { return (directory_ / name).string(); }

private:
    std::filesystem::path directory_;
    std::vector<std::string> paths_;
};

struct ProgramRun {
    int status;
    std::string console;
};

// One run of the tool over `inputs`, as the command line would start it.
inline ProgramRun run_over(std::vector<std::string> words, const std::vector<std::string>& inputs) {
    words.insert(words.begin(), "cullsrc");
    words.insert(words.end(), inputs.begin(), inputs.end());
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    if (!line.error.empty() || !line.inputs_only) __builtin_trap();
    ProgramRun run{0, {}};
    std::string errors;
    StringSink console(run.console);
    StringSink error_sink(errors);
    run.status = run_program(line, console, error_sink);
    return run;
}

// A gcc line's path, its "LINE:COLUMN" (empty when it has none), its kind and the quoted name.
struct GccLine {
    std::string path;
    std::string place;
    std::string kind;
    std::string name;
};

inline std::vector<GccLine> gcc_lines(std::string_view report) {
    std::vector<GccLine> lines;
    while (!report.empty()) {
        std::string_view line = report.substr(0, report.find('\n'));
        report.remove_prefix(std::min(report.size(), line.size() + 1));
        std::size_t kind_at = line.find(": warning: unused ");
        std::string kind = "unused";
        if (kind_at == std::string_view::npos) {
            kind_at = line.find(": note: '");
            kind = "note";
        }
        std::size_t quote = line.find('\'', kind_at);
        std::size_t end = quote == std::string_view::npos ? quote : line.find('\'', quote + 1);
        if (kind_at == std::string_view::npos || end == std::string_view::npos) continue;
        std::string_view head = line.substr(0, kind_at);
        // "PATH:LINE:COLUMN" or a note without a place, "PATH".
        std::size_t column = head.rfind(':');
        std::size_t row = column == std::string_view::npos ? column : head.rfind(':', column - 1);
        bool placed = row != std::string_view::npos &&
                      head.substr(row + 1).find_first_not_of("0123456789:") == std::string::npos;
        lines.push_back(GccLine{std::string(placed ? head.substr(0, row) : head),
                                placed ? std::string(head.substr(row + 1)) : std::string(), kind,
                                std::string(line.substr(quote + 1, end - quote - 1))});
    }
    return lines;
}

inline std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The copy named `name` somewhere under `folder`: the pieces are given by absolute path, so their
// copies sit at that path below the folder, from the directory shared with the current one.
inline std::string read_copy(const std::string& folder, const std::string& name) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        if (walk->path().filename() == name) return read_file(walk->path().string());
    }
    __builtin_trap();
}

// Whether the text from a finding's place ("LINE:COLUMN", 1-based) to the name holds the word
// `static`, on that line or the one the name stands on (a type given by a macro call on the
// line before: LOCAL_DECL(static int)).
inline bool written_static(std::string_view text, const std::string& place, const std::string& name) {
    std::size_t colon = place.find(':');
    long line = std::strtol(place.c_str(), nullptr, 10);
    long column = colon == std::string::npos ? 1 : std::strtol(place.c_str() + colon + 1, nullptr, 10);
    std::size_t at = 0;
    for (long i = 1; i < line && at != std::string_view::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string_view::npos) ++at;
    }
    if (at == std::string_view::npos || column < 1) return false;
    at += static_cast<std::size_t>(column - 1);
    if (at > text.size()) return false;
    std::string_view rest = text.substr(at);
    std::size_t named = rest.find(name);
    if (named == std::string_view::npos) return false;
    std::string_view head = rest.substr(0, named);
    for (std::size_t found = head.find("static"); found != std::string_view::npos;
         found = head.find("static", found + 1)) {
        auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        bool starts = found == 0 || !word(head[found - 1]);
        bool ends = found + 6 >= head.size() || !word(head[found + 6]);
        if (starts && ends) return true;
    }
    return false;
}

// The whole-program properties over the pieces of `source`.
inline void check_program(std::string_view source, bool extended) {
    std::vector<std::string_view> pieces = split_at_form_feeds(source, 6);
    if (pieces.size() < 2) return;
    PieceFiles files(pieces);
    std::vector<std::string> language;
    if (extended) language.push_back("--extended");
    auto with = [&](std::vector<std::string> words) {
        words.insert(words.begin(), language.begin(), language.end());
        return words;
    };

    ProgramRun program =
        run_over(with({"--report=gcc", "--out-dir=" + files.place("out")}), files.paths());
    if (program.status != 0 && program.status != 1) __builtin_trap();
    // Marked over the files' summaries, each file read twice, a run tells and cuts the same.
    ProgramRun low = run_over(
        with({"--report=gcc", "--low-memory", "--out-dir=" + files.place("low")}), files.paths());
    if (low.status != program.status || low.console != program.console) __builtin_trap();
    for (std::string_view format : {"sarif", "html"}) {
        if (run_over(with({"--report=" + std::string(format)}), files.paths()).status !=
            program.status) {
            __builtin_trap();
        }
    }
    if (run_over(with({"--why=main"}), files.paths()).status != (program.status == 1 ? 1 : 0)) {
        __builtin_trap();
    }
    if (program.status != 0) return;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string name = "f" + std::to_string(i) + ".c";
        std::string copy = read_copy(files.place("out"), name);
        if (!cut_in_place(pieces[i], copy)) __builtin_trap();
        if (read_copy(files.place("low"), name) != copy) __builtin_trap();
    }

    // Alone, each file notes the names that its live code uses and it does not declare; with
    // --library alone, only what is internal to it can be unused.
    std::vector<std::set<std::string>> noted(pieces.size());
    std::vector<std::set<std::string>> internal(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& path = files.paths()[i];
        for (const GccLine& line :
             gcc_lines(run_over(with({"--report=gcc", "--warnings"}), {path}).console)) {
            if (line.kind == "note" && !line.place.empty()) noted[i].insert(line.name);
        }
        for (const GccLine& line :
             gcc_lines(run_over(with({"--report=gcc", "--library"}), {path}).console)) {
            if (line.kind == "unused") internal[i].insert(line.place);
        }
    }
    for (const GccLine& line : gcc_lines(program.console)) {
        if (line.kind != "unused") continue;
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            if (files.paths()[j] != line.path) continue;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // An external definition that another file's live code names stays. (One
                // that --library keeps may still be static: an external function uses it.)
                if (i != j && noted[i].count(line.name) != 0 &&
                    internal[j].count(line.place) == 0 &&
                    !written_static(pieces[j], line.place, line.name)) {
                    __builtin_trap();
                }
            }
        }
    }
}

}  // namespace cullsrc::fuzz
