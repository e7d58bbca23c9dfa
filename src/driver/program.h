#pragma once
// A program of many files, as the driver runs it: the inputs it gathers and reads, the model
// of the program it hands them to, and the reports and copies. Shared by the files that
// implement the run: program_run.cpp (the files, their reading, the run in memory) and
// program_summaries.cpp (the run in low memory, over the files' summaries).

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/call_record.h"
#include "driver/pending_copies.h"
#include "driver/program_run.h"
#include "lexer/source.h"
#include "model/program_model.h"
#include "parser/parser.h"
#include "report/formats.h"
#include "report/program_report.h"
#include "support/region.h"
#include "support/text_sink.h"

namespace cullsrc::many_files {

// A file's identity, whatever path names it.
std::string identity(const std::string& path);

// Inputs this large are read in low memory: their trees would take several times their size.
constexpr std::uintmax_t large_program = std::uintmax_t{32} << 20;

// One file of the program as the driver reads it: an operand, or a header that an operand
// includes. What the program knows of it (its reading, its links) is its model's file.
struct Unit {
    explicit Unit(ModelFile& model_file) : file(model_file) {}
    ModelFile& file;
    std::unique_ptr<ReportSink> report;  // the model's file tells it
    std::string copy_place;  // where its copy goes: -o's file, or a place under --out-dir
    std::unique_ptr<Source> source;
    std::vector<std::string> include_names;  // what its #include "NAME" lines name at file scope
    // The files it includes inside a declaration, directly or not, by the paths they were
    // found at: their text is part of its declarations.
    std::vector<std::string> inside_paths;
    bool parsed = false;
    // A file that some file includes inside a declaration, whose text is part of that
    // declaration wherever it stands, and that cannot be read as a file of its own, is read
    // for its lines alone.
    bool lines_only = false;
    std::size_t fragments_seen = 0;  // the files known to be fragments when it was read
    std::optional<Failure> failure;  // why it was not parsed
    bool failure_has_lines = false;  // the lines read up to the failure go with it
    std::int64_t unused = 0;
    // The build's #define and #undef texts for it: its compile command's -D and -U, then the
    // command line's --define and --undefine.
    std::vector<std::string> configuration;
    std::optional<Failure> copy_failure;  // a low-memory run: why its copy could not be written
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

private:
    TextSink& console_;
    TextSink& errors_;
    CallRecord calls_;
};

class Program {
public:
    Program(const CommandLine& line, TextSink& console, TextSink& errors,
            const ProgramHooks* hooks);
    ~Program() {
        // The files go before the region their names came from, while it serves them.
        RegionInUse in_use(region_);
        units_.clear();
        model_.reset();
        program_report_.reset();
    }

    int run();

    // A program kept across changes of its files (an editor's folder), read into summaries:
    // read whole once, then only the files that changed; each analysis marks the program
    // over the summaries and reads again only the files it reports on, each to the report
    // and copy the hooks give. Each returns false when the program cannot be read whole: a
    // file fails, or a change makes a file include other files (then read it anew).
    bool gather_inputs();
    bool read_kept();
    bool read_changed(std::span<const std::size_t> changed);
    bool analyse_kept(std::span<const std::size_t> wanted);
    void use_hooks(const ProgramHooks* hooks) { hooks_ = hooks; }
    std::size_t file_count() const { return units_.size(); }
    const std::string& path_of(std::size_t index) const { return units_[index]->file.path; }
    const std::string& identity_of(std::size_t index) const {
        return units_[index]->file.identity;
    }
    std::vector<std::string> operand_identities() const {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < operand_units_; ++i) result.push_back(units_[i]->file.identity);
        return result;
    }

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

private:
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
    void report_file(Unit& unit);
    void tell_no_start();
    // A low-memory run (a large program, or --low-memory): each file is summarised and
    // dropped as it is read, the program is marked over the summaries, and each file is
    // read again to be reported and cut.
    void summarise_file(std::size_t index);
    void cut_file(std::size_t index, PendingCopies& copies);
    void write_copy(std::size_t index, PendingCopies& copies);
    std::uintmax_t operand_bytes() const;
    bool analyse_whole(PendingCopies& copies, std::int64_t& unused);
    bool analyse_summaries(PendingCopies& copies, std::int64_t& unused);
    void tell_why();
    void refuse(const std::string& message);
    std::unique_ptr<ReportSink> make_report(const std::string& path);
    std::vector<std::string> identities() const {
        std::vector<std::string> result;
        for (const auto& unit : units_) result.push_back(unit->file.identity);
        return result;
    }

    const CommandLine& line_;
    TextSink& console_;
    TextSink& errors_;
    const ProgramHooks* hooks_;
    const ReportFormat* format_ = nullptr;
    // Declared before the files, whose lines and names may come from it. It serves them only
    // while the program works (see RegionInUse in each entry), so that a program may outlive
    // the call that made it.
    Region region_;
    std::size_t jobs_;
    bool why_;
    bool call_tree_wanted_ = false;
    bool low_memory_ = false;
    // One SARIF log or one HTML page for all the files, or each file's own report.
    std::unique_ptr<ProgramReport> program_report_;
    std::unique_ptr<ProgramModel> model_;
    std::vector<std::unique_ptr<Unit>> units_;  // as the model's files, index for index
    std::size_t operand_units_ = 0;  // the first units: the operands, before any header
    std::unordered_set<std::string> fragment_identities_;
    std::vector<std::string> input_directories_;
};

}  // namespace cullsrc::many_files
