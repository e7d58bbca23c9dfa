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
#include "driver/file_failure.h"
#include "driver/pipeline.h"
#include "driver/program.h"
#include "driver/write_lines.h"
#include "support/stack_room.h"

namespace cullsrc {

namespace many_files {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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

// The function whose code `scope` is, or null for a global scope.
const Scope* function_of(const Scope* scope) {
    while (scope->parent != nullptr && scope->parent->parent != nullptr) scope = scope->parent;
    return scope->parent == nullptr ? nullptr : scope;
}

bool FileLinks::reach(Scope& from, std::string_view name, const void* origin) {
    return program_.reach(unit_, from, name, origin);
}

bool FileLinks::has_macro(std::string_view name) { return program_.has_macro(unit_, name); }

void FileLinks::for_each_macro_name(std::string_view macro,
                                    const std::function<void(std::string_view)>& visit) {
    program_.for_each_macro_name(unit_, macro, visit);
}

bool FileLinks::named_by_macros(std::string_view name) { return program_.named_by_macros(name); }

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

void Program::add_macro(std::size_t unit, std::string_view name,
                        std::vector<std::string_view> body) {
    for (std::string_view used : body) macro_body_names_.insert(used);
    macro_names_.insert(name);
    macros_[name].push_back(MacroBody{unit, std::move(body)});
}

// In memory: from each file's parser.
void Program::link_macros() {
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const MacroUses* macros = units_[i]->parser->macro_uses();
        if (macros == nullptr) continue;
        macros->for_each_macro([&](const std::string& name, const std::vector<MacroName>& body) {
            std::vector<std::string_view> names;
            names.reserve(body.size());
            for (const MacroName& used : body) names.emplace_back(used.name);
            add_macro(i, name, std::move(names));
        });
    }
}

bool Program::has_macro(std::size_t from, std::string_view name) const {
    auto found = macros_.find(name);
    if (found == macros_.end()) return false;
    for (const MacroBody& body : found->second) {
        if (body.unit != from) return true;
    }
    return false;
}

void Program::for_each_macro_name(std::size_t from, std::string_view macro,
                                  const std::function<void(std::string_view)>& visit) const {
    auto found = macros_.find(macro);
    if (found == macros_.end()) return;
    for (const MacroBody& body : found->second) {
        if (body.unit == from) continue;
        for (std::string_view name : body.names) visit(name);
    }
}

// The words of a file's code that name a macro of any file; none without macros.
std::unique_ptr<CodeWords> Program::words_of(std::size_t unit, Parser& parser,
                                             Scope& global) const {
    (void)unit;
    if (macros_.empty()) return nullptr;
    return code_words(parser, global, &macro_names_);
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
bool Program::reach(std::size_t from, Scope& scope, std::string_view name, const void* origin) {
    auto found = definitions_.find(name);
    if (found == definitions_.end()) return false;
    bool any = false;
    for (const Definition& definition : found->second) {
        if (!links(from, definition.unit, definition.internal)) continue;
        any = true;
        if (why_ || html_page_) {
            crossings_.push_back(Crossing{&scope, origin, from, definition.unit, found->first});
        }
        // The map's own key stands for the name: one text per name, whichever file names it.
        if (queued_.insert({definition.unit, found->first.data()}).second) {
            pending_.emplace_back(definition.unit, found->first);
        }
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
        unit.words = words_of(i, *unit.parser, *unit.global);
        unit.marking = std::make_unique<Marking>(
            *unit.global, *unit.report, line_.options.language, unit.parser->macro_uses(),
            known_names(line_.options.language, *unit.parser), unit.others.get(),
            unit.words.get());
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

// The whole program in memory: marked at once, then reported and copied file by file.
bool Program::analyse_whole(PendingCopies& copies, std::int64_t& unused) {
    link();
    link_macros();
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
        if (auto problem = copies.write(unit->path, unit->parser->line_buffer(), target)) {
            unit->report->failed(*problem, nullptr);
            return false;
        }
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
