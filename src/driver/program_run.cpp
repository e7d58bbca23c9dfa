#include "driver/program_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/file_summary.h"
#include "analysis/marking.h"
#include "analysis/unused.h"
#include "driver/pipeline.h"
#include "driver/write_lines.h"
#include "lexer/source.h"
#include "parser/parser.h"
#include "report/formats.h"
#include "analysis/call_record.h"
#include "analysis/why.h"
#include "report/html_report.h"
#include "report/sarif_report.h"
#include "report/why_report.h"
#include "support/region.h"
#include "support/stack_room.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Failure plain_failure(const std::string& message) {
    return Failure{"cullsrc: " + message + "\n", message, -1, -1, {}};
}

Failure file_failure(const std::string& what, const std::string& path, int error) {
    std::string message = what + " '" + path + "'";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    return plain_failure(message);
}


std::string identity(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

// What the `#include "NAME"` lines of a file name, read from its directive lines.
std::vector<std::string> included_names(Parser& parser) {
    std::vector<std::string> names;
    const StringList& lines = parser.line_buffer().lines();
    for (const LineBuffer::LineSpan& span : parser.line_buffer().directive_lines()) {
        if (span.first < 0 || span.first >= lines.size()) continue;
        std::string_view text = const_cast<StringList&>(lines).at(span.first)->view();
        std::size_t at = text.find_first_not_of(" \t");
        if (at == std::string_view::npos || text[at] != '#') continue;
        at = text.find_first_not_of(" \t", at + 1);
        if (at == std::string_view::npos || text.substr(at, 7) != "include") continue;
        std::size_t open = text.find_first_not_of(" \t", at + 7);
        if (open == std::string_view::npos || text[open] != '"') continue;
        std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        names.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

// One file of the program: an operand, or a header that an operand includes.
struct Unit {
    std::string path;          // as given, or as found under a directory or by #include
    std::string identity;
    std::string base;          // the directory operand it was found under, if any
    std::string copy_name;     // its copy's place under --out-dir
    std::unique_ptr<ReportSink> report;
    std::unique_ptr<Source> source;
    std::unique_ptr<Parser> parser;
    std::unique_ptr<Scope> global;
    std::unique_ptr<Marking> marking;
    std::unique_ptr<OtherFiles> others;
    std::vector<std::string> include_names;  // what its #include "NAME" lines name
    std::vector<std::size_t> includes;
    std::unordered_set<std::size_t> reaches;  // every file it includes, directly or not
    bool parsed = false;
    std::optional<Failure> failure;  // why it was not parsed
    bool failure_has_lines = false;  // the lines read up to the failure go with it
    std::int64_t unused = 0;
    // A low-memory run: the file as summarised, the definitions that other files' live code
    // uses (indexes into the summary's), and why its copy could not be written.
    std::optional<FileSummary> summary;
    std::vector<std::uint32_t> arriving;
    std::optional<Failure> copy_failure;
};

// Copies written to temporary files beside their places and renamed there once all are
// written: a run that stops early leaves whole copies or none.
class PendingCopies {
public:
    PendingCopies() = default;
    PendingCopies(const PendingCopies&) = delete;
    PendingCopies& operator=(const PendingCopies&) = delete;
    ~PendingCopies() {
        for (const Pending& pending : pending_) {
            if (!pending.temporary.empty()) ::unlink(pending.temporary.c_str());
        }
    }

    // Writes the unit's lines to a temporary file beside `target`; a failure to report when
    // that cannot be done.
    std::optional<Failure> write(Unit& unit, const std::string& target) {
        struct stat existing {};
        if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
            return write_in_place(unit, target);
        }
        fs::path place(target);
        fs::path directory = place.has_parent_path() ? place.parent_path() : fs::path(".");
        std::error_code error;
        fs::create_directories(directory, error);
        std::string name = (directory / ".cullsrc-XXXXXX").string();
        int descriptor = ::mkstemp(name.data());
        if (descriptor < 0) return file_failure("cannot open output file", target, errno);
        {
            std::lock_guard<std::mutex> hold(pending_lock_);
            pending_.push_back(Pending{name, target});
        }
        struct stat input {};
        mode_t mode = 0644;
        if (::stat(unit.path.c_str(), &input) == 0) mode = input.st_mode & 0777;
        ::fchmod(descriptor, mode);
        File file(::fdopen(descriptor, "w"));
        if (!file) {
            int reason = errno;
            ::close(descriptor);
            return file_failure("cannot open output file", target, reason);
        }
        return write_copy(unit, std::move(file), target);
    }

    // Renames every temporary file to its place.
    std::optional<Failure> commit() {
        for (Pending& pending : pending_) {
            if (std::rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
                return file_failure("cannot write output file", pending.target, errno);
            }
            pending.temporary.clear();
        }
        pending_.clear();
        return std::nullopt;
    }

private:
    // A device or a pipe named as the copy is written to as it is: renaming a file over it
    // would replace it.
    std::optional<Failure> write_in_place(Unit& unit, const std::string& target) {
        File file(std::fopen(target.c_str(), "w"));
        if (!file) return file_failure("cannot open output file", target, errno);
        return write_copy(unit, std::move(file), target);
    }

    std::optional<Failure> write_copy(Unit& unit, File file, const std::string& target) {
        FileSink sink(file.get());
        cullsrc::write_lines(unit.parser->line_buffer(), sink);
        bool written = sink.flush();
        int reason = sink.error();
        if (std::fclose(file.release()) != 0 && written) {
            written = false;
            reason = errno;
        }
        if (!written) return file_failure("cannot write output file", target, reason);
        return std::nullopt;
    }

    struct Pending {
        std::string temporary;
        std::string target;
    };
    std::mutex pending_lock_;  // copies are written by workers in a low-memory run
    std::vector<Pending> pending_;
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


// --why over several files: records what each file's marking reaches and tells only how a
// run ended early; the answer comes from the whole program.
class RecordingReport : public ReportSink {
public:
    RecordingReport(TextSink& console, TextSink& errors) : console_(console), errors_(errors) {}
    CallRecord* call_record() override { return &calls_; }
    void unresolved(std::string_view, std::string_view) override {}
    void unused(const Finding&) override {}
    // The answer is one line: a file problem is not one, and goes to the error stream.
    void failed(const Failure& failure, const StringList*) override {
        (failure.line < 0 ? errors_ : console_).write(failure.text);
    }
    const CallRecord& calls() const { return calls_; }

private:
    TextSink& console_;
    TextSink& errors_;
    CallRecord calls_;
};

// The function whose code `scope` is, or null for a global scope.
const Scope* function_of(const Scope* scope) {
    while (scope->parent != nullptr && scope->parent->parent != nullptr) scope = scope->parent;
    return scope->parent == nullptr ? nullptr : scope;
}

class Program;

// How one file's marking sees the others.
class FileLinks : public OtherFiles {
public:
    FileLinks(Program& program, std::size_t unit) : program_(program), unit_(unit) {}
    bool reach(Scope& from, std::string_view name) override;

private:
    Program& program_;
    std::size_t unit_;
};

class Program {
public:
    Program(const CommandLine& line, TextSink& console, TextSink& errors,
            const ProgramHooks* hooks)
        : line_(line),
          console_(console),
          errors_(errors),
          hooks_(hooks),
          jobs_(line.jobs > 0 ? line.jobs : std::max(1U, std::thread::hardware_concurrency())),
          why_(!line.options.why.empty()) {
        format_ = find_report_format(line.options.report);
        html_page_ = !why_ && format_ != nullptr && format_->name == "html";
    }
    ~Program() {
        // The files go before the region their names came from.
        units_.clear();
    }

    int run();
    bool reach(std::size_t from, Scope& scope, std::string_view name);
    // Whether another file defines `name` for file `from`, from the summaries.
    bool defined_elsewhere(std::size_t from, std::string_view name) const;

private:
    struct Definition {
        std::size_t unit;
        bool internal;
    };

    std::optional<std::string> gather();
    std::optional<std::string> add_operand(const std::string& operand);
    std::optional<std::string> add_compile_commands();
    std::size_t add_unit(const std::string& path, const std::string& base);
    void find_includes(std::size_t index);
    std::optional<std::string> place_copies();
    void parse(std::size_t index);
    std::optional<std::string_view> text_of(const Unit& unit) const;
    void hand_copy(Unit& unit) const;
    void parse_wave(std::size_t first, std::size_t end);
    void in_parallel(std::size_t first, std::size_t end,
                     const std::function<void(std::size_t)>& work);
    bool extended_reads(const Failure& failure, const ReportSink& report,
                        const std::string& path) const;
    void link();
    void mark();
    void mark_starts(Marking& marking, Scope& global, Parser& parser) const;
    bool has_start() const;
    void link_includes();
    // A low-memory run (a large program, or --low-memory): each file is summarised and
    // dropped as it is read, the program is marked over the summaries, and each file is
    // read again to be reported and cut.
    void summarise_file(std::size_t index);
    void link_summaries();
    void mark_summaries();
    void cut_file(std::size_t index, PendingCopies& copies);
    bool links(std::size_t from, std::size_t to, bool internal) const;
    std::uintmax_t operand_bytes() const;
    bool analyse_whole(PendingCopies& copies, std::int64_t& unused);
    bool analyse_summaries(PendingCopies& copies, std::int64_t& unused);
    void refuse(const std::string& message);
    std::unique_ptr<ReportSink> make_report(const std::string& path);
    std::vector<std::string> identities() const {
        std::vector<std::string> result;
        for (const auto& [key, index] : by_identity_) result.push_back(key);
        return result;
    }

    const CommandLine& line_;
    TextSink& console_;
    TextSink& errors_;
    const ProgramHooks* hooks_;
    const ReportFormat* format_ = nullptr;
    // Declared before the files, whose lines and names may come from it.
    Region region_;
    RegionInUse region_in_use_{region_};
    std::size_t jobs_;
    SarifLog sarif_{console_, errors_};
    HtmlProgram html_{console_};
    std::vector<std::unique_ptr<Unit>> units_;
    std::size_t operand_units_ = 0;  // the first units: the operands, before any header
    std::unordered_map<std::string, std::size_t> by_identity_;
    std::vector<std::string> input_directories_;
    std::unordered_map<std::string_view, std::vector<Definition>> definitions_;
    std::deque<std::pair<std::size_t, std::string_view>> pending_;
    std::unordered_set<std::string> queued_;
    // --why over several files: each file's record of its own calls, and the names that
    // crossed files.
    struct Crossing {
        Scope* from;
        std::size_t unit;
        std::string_view name;
    };
    bool why_;
    bool html_page_ = false;
    bool low_memory_ = false;
    struct SummaryDefinition {
        std::size_t unit;
        std::uint32_t index;  // in the unit's summary's definitions
        bool internal;
    };
    std::unordered_map<std::string_view, std::vector<SummaryDefinition>> summary_definitions_;
    std::vector<Crossing> crossings_;
    // The calls of the whole program: each file's own, and those that crossed files.
    struct Graph {
        std::unordered_map<const Scope*, std::size_t> unit_of;
        std::unordered_map<std::string_view, std::vector<const Scope*>> functions;
        std::unordered_map<std::string_view,
                           std::vector<std::pair<std::size_t, const Variable*>>> variables;
        std::unordered_map<const Scope*, std::vector<const Scope*>> callees;
        std::unordered_map<const Variable*, std::vector<const Scope*>> users;
    };
    Graph graph() const;
    void explain_why();
    std::vector<TreeNode> call_tree() const;
};

bool FileLinks::reach(Scope& from, std::string_view name) {
    return program_.reach(unit_, from, name);
}

std::unique_ptr<ReportSink> Program::make_report(const std::string& path) {
    if (why_) return std::make_unique<RecordingReport>(console_, errors_);
    if (hooks_ != nullptr && hooks_->report) return hooks_->report(path);
    ReportContext context{console_, path, errors_, line_.options.warnings};
    // The files of one program make one SARIF log, and one HTML page.
    if (format_->name == "sarif") return std::make_unique<SarifReport>(context, &sarif_);
    if (format_->name == "html") return std::make_unique<HtmlReport>(context, &html_);
    return format_->make(context);
}

// A problem with the command line's files: told through a report on the first operand, so
// that a SARIF log stays one log.
void Program::refuse(const std::string& message) {
    std::string path = line_.operands.empty() ? line_.compile_commands : line_.operands.front();
    std::unique_ptr<ReportSink> report = make_report(path);
    report->failed(plain_failure(message), nullptr);
    report->finish();
    if (format_->name == "sarif" && !why_) sarif_.write();
}

std::size_t Program::add_unit(const std::string& path, const std::string& base) {
    std::string key = identity(path);
    auto found = by_identity_.find(key);
    if (found != by_identity_.end()) return found->second;
    auto unit = std::make_unique<Unit>();
    unit->path = path;
    unit->identity = key;
    unit->base = base;
    units_.push_back(std::move(unit));
    by_identity_.emplace(key, units_.size() - 1);
    return units_.size() - 1;
}

std::optional<std::string> Program::add_operand(const std::string& operand) {
    std::error_code error;
    if (!fs::is_directory(operand, error)) {
        add_unit(operand, {});
        fs::path parent = fs::path(operand).parent_path();
        input_directories_.push_back(parent.empty() ? "." : parent.string());
        return std::nullopt;
    }
    std::vector<std::string> found;
    fs::recursive_directory_iterator walk(operand, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        if (walk->is_regular_file(error) && is_source_name(walk->path())) {
            found.push_back(walk->path().string());
        }
    }
    if (error) return "cannot read directory '" + operand + "': " + error.message();
    std::sort(found.begin(), found.end());
    for (const std::string& path : found) add_unit(path, operand);
    input_directories_.push_back(operand);
    return std::nullopt;
}

// A compile database names each source by `file`, relative to `directory` unless absolute.
std::optional<std::string> Program::add_compile_commands() {
    const std::string& path = line_.compile_commands;
    std::ifstream stream(path);
    if (!stream) return "cannot open compile database '" + path + "': " + std::strerror(errno);
    nlohmann::json database = nlohmann::json::parse(stream, nullptr, false);
    if (database.is_discarded() || !database.is_array()) {
        return "compile database '" + path + "' is not a JSON array";
    }
    for (const nlohmann::json& entry : database) {
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            return "compile database '" + path + "' has an entry without a file";
        }
        fs::path file = entry["file"].get<std::string>();
        if (file.is_relative() && entry.contains("directory") && entry["directory"].is_string()) {
            file = fs::path(entry["directory"].get<std::string>()) / file;
        }
        std::string name = file.lexically_normal().string();
        add_unit(name, {});
        input_directories_.push_back(file.parent_path().string());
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

// A header that an #include names is found relative to the including file, then to each
// input directory; one that is found is one more file of the program.
void Program::find_includes(std::size_t index) {
    Unit& unit = *units_[index];
    fs::path here = fs::path(unit.path).parent_path();
    for (const std::string& name : unit.include_names) {
        std::vector<fs::path> candidates{here / name};
        for (const std::string& directory : input_directories_) {
            candidates.push_back(fs::path(directory) / name);
        }
        for (const fs::path& candidate : candidates) {
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                std::size_t header = add_unit(candidate.lexically_normal().string(), {});
                units_[index]->includes.push_back(header);
                break;
            }
        }
    }
}

// Each copy's place under --out-dir: the path as given (relative to its directory operand);
// a path that would leave the directory goes relative to the deepest directory holding all
// such inputs.
std::optional<std::string> Program::place_copies() {
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& unit = *units_[i];
        fs::path name = unit.base.empty()
                            ? fs::path(unit.path).lexically_normal()
                            : fs::path(unit.path).lexically_relative(unit.base).lexically_normal();
        if (name.is_absolute() || name.empty() || *name.begin() == "..") {
            outside.push_back(i);
        } else {
            unit.copy_name = name.string();
        }
    }
    if (!outside.empty()) {
        fs::path common = fs::absolute(units_[outside.front()]->path).lexically_normal().parent_path();
        for (std::size_t i : outside) {
            fs::path parent = fs::absolute(units_[i]->path).lexically_normal().parent_path();
            while (!common.empty() && parent.lexically_relative(common).string().rfind("..", 0) == 0) {
                common = common.parent_path();
            }
        }
        for (std::size_t i : outside) {
            units_[i]->copy_name =
                fs::absolute(units_[i]->path).lexically_normal().lexically_relative(common).string();
        }
    }
    std::unordered_set<std::string> names;
    for (const auto& unit : units_) {
        if (!names.insert(unit->copy_name).second) {
            return "two inputs would have the same copy: '" + unit->copy_name + "'";
        }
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
    auto found = hooks_->texts.find(unit.identity);
    if (found == hooks_->texts.end()) return std::nullopt;
    return found->second;
}

// The copy of a file whose caller asked for it in a sink.
void Program::hand_copy(Unit& unit) const {
    if (hooks_ == nullptr || !hooks_->copy) return;
    if (TextSink* sink = hooks_->copy(unit.path)) cullsrc::write_lines(unit.parser->line_buffer(), *sink);
}

// Reads one file into its tree, on any thread: the file's failure is kept, to be told in the
// files' order once every file of the wave is read.
void Program::parse(std::size_t index) {
    Unit& unit = *units_[index];
    auto keep = [&](Failure failure, bool with_lines) {
        unit.failure = std::move(failure);
        unit.failure_has_lines = with_lines && unit.parser != nullptr;
    };
    File input;
    if (std::optional<std::string_view> text = text_of(unit)) {
        unit.source = std::make_unique<Source>(*text);
    } else {
        input.reset(std::fopen(unit.path.c_str(), "r"));
        if (!input) return keep(file_failure("cannot open input file", unit.path, errno), false);
        struct stat info {};
        if (fstat(fileno(input.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
            return keep(file_failure("cannot open input file", unit.path, EISDIR), false);
        }
        unit.source = std::make_unique<Source>(input.get());
    }
    try {
        LexerLimits limits = line_.options.limits;
        // One operand reads as a one-file run always has; splices only across several.
        limits.line_splices = operand_units_ > 1;
        unit.global = read_tree(unit.parser, *unit.source, *unit.report, limits,
                                line_.options.language);
        unit.include_names = included_names(*unit.parser);
        unit.parsed = true;
    } catch (const Failure& failure) {
        if (unit.parser && failure.line >= 0) {
            unit.parser->line_buffer().add_line(unit.source->take_line(false));
        }
        Failure told = failure;
        told.extended_reads = extended_reads(told, *unit.report, unit.path);
        keep(told, true);
    } catch (const InputTooLarge&) {
        keep(file_failure("input too large:", unit.path, 0), true);
    } catch (const ReadFailure& failure) {
        keep(file_failure("cannot read input file", unit.path, failure.error), true);
    } catch (const std::bad_alloc&) {
        keep(plain_failure("out of memory"), false);
    }
    unit.source.reset();
}

// Files [first, end) read by a pool of workers. A region serves one thread, and the trees are
// worked on and freed on this one: the workers take every block from the heap.
void Program::parse_wave(std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) units_[i]->report = make_report(units_[i]->path);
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

// What each file includes, directly or not.
void Program::link_includes() {
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& unit = *units_[i];
        std::vector<std::size_t> walk = unit.includes;
        while (!walk.empty()) {
            std::size_t next = walk.back();
            walk.pop_back();
            if (next == i || !unit.reaches.insert(next).second) continue;
            for (std::size_t further : units_[next]->includes) walk.push_back(further);
        }
    }
}

// Every file's definitions by name.
void Program::link() {
    link_includes();
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& unit = *units_[i];
        unit.global->children.for_each([&](Scope* function) {
            if (function->name.length() == 0) return;
            definitions_[function->name.view()].push_back(Definition{i, function->internal});
        });
        unit.global->variables.for_each([&](Variable* variable) {
            definitions_[variable->name.view()].push_back(Definition{i, variable->internal});
        });
    }
}

// Whether a name that file `from` hands over binds a definition of file `to`: an external
// one always, a static one only between a file and the headers it includes.
bool Program::links(std::size_t from, std::size_t to, bool internal) const {
    if (from == to) return false;
    return !internal || units_[from]->reaches.count(to) != 0 || units_[to]->reaches.count(from) != 0;
}

// A name that file `from` leaves unbound, or binds to something external, binds every
// external definition of it in the other files, and the static ones of the files that
// `from` includes or that include it (a header's static inline function).
bool Program::reach(std::size_t from, Scope& scope, std::string_view name) {
    auto found = definitions_.find(name);
    if (found == definitions_.end()) return false;
    bool any = false;
    for (const Definition& definition : found->second) {
        if (!links(from, definition.unit, definition.internal)) continue;
        any = true;
        if (why_ || html_page_) crossings_.push_back(Crossing{&scope, definition.unit, found->first});
        std::string key = std::to_string(definition.unit) + ":" + std::string(name);
        if (queued_.insert(key).second) pending_.emplace_back(definition.unit, found->first);
    }
    return any;
}

// The line just before a definition holds `cullsrc: keep` in a comment.
bool keep_comment(const StringList& lines, Position start) {
    if (start.line < 1 || start.line - 1 >= lines.size()) return false;
    std::string_view text = const_cast<StringList&>(lines).at(start.line - 1)->view();
    return text.find("/* cullsrc: keep */") != std::string_view::npos ||
           text.find("// cullsrc: keep") != std::string_view::npos;
}

// Inputs this large are read in low memory: their trees would take several times their size.
constexpr std::uintmax_t large_program = std::uintmax_t{32} << 20;

std::uintmax_t Program::operand_bytes() const {
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < operand_units_; ++i) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(units_[i]->path, error);
        if (!error) total += size;
    }
    return total;
}

// A function main starts the run; a variable of that name does not, as in one file.
bool defines_main(const Scope& global) {
    bool found = false;
    const_cast<Scope&>(global).children.for_each(
        [&](Scope* function) { found = found || function->name.view() == "main"; });
    return found;
}

// The calls that start one file's run: its main, the roots, its entries, and with --library
// or a keep comment its definitions.
void Program::mark_starts(Marking& marking, Scope& global, Parser& parser) const {
    if (defines_main(global)) marking.resolve_function(global, String("main"));
    for (const std::string& root : line_.options.roots) marking.mark_definitions(root);
    for (const String& name : parser.entry_names()) marking.mark_entry(name.view());
    const StringList& lines = parser.line_buffer().lines();
    std::vector<std::string_view> starts;
    global.children.for_each([&](Scope* function) {
        if (function->name.length() == 0) return;
        if ((line_.options.library && !function->internal) || keep_comment(lines, function->start)) {
            starts.push_back(function->name.view());
        }
    });
    global.variables.for_each([&](Variable* variable) {
        if ((line_.options.library && !variable->internal) || keep_comment(lines, variable->start)) {
            starts.push_back(variable->name.view());
        }
    });
    for (std::string_view name : starts) marking.mark_definitions(name);
}

// Without any main nor any other start named, the first file says so, as one file does.
bool Program::has_start() const {
    if (line_.options.library || !line_.options.roots.empty()) return true;
    for (const auto& unit : units_) {
        if (unit->summary ? unit->summary->defines_main : defines_main(*unit->global)) return true;
    }
    return false;
}

// As in one file: only everyday C knows type names, enumerators and the C library's objects.
KnownName known_names(Language language, Parser& parser) {
    if (language != Language::everyday) return {};
    return [&parser](std::string_view name) { return parser.is_known_name(name); };
}

void Program::mark() {
    bool several = units_.size() > 1;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& unit = *units_[i];
        unit.global->executed = true;
        if (several) unit.others = std::make_unique<FileLinks>(*this, i);
        unit.marking = std::make_unique<Marking>(
            *unit.global, *unit.report, line_.options.language, unit.parser->macro_uses(),
            known_names(line_.options.language, *unit.parser), unit.others.get());
    }
    if (!has_start()) {
        String main_name("main");
        units_.front()->marking->resolve_function(*units_.front()->global, main_name);
    }
    for (const auto& unit : units_) mark_starts(*unit->marking, *unit->global, *unit->parser);
    for (const auto& unit : units_) unit->marking->mark_file_scope_uses();
    while (!pending_.empty()) {
        auto [index, name] = pending_.front();
        pending_.pop_front();
        units_[index]->marking->mark_definitions(name);
    }
}

