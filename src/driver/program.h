#pragma once
// A program of many files, as the driver runs it: its files and the run over them. Shared by
// the files that implement the run: program_run.cpp (the files, their reading, the marking of
// the whole program in memory, the run), program_summaries.cpp (the run in low memory, over
// the files' summaries) and program_why.cpp (the call graph: --why and the page's call tree).

#include <filesystem>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/call_record.h"
#include "analysis/code_words.h"
#include "analysis/file_summary.h"
#include "analysis/marking.h"
#include "analysis/why.h"
#include "driver/pending_copies.h"
#include "driver/program_run.h"
#include "lexer/source.h"
#include "parser/parser.h"
#include "report/formats.h"
#include "report/html_report.h"
#include "report/program_report.h"
#include "report/sarif_report.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc::many_files {

// A file's identity, whatever path names it.
std::string identity(const std::string& path);

// Inputs this large are read in low memory: their trees would take several times their size.
constexpr std::uintmax_t large_program = std::uintmax_t{32} << 20;

// One file of the program: an operand, or a header that an operand includes.
struct Unit {
    std::string path;          // as given, or as found under a directory or by #include
    std::string identity;
    std::string copy_place;    // where its copy goes: -o's file, or a place under --out-dir
    std::unique_ptr<ReportSink> report;
    std::unique_ptr<Source> source;
    std::unique_ptr<Parser> parser;
    std::unique_ptr<Scope> global;
    std::unique_ptr<Marking> marking;
    std::unique_ptr<OtherFiles> others;
    std::unique_ptr<CodeWords> words;  // the words of its code that name macros
    std::vector<std::string> include_names;  // what its #include "NAME" lines name at file scope
    // The files it includes inside a declaration, directly or not, by the paths they were
    // found at: their text is part of its declarations.
    std::vector<std::string> inside_paths;
    std::vector<std::size_t> includes;
    std::unordered_set<std::size_t> reaches;  // every file it includes, directly or not
    bool parsed = false;
    // A file that some file includes inside a declaration: its text is part of that
    // declaration wherever it stands, so nothing in it is reported or cut, and everything it
    // defines stays with all it reaches. One that cannot be read as a file of its own is
    // read for its lines alone.
    bool fragment = false;
    bool lines_only = false;  // read for its lines alone
    std::size_t fragments_seen = 0;  // the files known to be fragments when it was read
    std::optional<Failure> failure;  // why it was not parsed
    bool failure_has_lines = false;  // the lines read up to the failure go with it
    std::int64_t unused = 0;
    bool own_starts = false;  // entries, or definitions that a keep comment makes starts
    // The build's #define and #undef texts for it: its compile command's -D and -U, then the
    // command line's --define and --undefine.
    std::vector<std::string> configuration;
    // A low-memory run: the file as summarised, the definitions that other files' live code
    // uses (indexes into the summary's), and why its copy could not be written.
    std::optional<FileSummary> summary;
    std::vector<std::uint32_t> arriving;
    std::optional<Failure> copy_failure;
    // A low-memory run: the names its declarations give (see Parser::for_each_declared_name).
    std::vector<std::string> declared_names;
};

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
const Scope* function_of(const Scope* scope);

// A function main starts the run; a variable of that name does not, as in one file.
bool defines_main(const Scope& global);

// As in one file: only everyday C knows type names, enumerators and the C library's objects.
KnownName known_names(Language language, Parser& parser);

// Each name that a file's declarations give: its functions and file-scope variables, and
// what its parser knows as declared (typedefs, enumerators, prototypes).
void for_each_declared_name(Scope& global, const Parser& parser,
                            const std::function<void(std::string_view)>& visit);

class Program;

// How one file's marking sees the others.
class FileLinks : public OtherFiles {
public:
    FileLinks(Program& program, std::size_t unit) : program_(program), unit_(unit) {}
    bool reach(Scope& from, std::string_view name, const void* origin) override;
    bool has_macro(std::string_view name) override;
    void for_each_macro_name(std::string_view macro,
                             const std::function<void(std::string_view)>& visit) override;
    bool named_by_macros(std::string_view name) override;
    bool declares(std::string_view name) override;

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
        if (format_ != nullptr) program_report_ = make_program_report(*format_, console_, errors_);
        call_tree_wanted_ = !why_ && program_report_ && program_report_->shows_call_tree();
    }
    ~Program() {
        // The files go before the region their names came from.
        units_.clear();
    }

    int run();
    bool reach(std::size_t from, Scope& scope, std::string_view name, const void* origin);
    // The file that `#include "name"` in the file at `from` names: relative to that file,
    // then to each input directory. Safe from any thread once the inputs are gathered.
    std::optional<std::string> find_header(const std::string& from, std::string_view name) const;
    std::vector<std::filesystem::path> header_candidates(const std::string& from,
                                                         std::string_view name) const;
    bool only_header(const std::string& from, std::string_view name, const std::string& found) const;
    // The same with its text (a caller's, if it gave one).
    std::optional<IncludedFile> included_file(const std::string& from, std::string_view name) const;
    // Whether that file is one that some file includes inside a declaration, so that where
    // it stands at file scope its text is read in place too.
    bool read_in_place(const std::string& from, std::string_view name) const;
    // Whether another file defines `name` for file `from`, from the summaries.
    bool defined_elsewhere(std::size_t from, std::string_view name) const;
    // The macros of the files other than `from` (every file's macro may be in force in any
    // file: an #include that is not followed is no proof that it is not): whether one of
    // that name exists, and the names its bodies use.
    bool has_macro(std::size_t from, std::string_view name) const;
    void for_each_macro_name(std::size_t from, std::string_view macro,
                             const std::function<void(std::string_view)>& visit) const;
    // Whether any file's macro body names it.
    bool named_by_macros(std::string_view name) const {
        return macro_body_names_.count(name) != 0;
    }
    // Whether any file defines a macro of that name.
    bool is_macro(std::string_view name) const { return macro_names_.contains(name); }
    // Whether any file declares or defines it, a macro included.
    bool declares(std::string_view name) const {
        return declared_names_.contains(name) || macro_names_.contains(name);
    }

