#include "driver/program_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include <nlohmann/json.hpp>

#include "analysis/unused.h"
#include "driver/copy_target.h"
#include "driver/file_failure.h"
#include "driver/pipeline.h"
#include "driver/program.h"
#include "driver/signal_cleanup.h"
#include "driver/write_lines.h"
#include "report/why_report.h"
#include "support/stack_room.h"

namespace cullsrc {

namespace many_files {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// How one file's reading finds what it includes inside a declaration: as the program finds
// its headers.
class HeaderFinder : public IncludedFiles {
public:
    HeaderFinder(const Program& program, const std::string& path) : program_(program), path_(path) {}
    std::optional<IncludedFile> find(std::string_view name, std::string_view from) const override {
        return program_.included_file(from.empty() ? path_ : std::string(from), name);
    }
    bool read_in_place(std::string_view name) const override {
        return program_.read_in_place(path_, name);
    }

private:
    const Program& program_;
    const std::string& path_;
};

// The copies may go nowhere near an input: -o names no input, and --out-dir holds none
// unless it is empty or new.
std::optional<std::string> check_places(const CommandLine& line,
                                        const std::vector<std::string>& identities,
                                        std::size_t operands) {
    std::unordered_set<std::string> inputs(identities.begin(), identities.end());
    if (!line.output_file.empty()) {
        if (operands != 1) return std::string("-o takes one input; use --out-dir");
        if (inputs.count(identity(line.output_file)) != 0) {
            return "input and output are the same file: '" + line.output_file + "'";
        }
    }
    if (!line.out_dir.empty()) {
        std::string directory = identity(line.out_dir);
        for (const std::string& input : identities) {
            if (input == directory || input.rfind(directory + "/", 0) == 0) {
                return "the output directory holds inputs: '" + line.out_dir + "'";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::string identity(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

std::unique_ptr<ReportSink> Program::make_report(const std::string& path) {
    if (why_) return std::make_unique<RecordingReport>(console_, errors_);
    if (hooks_ != nullptr && hooks_->report) return hooks_->report(path);
    ReportContext context{console_, path, errors_, line_.options.warnings};
    return program_report_->file_report(context);
}

// A problem with the command line's files: told through a report on the first operand, so
// that a SARIF log stays one log.
void Program::refuse(const std::string& message) {
    std::string path = line_.operands.empty() ? line_.compile_commands : line_.operands.front();
    std::unique_ptr<ReportSink> report = make_report(path);
    report->failed(plain_failure(message), nullptr);
    report->finish();
    if (!why_) program_report_->finish({});
}

Program::Program(const CommandLine& line, TextSink& console, TextSink& errors,
                 const ProgramHooks* hooks)
    : line_(line),
      console_(console),
      errors_(errors),
      hooks_(hooks),
      jobs_(line.jobs > 0 ? line.jobs : std::max(1U, std::thread::hardware_concurrency())),
      why_(!line.options.why.empty()) {
    format_ = find_report_format(line.options.report);
    if (format_ != nullptr) program_report_ = make_program_report(*format_, console_, errors_);
    call_tree_wanted_ = !why_ && program_report_ && program_report_->shows_call_tree();
    model_ = std::make_unique<ProgramModel>(
        ModelRules{line.options.language, StartRules{line.options.roots, line.options.library},
                   why_ || call_tree_wanted_});
}

std::size_t Program::add_unit(const std::string& path) {
    std::size_t index = model_->add(path, identity(path));
    if (index == units_.size()) units_.push_back(std::make_unique<Unit>(model_->file(index)));
    return index;
}

std::optional<std::string> Program::add_operand(const std::string& operand) {
    std::error_code error;
    if (!fs::is_directory(operand, error)) {
        add_unit(operand);
        fs::path parent = fs::path(operand).parent_path();
        input_directories_.push_back(parent.empty() ? "." : parent.string());
        return std::nullopt;
    }
    // The copies' folder and -o's file are outputs, never inputs: a walk over a directory
    // that holds them leaves them out, so that the same command can run again.
    std::string copies_folder = line_.out_dir.empty() ? "" : identity(line_.out_dir);
    fs::path copy_file(line_.output_file);
    std::vector<std::string> found;
    fs::recursive_directory_iterator walk(operand, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        const fs::path& path = walk->path();
        if (!copies_folder.empty() && walk->is_directory(error) &&
            identity(path.string()) == copies_folder) {
            walk.disable_recursion_pending();
        } else if (walk->is_regular_file(error) && is_source_name(path) &&
                   !(path.filename() == copy_file.filename() &&
                     identity(path.string()) == identity(line_.output_file))) {
            found.push_back(path.string());
        }
    }
    if (error) return "cannot read directory '" + operand + "': " + error.message();
    std::sort(found.begin(), found.end());
    for (const std::string& path : found) add_unit(path);
    input_directories_.push_back(operand);
    return std::nullopt;
}

namespace {

// A path as the user would write it: from the current directory when it lies under it.
std::string as_written(const fs::path& path) {
    std::error_code error;
    fs::path here = fs::current_path(error);
    if (error || !path.is_absolute()) return path.string();
    fs::path relative = path.lexically_relative(here);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return path.string();
    return relative.string();
}

}  // namespace

namespace {

// The words of a compile command: `arguments`, or `command` split at blanks outside quotes.
std::vector<std::string> command_words(const nlohmann::json& entry) {
    std::vector<std::string> words;
    if (entry.contains("arguments") && entry["arguments"].is_array()) {
        for (const nlohmann::json& word : entry["arguments"]) {
            if (word.is_string()) words.push_back(word.get<std::string>());
        }
        return words;
    }
    if (!entry.contains("command") || !entry["command"].is_string()) return words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (char c : entry["command"].get<std::string>()) {
        if (quote == 0 && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
            in_word = true;
        } else if (c == quote) {
            quote = 0;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

// The -D and -U of a compile command, as #define and #undef texts.
std::vector<std::string> build_configuration(const nlohmann::json& entry) {
    std::vector<std::string> words = command_words(entry);
    std::vector<std::string> directives;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        bool define = word.starts_with("-D");
        if (!define && !word.starts_with("-U")) continue;
        std::string_view value = word.substr(2);
        if (value.empty() && i + 1 < words.size()) value = words[++i];
        std::size_t equals = value.find('=');
        std::string name(value.substr(0, equals));
        if (name.empty()) continue;
        if (!define) {
            directives.push_back("undef " + name);
        } else {
            std::string body(equals == std::string_view::npos ? "1" : value.substr(equals + 1));
            directives.push_back("define " + name + " " + body);
        }
    }
    return directives;
}

}  // namespace

// A compile database names each source by `file`, relative to `directory` unless absolute; its
// command's -D and -U are the file's configuration. A file built twice, each time otherwise,
// has none.
std::optional<std::string> Program::add_compile_commands() {
    const std::string& path = line_.compile_commands;
    std::ifstream stream(path);
    if (!stream) return "cannot open compile database '" + path + "': " + std::strerror(errno);
    nlohmann::json database = nlohmann::json::parse(stream, nullptr, false);
    if (database.is_discarded() || !database.is_array()) {
        return "compile database '" + path + "' is not a JSON array";
    }
    std::unordered_map<std::size_t, std::vector<std::string>> configured;
    std::unordered_set<std::size_t> conflicting;
    for (const nlohmann::json& entry : database) {
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            return "compile database '" + path + "' has an entry without a file";
        }
        fs::path file = entry["file"].get<std::string>();
        if (file.is_relative() && entry.contains("directory") && entry["directory"].is_string()) {
            file = fs::path(entry["directory"].get<std::string>()) / file;
        }
        std::string name = as_written(file.lexically_normal());
        std::size_t unit = add_unit(name);
        std::vector<std::string> configuration = build_configuration(entry);
        auto [first, inserted] = configured.emplace(unit, configuration);
        if (!inserted && first->second != configuration) conflicting.insert(unit);
        fs::path parent = fs::path(name).parent_path();
        input_directories_.push_back(parent.empty() ? "." : parent.string());
    }
    for (auto& [unit, configuration] : configured) {
        if (conflicting.count(unit) == 0) units_[unit]->configuration = std::move(configuration);
    }
    return std::nullopt;
}

std::optional<std::string> Program::gather() {
    for (const std::string& operand : line_.operands) {
        if (auto problem = add_operand(operand)) return problem;
    }
    if (!line_.compile_commands.empty()) {
        if (auto problem = add_compile_commands()) return problem;
    }
    if (units_.empty()) return std::string("no C or C++ source among the inputs");
    operand_units_ = units_.size();
    return std::nullopt;
}

std::vector<fs::path> Program::header_candidates(const std::string& from,
                                                 std::string_view name) const {
    std::vector<fs::path> candidates{fs::path(from).parent_path() / name};
    for (const std::string& directory : input_directories_) {
        candidates.push_back(fs::path(directory) / name);
    }
    return candidates;
}

std::optional<std::string> Program::find_header(const std::string& from,
                                                std::string_view name) const {
    for (const fs::path& candidate : header_candidates(from, name)) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    }
    return std::nullopt;
}

// Whether the header found is the one every build finds: it stands beside the including
// file, where a compiler looks first, or no other file of its name is where the tool looks.
bool Program::only_header(const std::string& from, std::string_view name,
                          const std::string& found) const {
    std::vector<fs::path> candidates = header_candidates(from, name);
    if (candidates.front().lexically_normal().string() == found) return true;
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        std::string path = candidate.lexically_normal().string();
        if (path != found && fs::is_regular_file(candidate, error)) return false;
    }
    return true;
}

std::optional<IncludedFile> Program::included_file(const std::string& from,
                                                   std::string_view name) const {
    std::optional<std::string> path = find_header(from, name);
    if (!path) return std::nullopt;
    bool sure = only_header(from, name, *path);
    if (hooks_ != nullptr) {
        auto found = hooks_->texts.find(identity(*path));
        if (found != hooks_->texts.end()) {
            return IncludedFile{*path, std::string(found->second), sure};
        }
    }
    std::ifstream stream(*path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return IncludedFile{*path, std::move(text), sure};
}

bool Program::read_in_place(const std::string& from, std::string_view name) const {
    if (fragment_identities_.empty()) return false;
    std::optional<std::string> path = find_header(from, name);
    return path && fragment_identities_.count(identity(*path)) != 0;
}

// A header that an #include names is found relative to the including file, then to each
// input directory; one that is found is one more file of the program. So is each file
// included inside a declaration, whose copy goes with the others.
void Program::find_includes(std::size_t index) {
    for (const std::string& name : units_[index]->include_names) {
        if (std::optional<std::string> header = find_header(units_[index]->file.path, name)) {
            std::size_t found = add_unit(*header);
            units_[index]->file.includes.push_back(found);
        }
    }
    for (const std::string& path : units_[index]->inside_paths) add_unit(path);
}

// Once every file is read: the files that some file includes inside a declaration. One that
// could not be read as a file of its own is read for its lines alone. Returns the files that
// include one of them at file scope, to be read again with it in its place.
std::vector<std::size_t> Program::find_fragments() {
    for (const auto& unit : units_) {
        for (const std::string& path : unit->inside_paths) {
            std::string key = identity(path);
            std::optional<std::size_t> found = model_->find(key);
            if (!found) continue;
            units_[*found]->file.fragment = true;
            fragment_identities_.insert(key);
        }
    }
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (units_[i]->file.fragment && !units_[i]->parsed) read_fragment(i);
    }
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const Unit& unit = *units_[i];
        if (!unit.parsed || unit.lines_only ||
            unit.fragments_seen == fragment_identities_.size()) {
            continue;
        }
        if (std::any_of(unit.file.includes.begin(), unit.file.includes.end(),
                        [&](std::size_t header) { return units_[header]->file.fragment; })) {
            again.push_back(i);
        }
    }
    return again;
}

// Files read once more, by the workers, and their includes found again.
void Program::read_again(const std::vector<std::size_t>& indexes) {
    for (std::size_t i : indexes) {
        units_[i]->parsed = false;
        units_[i]->file.includes.clear();
    }
    in_parallel(0, indexes.size(), [&](std::size_t k) {
        if (low_memory_) {
            summarise_file(indexes[k]);
        } else {
            parse(indexes[k]);
        }
    });
    for (std::size_t i : indexes) {
        if (units_[i]->parsed) find_includes(i);
    }
}

// Every file of the program: the operands, then in waves the headers that they include, and
// so on; then again each file that includes at file scope one that another file includes
// inside a declaration, and the new files that this reading finds.
void Program::read_all() {
    std::size_t first = 0;
    for (;;) {
        while (first < units_.size()) {
            std::size_t end = units_.size();
            parse_wave(first, end);
            for (std::size_t i = first; i < end; ++i) {
                if (units_[i]->parsed) find_includes(i);
            }
            first = end;
        }
        std::vector<std::size_t> again = find_fragments();
        if (again.empty()) return;
        read_again(again);
    }
}

void Program::read_fragment(std::size_t index) {
    Unit& unit = *units_[index];
    unit.failure.reset();
    unit.failure_has_lines = false;
    unit.file.global.reset();
    unit.file.parser.reset();
    unit.lines_only = true;
    if (low_memory_) {
        summarise_file(index);
    } else {
        parse(index);
    }
}

namespace {

// A missing second of two operands is likely the output of the two-operand form, which every
// format but text reads as one more input.
bool names_old_output(const CommandLine& line, const std::string& path) {
    return line.operands.size() == 2 && path == line.operands[1] && line.output_file.empty() &&
           line.out_dir.empty();
}

// Whether `path` (absolute and normal) lies under the directory `root`.
bool lies_under(const fs::path& path, const fs::path& root) {
    fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// Each copy's place: -o's file for the one input; under --out-dir, the input's path relative
// to the deepest directory that holds the current directory and every input. With every input
// under the current directory that is the path as given, a directory operand's name included;
// an input outside it moves every copy down by the folders in between. Distinct inputs never
// share a place.
std::optional<std::string> Program::place_copies() {
    if (!line_.output_file.empty()) units_.front()->copy_place = line_.output_file;
    if (line_.out_dir.empty()) return std::nullopt;
    std::error_code error;
    fs::path root = fs::current_path(error);
    if (error) root = "/";
    std::vector<fs::path> places;
    for (const auto& unit : units_) {
        places.push_back((root / unit->file.path).lexically_normal());
        while (root.has_relative_path() && !lies_under(places.back(), root)) {
            root = root.parent_path();
        }
    }
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        std::string name = places[i].lexically_relative(root).string();
        if (!names.insert(name).second) {
            return "two inputs would have the same copy: '" + name + "'";
        }
        units_[i]->copy_place = (fs::path(line_.out_dir) / name).string();
    }
    return std::nullopt;
}

// Before anything is reported or written: no copy goes over its input, nor over a file that
// it may not replace; -o's folder must exist, as the output operand's must (--out-dir makes
// its folders).
std::optional<Failure> Program::check_copy_places() const {
    if (!line_.output_file.empty()) {
        fs::path folder = fs::path(line_.output_file).parent_path();
        struct stat info {};
        if (!folder.empty() && ::stat(folder.c_str(), &info) != 0) {
            return file_failure("cannot open output file", line_.output_file, errno);
        }
    }
    for (const auto& unit : units_) {
        const std::string& target = unit->copy_place;
        if (target.empty()) continue;
        if (identity(target) == unit->file.identity) {
            return plain_failure("input and output are the same file: '" + target + "'");
        }
        if (auto refusal = replace_refusal(unit->file.path, target, line_.force)) return refusal;
    }
    return std::nullopt;
}

// Whether --extended reads the whole file that the default language refused, for the formats
// that tell of it: one more reading of the file.
bool Program::extended_reads(const Failure& failure, const ReportSink& report,
                             const std::string& path) const {
    if (failure.line < 0 || line_.options.language != Language::subset ||
        !report.tells_extended_reads()) {
        return false;
    }
    File input(std::fopen(path.c_str(), "r"));
    if (!input) return false;
    Source source(input.get());
    LexerLimits limits = line_.options.limits;
    limits.line_splices = operand_units_ > 1;
    return parses_whole(source, limits, Language::everyday);
}

// The text that stands in for the file, if the caller gave one.
std::optional<std::string_view> Program::text_of(const Unit& unit) const {
    if (hooks_ == nullptr) return std::nullopt;
    auto found = hooks_->texts.find(unit.file.identity);
    if (found == hooks_->texts.end()) return std::nullopt;
    return found->second;
}

// The copy of a file whose caller asked for it in a sink.
void Program::hand_copy(Unit& unit) const {
    if (hooks_ == nullptr || !hooks_->copy) return;
    if (TextSink* sink = hooks_->copy(unit.file.path)) cullsrc::write_lines(unit.file.parser->line_buffer(), *sink);
}

// Reads one file into its tree, on any thread: the file's failure is kept, to be told in the
// files' order once every file of the wave is read.
void Program::parse(std::size_t index) {
    Unit& unit = *units_[index];
    auto keep = [&](Failure failure, bool with_lines) {
        unit.failure = std::move(failure);
        unit.failure_has_lines = with_lines && unit.file.parser != nullptr;
    };
    File input;
    if (std::optional<std::string_view> text = text_of(unit)) {
        unit.source = std::make_unique<Source>(*text);
    } else {
        input.reset(std::fopen(unit.file.path.c_str(), "r"));
        if (!input) {
            int reason = errno;
            Failure failure = file_failure("cannot open input file", unit.file.path, reason);
            if (reason == ENOENT && names_old_output(line_, unit.file.path)) {
                failure = plain_failure(failure.message + " (to write a copy, use -o FILE)");
            }
            return keep(std::move(failure), false);
        }
        struct stat info {};
        if (fstat(fileno(input.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
            return keep(file_failure("cannot open input file", unit.file.path, EISDIR), false);
        }
        unit.source = std::make_unique<Source>(input.get());
    }
    try {
        read_unit(unit);
        unit.parsed = true;
    } catch (const Failure& failure) {
        if (unit.file.parser && failure.line >= 0) {
            unit.file.parser->line_buffer().add_line(unit.source->take_line(false));
        }
        Failure told = failure;
        told.extended_reads = extended_reads(told, *unit.file.report, unit.file.path);
        keep(told, true);
    } catch (const InputTooLarge&) {
        keep(file_failure("input too large:", unit.file.path, 0), true);
    } catch (const ReadFailure& failure) {
        keep(file_failure("cannot read input file", unit.file.path, failure.error), true);
    } catch (const std::bad_alloc&) {
        keep(plain_failure("out of memory"), false);
    }
    unit.source.reset();
}

// A file read into its tree, its includes found, or for its lines alone.
void Program::read_unit(Unit& unit) {
    LexerLimits limits = line_.options.limits;
    // One operand reads as a one-file run always has; splices only across several.
    limits.line_splices = operand_units_ > 1;
    if (unit.lines_only) {
        unit.file.global = read_lines(unit.file.parser, *unit.source, *unit.file.report, limits,
                                 line_.options.language);
        return;
    }
    HeaderFinder finder(*this, unit.file.path);
    unit.fragments_seen = fragment_identities_.size();
    std::vector<std::string> configuration = unit.configuration;
    configuration.insert(configuration.end(), line_.options.configuration.begin(),
                         line_.options.configuration.end());
    unit.file.global = read_tree(unit.file.parser, *unit.source, *unit.file.report, limits,
                            line_.options.language, &finder, configuration);
    unit.include_names.clear();
    for (const EverydayWatch::Include& include : unit.file.parser->includes()) {
        if (!include.inside) unit.include_names.push_back(include.name);
    }
    unit.inside_paths = unit.file.parser->included_inside();
}

// Files [first, end) read by a pool of workers. A region serves one thread, and the trees are
// worked on and freed on this one: the workers take every block from the heap.
void Program::parse_wave(std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        units_[i]->report = make_report(units_[i]->file.path);
        units_[i]->file.report = units_[i]->report.get();
    }
    in_parallel(first, end, [this](std::size_t i) {
        if (low_memory_) {
            summarise_file(i);
        } else {
            parse(i);
        }
    });
}

// Runs `work` on files [first, end) with a pool of workers. A region serves one thread: a
// worker's blocks come from the heap unless the work makes a region of its own.
void Program::in_parallel(std::size_t first, std::size_t end,
                          const std::function<void(std::size_t)>& work) {
    std::size_t workers = std::min<std::size_t>(jobs_, end - first);
    if (workers <= 1) {
        for (std::size_t i = first; i < end; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{first};
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w) {
        pool.emplace_back([&work, &next, end] {
            Region unused;
            RegionInUse heap_only(unused, false);
            with_stack_room([&] {
                for (std::size_t i = next++; i < end; i = next++) work(i);
            });
        });
    }
    for (std::thread& worker : pool) worker.join();
}

// A marked file to its report, and its unused declarations cut from its lines. A file
// included inside a declaration loses nothing.
void Program::report_file(Unit& unit) {
    ModelFile& file = unit.file;
    StringList& lines = file.parser->line_buffer().lines();
    file.report->source_bytes(source_bytes(file.parser->line_buffer()));
    file.report->analysed(*file.global, lines);
    if (file.fragment) {
        file.report->reported();
        return;
    }
    unit.unused = report_unused(*file.global, lines, *file.report, line_.options.fill,
                                cut_rules(*file.parser));
}

// --why's words, and its verdict to a caller that asks for it.
void Program::tell_why() {
    WhyAnswer answer = model_->why(line_.options.why);
    std::string_view name = line_.options.why;
    // FILE:NAME asks of one file's definitions; the words name NAME alone.
    std::size_t colon = name.rfind(':');
    if (units_.size() > 1 && colon != std::string_view::npos) {
        for (const auto& unit : units_) {
            if (unit->file.path == name.substr(0, colon)) {
                name = name.substr(colon + 1);
                break;
            }
        }
    }
    console_.write(why_lines(answer, name));
    if (hooks_ != nullptr && hooks_->why_verdict) hooks_->why_verdict(answer.verdict);
}

// Once for the whole run, beside the report; a caller that gives its own reports (the
// language server) is told nothing.
void Program::tell_no_start() {
    if (hooks_ != nullptr) return;
    errors_.write(std::string("cullsrc: warning: ") + no_start_note + "\n");
    if (!why_) program_report_->warn(no_start_note);
}

// The whole program in memory: marked at once, then reported and copied file by file.
bool Program::analyse_whole(PendingCopies& copies, std::int64_t& unused) {
    model_->mark();
    if (why_) tell_why();
    for (auto& unit : units_) {
        report_file(*unit);
        unused += unit->unused;
        hand_copy(*unit);
    }
    for (auto& unit : units_) {
        if (unit->copy_place.empty()) continue;
        if (auto problem =
                copies.write(unit->file.path, unit->file.parser->line_buffer(), unit->copy_place)) {
            unit->file.report->failed(*problem, nullptr);
            return false;
        }
    }
    return true;
}

int Program::run() {
    if (format_ == nullptr) return 1;
    RegionInUse in_use(region_);
    if (auto problem = gather()) {
        refuse(*problem);
        return 1;
    }
    if (auto problem = check_places(line_, identities(), operand_units_)) {
        refuse(*problem);
        return 1;
    }
    // A caller's texts are in memory already. One file has nothing to hand to another: a
    // summary of it would be read twice for nothing.
    low_memory_ = !why_ && !call_tree_wanted_ && hooks_ == nullptr && operand_units_ > 1 &&
                  (line_.low_memory || operand_bytes() >= large_program);
    bool failed = false;
    bool analysed = false;
    std::int64_t unused = 0;
    PendingCopies copies;
    // Before any other thread: they all leave the signals to its watcher.
    std::optional<SignalCleanup> cleanup;
    if (!line_.output_file.empty() || !line_.out_dir.empty()) cleanup.emplace(copies);
    with_stack_room([&] {
        read_all();
        // Told once every file is read: a file included inside a declaration is no file
        // of its own, whatever its reading as one found.
        for (auto& unit : units_) {
            if (unit->parsed) continue;
            failed = true;
            const StringList* lines =
                unit->failure_has_lines ? &unit->file.parser->line_buffer().lines() : nullptr;
            unit->file.report->failed(*unit->failure, lines);
        }
        if (failed) return;
        // Headers reached by #include are inputs too.
        if (auto problem = check_places(line_, identities(), operand_units_)) {
            units_.front()->file.report->failed(plain_failure(*problem), nullptr);
            failed = true;
            return;
        }
        if (auto problem = place_copies()) {
            units_.front()->file.report->failed(plain_failure(*problem), nullptr);
            failed = true;
            return;
        }
        if (auto problem = check_copy_places()) {
            units_.front()->file.report->failed(*problem, nullptr);
            failed = true;
            return;
        }
        analysed = true;
        failed = !(low_memory_ ? analyse_summaries(copies, unused) : analyse_whole(copies, unused));
        if (failed) return;
        if (auto problem = copies.commit()) {
            units_.front()->file.report->failed(*problem, nullptr);
            failed = true;
        }
    });
    if (analysed && !model_->has_start()) tell_no_start();
    for (auto& unit : units_) {
        if (unit->file.report) unit->file.report->finish();
    }
    // A page of files that were all analysed, or the one that tells the first failure.
    if (!why_) {
        program_report_->finish(call_tree_wanted_ && analysed ? model_->call_tree()
                                                              : std::vector<TreeNode>{});
    }
    if (failed) return 1;
    return unused > 0 ? line_.options.error_exitcode : 0;
}

}  // namespace many_files

std::string file_identity(const std::string& path) { return many_files::identity(path); }

bool is_source_name(const std::filesystem::path& path) {
    static constexpr std::string_view extensions[] = {".c", ".h", ".cc", ".cpp",
                                                      ".cxx", ".hpp", ".hh"};
    std::string extension = path.extension().string();
    return std::find(std::begin(extensions), std::end(extensions), extension) !=
           std::end(extensions);
}


int run_program(const CommandLine& line, TextSink& console, TextSink& errors,
                const ProgramHooks* hooks) {
    many_files::Program program(line, console, errors, hooks);
    return program.run();
}

}  // namespace cullsrc