// Reads one file and keeps only its summary: its text, lines and tree go with the file's
// own region before the next file is read.
void Program::summarise_file(std::size_t index) {
    Unit& unit = *units_[index];
    Region region;
    RegionInUse in_use(region);
    parse(index);
    if (unit.parsed) {
        try {
            Parser& parser = *unit.parser;
            unit.summary = summarise(*unit.global, line_.options.language, parser.macro_uses(),
                                     [&](Marking& marking) {
                                         mark_starts(marking, *unit.global, parser);
                                     });
        } catch (const std::bad_alloc&) {
            unit.parsed = false;
            unit.failure = plain_failure("out of memory");
        }
    }
    unit.failure_has_lines = false;
    unit.global.reset();
    unit.parser.reset();
}

// Every file's definitions by name, from the summaries.
void Program::link_summaries() {
    link_includes();
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const FileSummary& summary = *units_[i]->summary;
        for (std::uint32_t d = 0; d < summary.definitions.size(); ++d) {
            const FileSummary::Definition& definition = summary.definitions[d];
            summary_definitions_[summary.names[definition.name]].push_back(
                SummaryDefinition{i, d, definition.internal});
        }
    }
}

bool Program::defined_elsewhere(std::size_t from, std::string_view name) const {
    auto found = summary_definitions_.find(name);
    if (found == summary_definitions_.end()) return false;
    for (const SummaryDefinition& definition : found->second) {
        if (links(from, definition.unit, definition.internal)) return true;
    }
    return false;
}