private:
    struct Definition {
        std::size_t unit;
        bool internal;
    };

    std::optional<std::string> gather();
    std::optional<std::string> add_operand(const std::string& operand);
    std::optional<std::string> add_compile_commands();
    std::size_t add_unit(const std::string& path);
    void find_includes(std::size_t index);
    void read_all();
    std::vector<std::size_t> find_fragments();
    void read_again(const std::vector<std::size_t>& indexes);
    void read_fragment(std::size_t index);
    std::optional<std::string> place_copies();
    std::optional<Failure> check_copy_places() const;
    void parse(std::size_t index);
    void read_unit(Unit& unit);
    std::optional<std::string_view> text_of(const Unit& unit) const;
    void hand_copy(Unit& unit) const;
    void parse_wave(std::size_t first, std::size_t end);
    void in_parallel(std::size_t first, std::size_t end,
                     const std::function<void(std::size_t)>& work);
    bool extended_reads(const Failure& failure, const ReportSink& report,
                        const std::string& path) const;
    void link();
    // Every file's macros by name, from the parsers or the summaries.
    void link_macros();
    void add_macro(std::size_t unit, std::string_view name, std::vector<std::string_view> body);
    std::unique_ptr<CodeWords> words_of(std::size_t unit, Parser& parser, Scope& global) const;
    void mark();
    bool mark_starts(Marking& marking, Scope& global, Parser& parser,
                     bool every_definition = false) const;
    bool has_start() const;
    void tell_no_start();
    void link_includes();
    // A low-memory run (a large program, or --low-memory): each file is summarised and
    // dropped as it is read, the program is marked over the summaries, and each file is
    // read again to be reported and cut.
    void summarise_file(std::size_t index);
    void link_summaries();
    void mark_summaries();
    void cut_file(std::size_t index, PendingCopies& copies);
    void mark_and_report(std::size_t index);
    void pass_fragment(std::size_t index);
    void write_copy(std::size_t index, PendingCopies& copies);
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
    // One SARIF log or one HTML page for all the files, or each file's own report.
    std::unique_ptr<ProgramReport> program_report_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::size_t operand_units_ = 0;  // the first units: the operands, before any header
    std::unordered_map<std::string, std::size_t> by_identity_;
    std::unordered_set<std::string> fragment_identities_;
    std::vector<std::string> input_directories_;
    std::unordered_map<std::string_view, std::vector<Definition>> definitions_;
    struct MacroBody {
        std::size_t unit;
        std::vector<std::string_view> names;
    };
    std::unordered_map<std::string_view, std::vector<MacroBody>> macros_;
    std::unordered_set<std::string_view> macro_body_names_;
    NameSet macro_names_;  // the keys of macros_
    NameSet declared_names_;  // every name that a file declares or defines, but macros
    std::deque<std::pair<std::size_t, std::string_view>> pending_;
    // The definitions handed to their files' markings: a file and the text of a name, each
    // name's text being one key of definitions_.
    struct QueuedHash {
        std::size_t operator()(const std::pair<std::size_t, const char*>& key) const {
            return std::hash<const char*>{}(key.second) * 31 + key.first;
        }
    };
    std::unordered_set<std::pair<std::size_t, const char*>, QueuedHash> queued_;
    // --why over several files: each file's record of its own calls, and the names that
    // crossed files.
    struct Crossing {
        Scope* from;
        const void* origin;  // what the marking followed then (see CallRecord::Namer)
        std::size_t from_unit;
        std::size_t unit;
        std::string_view name;
    };
    bool why_;
    bool call_tree_wanted_ = false;
    bool low_memory_ = false;
    struct SummaryDefinition {
        std::size_t unit;
        std::uint32_t index;  // in the unit's summary's definitions
        bool internal;
    };
    std::unordered_map<std::string_view, std::vector<SummaryDefinition>> summary_definitions_;
    std::vector<Crossing> crossings_;
    // The calls of the whole program: each file's own, and those that crossed files.
    // Its nodes are functions and the expansions of macros, which stand between the code that
    // names a macro and what its names reach.
    struct Graph {
        std::unordered_map<const Scope*, std::size_t> unit_of;
        std::unordered_map<std::string_view, std::vector<const Scope*>> functions;
        std::unordered_map<std::string_view,
                           std::vector<std::pair<std::size_t, const Variable*>>> variables;
        std::unordered_map<const void*, std::vector<const void*>> callees;
        std::unordered_map<const Variable*, std::vector<const void*>> users;
        bool is_function(const void* node) const {
            return unit_of.count(static_cast<const Scope*>(node)) != 0;
        }
    };
    Graph graph() const;
    // What keeps `name`, defined in `unit`, when no call from a main does (see
    // WhyAnswer::keepers), with places in files.
    std::vector<WhyAnswer::Step> keepers(std::string_view name, std::size_t unit,
                                         const void* declaration) const;
    FindPlace places(std::size_t unit) const;
    void explain_why();
    void tell_why(const WhyAnswer& answer, std::string_view name);
    std::vector<TreeNode> call_tree() const;
};

}  // namespace cullsrc::many_files