// The program's run over the summaries: from every file's starts, each node's links in its
// file and the names it hands to other files. What reaches each file from the others is
// kept for its second reading, in the order found.
void Program::mark_summaries() {
    std::vector<std::vector<char>> live(units_.size());
    std::vector<std::vector<char>> arrived(units_.size());
    std::vector<std::pair<std::size_t, std::uint32_t>> work;
    auto run = [&](std::size_t unit, std::uint32_t node) {
        if (live[unit][node] != 0) return;
        live[unit][node] = 1;
        work.emplace_back(unit, node);
    };
    for (std::size_t i = 0; i < units_.size(); ++i) {
        live[i].assign(units_[i]->summary->next.size(), 0);
        arrived[i].assign(units_[i]->summary->definitions.size(), 0);
        run(i, FileSummary::start);
    }
    while (!work.empty()) {
        auto [unit, node] = work.back();
        work.pop_back();
        const FileSummary& summary = *units_[unit]->summary;
        for (std::uint32_t next : summary.next[node]) run(unit, next);
        for (std::uint32_t name : summary.crossings[node]) {
            auto found = summary_definitions_.find(summary.names[name]);
            if (found == summary_definitions_.end()) continue;
            for (const SummaryDefinition& definition : found->second) {
                if (!links(unit, definition.unit, definition.internal) ||
                    arrived[definition.unit][definition.index] != 0) {
                    continue;
                }
                arrived[definition.unit][definition.index] = 1;
                units_[definition.unit]->arriving.push_back(definition.index);
                run(definition.unit,
                    units_[definition.unit]->summary->definitions[definition.index].node);
            }
        }
    }
}

// How a file's second reading sees the others: their definitions, from the summaries.
class SummaryLinks : public OtherFiles {
public:
    SummaryLinks(const Program& program, std::size_t unit) : program_(program), unit_(unit) {}
    bool reach(Scope&, std::string_view name) override;

private:
    const Program& program_;
    std::size_t unit_;
};

// Reads one file again, marks it from its starts and what the other files use of it, reports
// it and writes its copy; then drops it.
void Program::cut_file(std::size_t index, PendingCopies& copies) {
    Unit& unit = *units_[index];
    Region region;
    RegionInUse in_use(region);
    unit.parsed = false;
    parse(index);
    if (unit.parsed) {
        try {
            Parser& parser = *unit.parser;
            Scope& global = *unit.global;
            global.executed = true;
            std::unique_ptr<OtherFiles> others;
            if (units_.size() > 1) others = std::make_unique<SummaryLinks>(*this, index);
            Marking marking(global, *unit.report, line_.options.language, parser.macro_uses(),
                            known_names(line_.options.language, parser), others.get());
            if (index == 0 && !has_start()) marking.resolve_function(global, String("main"));
            mark_starts(marking, global, parser);
            marking.mark_file_scope_uses();
            const FileSummary& summary = *unit.summary;
            for (std::uint32_t d : unit.arriving) {
                marking.mark_definitions(summary.names[summary.definitions[d].name]);
            }
            StringList& lines = parser.line_buffer().lines();
            unit.report->source_bytes(source_bytes(parser.line_buffer()));
            unit.report->analysed(global, lines);
            unit.unused = report_unused(global, lines, *unit.report, line_.options.fill,
                                        cut_rules(parser));
            std::string target;
            if (!line_.output_file.empty() && index == 0) target = line_.output_file;
            if (!line_.out_dir.empty()) target = (fs::path(line_.out_dir) / unit.copy_name).string();
            if (!target.empty() && identity(target) == identity(unit.path)) {
                unit.copy_failure =
                    plain_failure("input and output are the same file: '" + target + "'");
            } else if (!target.empty()) {
                unit.copy_failure = copies.write(unit, target);
            }
        } catch (const std::bad_alloc&) {
            unit.copy_failure = plain_failure("out of memory");
        }
    }
    unit.failure_has_lines = false;
    unit.global.reset();
    unit.parser.reset();
}

bool SummaryLinks::reach(Scope&, std::string_view name) {
    return program_.defined_elsewhere(unit_, name);
}

// The whole program in memory: marked at once, then reported and copied file by file.
bool Program::analyse_whole(PendingCopies& copies, std::int64_t& unused) {
    link();
    mark();
    if (why_) explain_why();
    for (auto& unit : units_) {
        StringList& lines = unit->parser->line_buffer().lines();
        unit->report->source_bytes(source_bytes(unit->parser->line_buffer()));
        unit->report->analysed(*unit->global, lines);
        unit->unused = report_unused(*unit->global, lines, *unit->report, line_.options.fill,
                                     cut_rules(*unit->parser));
        unused += unit->unused;
        hand_copy(*unit);
    }
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit* unit = units_[i].get();
        std::string target;
        if (!line_.output_file.empty() && i == 0) target = line_.output_file;
        if (!line_.out_dir.empty()) target = (fs::path(line_.out_dir) / unit->copy_name).string();
        if (target.empty()) continue;
        if (identity(target) == identity(unit->path)) {
            unit->report->failed(
                plain_failure("input and output are the same file: '" + target + "'"), nullptr);
            return false;
        }
        if (auto problem = copies.write(*unit, target)) {
            unit->report->failed(*problem, nullptr);
            return false;
        }
    }
    return true;
}

// The program from its files' summaries, then each file read again by the workers.
bool Program::analyse_summaries(PendingCopies& copies, std::int64_t& unused) {
    link_summaries();
    mark_summaries();
    in_parallel(0, units_.size(), [&](std::size_t i) { cut_file(i, copies); });
    for (auto& unit : units_) {
        if (unit->failure && !unit->parsed) {
            unit->report->failed(*unit->failure, nullptr);
            return false;
        }
        if (unit->copy_failure) {
            unit->report->failed(*unit->copy_failure, nullptr);
            return false;
        }
        unused += unit->unused;
    }
    return true;
}

int Program::run() {
    if (format_ == nullptr) return 1;
    if (auto problem = gather()) {
        refuse(*problem);
        return 1;
    }
    if (auto problem = check_places(line_, identities(), operand_units_)) {
        refuse(*problem);
        return 1;
    }
    // A caller's texts are in memory already.
    low_memory_ = !why_ && !html_page_ && hooks_ == nullptr &&
                  (line_.low_memory || operand_bytes() >= large_program);
    bool failed = false;
    bool analysed = false;
    std::int64_t unused = 0;
    PendingCopies copies;
    with_stack_room([&] {
        // In waves: the operands, then the headers that they include, and so on.
        for (std::size_t first = 0; first < units_.size();) {
            std::size_t end = units_.size();
            parse_wave(first, end);
            for (std::size_t i = first; i < end; ++i) {
                Unit& unit = *units_[i];
                if (unit.parsed) {
                    find_includes(i);
                    continue;
                }
                failed = true;
                const StringList* lines =
                    unit.failure_has_lines ? &unit.parser->line_buffer().lines() : nullptr;
                unit.report->failed(*unit.failure, lines);
            }
            first = end;
        }
        if (failed) return;
        // Headers reached by #include are inputs too.
        if (auto problem = check_places(line_, identities(), operand_units_)) {
            units_.front()->report->failed(plain_failure(*problem), nullptr);
            failed = true;
            return;
        }
        if (!line_.out_dir.empty()) {
            if (auto problem = place_copies()) {
                units_.front()->report->failed(plain_failure(*problem), nullptr);
                failed = true;
                return;
            }
        }
        analysed = true;
        failed = !(low_memory_ ? analyse_summaries(copies, unused) : analyse_whole(copies, unused));
        if (failed) return;
        if (auto problem = copies.commit()) {
            units_.front()->report->failed(*problem, nullptr);
            failed = true;
        }
    });
    for (auto& unit : units_) {
        if (unit->report) unit->report->finish();
    }
    if (format_->name == "sarif" && !why_) sarif_.write();
    // A page of files that were all analysed, or the one that tells the first failure.
    if (html_page_) html_.write(analysed ? call_tree() : std::vector<TreeNode>{});
    if (failed) return 1;
    return unused > 0 ? line_.options.error_exitcode : 0;
}

Program::Graph Program::graph() const {
    Graph whole;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        units_[i]->global->children.for_each([&](Scope* function) {
            if (function->name.length() == 0) return;
            whole.unit_of[function] = i;
            whole.functions[function->name.view()].push_back(function);
        });
        units_[i]->global->variables.for_each([&](Variable* variable) {
            whole.variables[variable->name.view()].emplace_back(i, variable);
        });
    }
    for (const auto& unit : units_) {
        const CallRecord* record = unit->report->call_record();
        if (record == nullptr) continue;
        record->for_each_call([&](Scope& from, Scope& function) {
            if (const Scope* caller = function_of(&from)) whole.callees[caller].push_back(&function);
        });
        record->for_each_name([&](Scope& from, Variable& variable) {
            if (const Scope* user = function_of(&from)) whole.users[&variable].push_back(user);
        });
    }
    for (const Crossing& crossing : crossings_) {
        const Scope* caller = function_of(crossing.from);
        if (caller == nullptr) continue;
        for (const Scope* function : whole.functions[crossing.name]) {
            if (whole.unit_of[function] == crossing.unit) whole.callees[caller].push_back(function);
        }
        for (const auto& [unit, variable] : whole.variables[crossing.name]) {
            if (unit == crossing.unit) whole.users[variable].push_back(caller);
        }
    }
    return whole;
}

// Each live function once, below the function that reaches it first on a shortest chain from
// a main, in the order of a walk down the tree.
std::vector<TreeNode> Program::call_tree() const {
    Graph whole = graph();
    std::unordered_map<const Scope*, std::vector<const Scope*>> children;
    std::unordered_set<const Scope*> seen;
    std::deque<const Scope*> queue;
    std::vector<const Scope*> mains;
    for (const Scope* main : whole.functions["main"]) {
        if (main->executed && seen.insert(main).second) {
            mains.push_back(main);
            queue.push_back(main);
        }
    }
    while (!queue.empty()) {
        const Scope* function = queue.front();
        queue.pop_front();
        for (const Scope* callee : whole.callees[function]) {
            if (callee->executed && seen.insert(callee).second) {
                children[function].push_back(callee);
                queue.push_back(callee);
            }
        }
    }
    std::vector<TreeNode> tree;
    std::vector<std::pair<const Scope*, std::int32_t>> stack;
    for (auto main = mains.rbegin(); main != mains.rend(); ++main) stack.emplace_back(*main, 0);
    while (!stack.empty()) {
        auto [function, depth] = stack.back();
        stack.pop_back();
        tree.push_back(TreeNode{whole.unit_of[function], function, depth});
        const std::vector<const Scope*>& below = children[function];
        for (auto child = below.rbegin(); child != below.rend(); ++child) {
            stack.emplace_back(*child, depth + 1);
        }
    }
    return tree;
}

// --why over the program: a shortest chain of calls from any main, across files. With one
// file the answer and its words are those of a one-file run.
void Program::explain_why() {
    std::string_view wanted = line_.options.why;
    if (units_.size() == 1) {
        Unit& unit = *units_.front();
        auto& record = const_cast<CallRecord&>(static_cast<RecordingReport&>(*unit.report).calls());
        record.settle(*unit.global);
        console_.write(why_lines(cullsrc::explain_why(*unit.global, record, wanted), wanted));
        return;
    }
    // FILE:NAME picks the definitions of one file.
    std::optional<std::size_t> only;
    std::size_t colon = wanted.rfind(':');
    if (colon != std::string_view::npos) {
        for (std::size_t i = 0; i < units_.size(); ++i) {
            if (units_[i]->path == wanted.substr(0, colon)) only = i;
        }
        if (only) wanted = wanted.substr(colon + 1);
    }
    Graph whole = graph();
    auto& unit_of = whole.unit_of;
    auto& functions = whole.functions;
    auto& variables = whole.variables;
    auto& callees = whole.callees;
    auto& users = whole.users;
    // Breadth first from every main.
    std::unordered_map<const Scope*, const Scope*> caller_of;
    std::unordered_map<const Scope*, std::size_t> depth;
    std::deque<const Scope*> queue;
    for (const Scope* main : functions["main"]) {
        if (main->executed && depth.emplace(main, 0).second) queue.push_back(main);
    }
    while (!queue.empty()) {
        const Scope* function = queue.front();
        queue.pop_front();
        for (const Scope* callee : callees[function]) {
            if (depth.emplace(callee, depth[function] + 1).second) {
                caller_of[callee] = function;
                queue.push_back(callee);
            }
        }
    }
    auto step = [&](std::string_view name, std::size_t unit) {
        return std::string(name) + " (" + units_[unit]->path + ")";
    };
    auto chain_to = [&](const Scope* function) {
        std::vector<std::string> steps;
        for (const Scope* at = function; at != nullptr;) {
            steps.push_back(step(at->name.view(), unit_of[at]));
            auto up = caller_of.find(at);
            at = up == caller_of.end() ? nullptr : up->second;
        }
        std::string line;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            if (!line.empty()) line += " -> ";
            line += *it;
        }
        return line;
    };
    auto wanted_unit = [&](std::size_t unit) { return !only || *only == unit; };
    const Scope* best = nullptr;
    bool declared = false;
    bool used = false;
    for (const Scope* function : functions[wanted]) {
        if (!wanted_unit(unit_of[function])) continue;
        declared = true;
        used = used || function->executed;
        auto found = depth.find(function);
        if (found != depth.end() && (best == nullptr || found->second < depth[best])) best = function;
    }
    std::string line;
    if (best != nullptr) {
        line = chain_to(best);
    } else {
        const Scope* nearest = nullptr;
        std::size_t variable_unit = 0;
        for (const auto& [unit, variable] : variables[wanted]) {
            if (!wanted_unit(unit)) continue;
            declared = true;
            used = used || variable->used;
            for (const Scope* user : users[variable]) {
                auto found = depth.find(user);
                if (found != depth.end() && (nearest == nullptr || found->second < depth[nearest])) {
                    nearest = user;
                    variable_unit = unit;
                }
            }
        }
        if (nearest != nullptr) {
            line = chain_to(nearest) + " -> " + step(wanted, variable_unit);
        } else if (!declared) {
            line = std::string(wanted) + ": not declared";
        } else if (used) {
            line = std::string(wanted) + ": used (not from code that main reaches by calls)";
        } else {
            line = std::string(wanted) + ": unused (unreachable from main)";
        }
    }
    console_.write(line + "\n");
}

}  // namespace

std::string file_identity(const std::string& path) { return identity(path); }

bool is_source_name(const std::filesystem::path& path) {
    static constexpr std::string_view extensions[] = {".c", ".h", ".cc", ".cpp",
                                                      ".cxx", ".hpp", ".hh"};
    std::string extension = path.extension().string();
    return std::find(std::begin(extensions), std::end(extensions), extension) !=
           std::end(extensions);
}


int run_program(const CommandLine& line, TextSink& console, TextSink& errors,
                const ProgramHooks* hooks) {
    Program program(line, console, errors, hooks);
    return program.run();
}

}  // namespace cullsrc
