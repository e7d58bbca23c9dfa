#include "driver/program.h"

#include <filesystem>
#include <new>

#include "analysis/unused.h"
#include "driver/file_failure.h"
#include "driver/pipeline.h"

// A large program in low memory: each file is summarised and dropped as it is read, the
// program is marked over the summaries, and each file is read again to be reported and cut.
namespace cullsrc::many_files {

namespace fs = std::filesystem;

std::uintmax_t Program::operand_bytes() const {
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < operand_units_; ++i) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(units_[i]->path, error);
        if (!error) total += size;
    }
    return total;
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
            // Every word: which name another file's macro no file read so far tells.
            std::unique_ptr<CodeWords> words = code_words(parser, *unit.global, nullptr);
            unit.summary = summarise(*unit.global, line_.options.language, parser.macro_uses(),
                                     words.get(), [&](Marking& marking) {
                                         unit.own_starts =
                                             mark_starts(marking, *unit.global, parser);
                                     });
            for_each_declared_name(*unit.global, parser, [&](std::string_view name) {
                unit.declared_names.emplace_back(name);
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

// Every file's definitions and macros by name, from the summaries.
void Program::link_summaries() {
    link_includes();
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const FileSummary& summary = *units_[i]->summary;
        for (std::uint32_t d = 0; d < summary.definitions.size(); ++d) {
            const FileSummary::Definition& definition = summary.definitions[d];
            summary_definitions_[summary.names[definition.name]].push_back(
                SummaryDefinition{i, d, definition.internal});
        }
        for (const FileSummary::Macro& macro : summary.macros) {
            std::vector<std::string_view> body;
            body.reserve(macro.body.size());
            for (std::uint32_t name : macro.body) body.emplace_back(summary.names[name]);
            add_macro(i, summary.names[macro.name], std::move(body));
        }
        for (const std::string& name : units_[i]->declared_names) declared_names_.insert(name);
        units_[i]->declared_names.clear();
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
// file, the names it hands to other files, and the other files' macros it expands, whose
// names it then uses as a marking of the file does (Marking::use_macro_name). What reaches
// each file from the others is kept for its second reading, in the order found.
void Program::mark_summaries() {
    std::vector<std::vector<char>> live(units_.size());
    std::vector<std::vector<char>> arrived(units_.size());
    // Per file, by name: its definition (an index) and the node of its macro's expansion.
    std::vector<std::unordered_map<std::string_view, std::uint32_t>> defined(units_.size());
    std::vector<std::unordered_map<std::string_view, std::uint32_t>> own_macros(units_.size());
    std::vector<std::pair<std::size_t, std::uint32_t>> work;
    // Other files' macros to expand in a file, each once.
    std::vector<std::pair<std::size_t, std::string_view>> foreign;
    std::unordered_set<std::string> expanded;
    // Every file's macro names by the hash of the name, as the words are kept.
    std::unordered_map<std::uint64_t, std::vector<std::string_view>> macro_hashes;
    for (const auto& [name, bodies] : macros_) macro_hashes[word_hash(name)].push_back(name);
    auto run = [&](std::size_t unit, std::uint32_t node) {
        if (live[unit][node] != 0) return;
        live[unit][node] = 1;
        work.emplace_back(unit, node);
    };
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const FileSummary& summary = *units_[i]->summary;
        live[i].assign(summary.next.size(), 0);
        arrived[i].assign(summary.definitions.size(), 0);
        for (std::uint32_t d = 0; d < summary.definitions.size(); ++d) {
            defined[i].emplace(summary.names[summary.definitions[d].name], d);
        }
        for (const FileSummary::Macro& macro : summary.macros) {
            own_macros[i].emplace(summary.names[macro.name], macro.node);
        }
        run(i, FileSummary::start);
        // Everything a file included inside a declaration defines stays.
        if (units_[i]->fragment) {
            units_[i]->own_starts = units_[i]->own_starts || !units_[i]->summary->definitions.empty();
            for (const FileSummary::Definition& definition : units_[i]->summary->definitions) {
                run(i, definition.node);
            }
        }
    }
    auto invoke = [&](std::size_t unit, std::string_view name) {
        auto own = own_macros[unit].find(name);
        if (own != own_macros[unit].end()) run(unit, own->second);
        if (has_macro(unit, name) && expanded.insert(std::to_string(unit) + ":" + std::string(name)).second) {
            foreign.emplace_back(unit, name);
        }
    };
    auto cross = [&](std::size_t unit, std::string_view name) {
        invoke(unit, name);
        auto found = summary_definitions_.find(name);
        if (found == summary_definitions_.end()) return;
        for (const SummaryDefinition& definition : found->second) {
            if (!links(unit, definition.unit, definition.internal) ||
                arrived[definition.unit][definition.index] != 0) {
                continue;
            }
            arrived[definition.unit][definition.index] = 1;
            units_[definition.unit]->arriving.push_back(definition.index);
            run(definition.unit, units_[definition.unit]->summary->definitions[definition.index].node);
        }
    };
    auto use_macro_name = [&](std::size_t unit, std::string_view name) {
        const FileSummary& summary = *units_[unit]->summary;
        invoke(unit, name);
        auto found = defined[unit].find(name);
        if (found != defined[unit].end()) run(unit, summary.definitions[found->second].node);
        if (found == defined[unit].end() || summary.definitions[found->second].crosses) {
            cross(unit, name);
        }
    };
    while (!work.empty() || !foreign.empty()) {
        if (work.empty()) {
            auto [unit, name] = foreign.back();
            foreign.pop_back();
            for_each_macro_name(unit, name, [&, unit = unit](std::string_view used) {
                use_macro_name(unit, used);
            });
            continue;
        }
        auto [unit, node] = work.back();
        work.pop_back();
        const FileSummary& summary = *units_[unit]->summary;
        for (std::uint32_t next : summary.next[node]) run(unit, next);
        for (std::uint32_t name : summary.crossings[node]) cross(unit, summary.names[name]);
        for (std::uint64_t word : summary.words[node]) {
            auto found = macro_hashes.find(word);
            if (found == macro_hashes.end()) continue;
            for (std::string_view name : found->second) invoke(unit, name);
        }
    }
}

// How a file's second reading sees the others: their definitions, from the summaries.
class SummaryLinks : public OtherFiles {
public:
    SummaryLinks(const Program& program, std::size_t unit) : program_(program), unit_(unit) {}
    bool reach(Scope&, std::string_view name, const void*) override;
    bool has_macro(std::string_view name) override { return program_.has_macro(unit_, name); }
    void for_each_macro_name(std::string_view macro,
                             const std::function<void(std::string_view)>& visit) override {
        program_.for_each_macro_name(unit_, macro, visit);
    }
    bool named_by_macros(std::string_view name) override { return program_.named_by_macros(name); }
    bool declares(std::string_view name) override { return program_.declares(name); }

private:
    const Program& program_;
    std::size_t unit_;
};

// Reads one file again, marks it from its starts and what the other files use of it, reports
// it and writes its copy; then drops it. A file included inside a declaration is read for
// its lines alone, and loses nothing.
void Program::cut_file(std::size_t index, PendingCopies& copies) {
    Unit& unit = *units_[index];
    Region region;
    RegionInUse in_use(region);
    unit.parsed = false;
    // A fragment loses nothing: its lines are all its copy needs.
    unit.lines_only = unit.lines_only || unit.fragment;
    parse(index);
    if (unit.parsed) {
        try {
            if (unit.fragment) {
                pass_fragment(index);
            } else {
                mark_and_report(index);
            }
            write_copy(index, copies);
        } catch (const std::bad_alloc&) {
            unit.copy_failure = plain_failure("out of memory");
        }
    }
    unit.failure_has_lines = false;
    unit.global.reset();
    unit.parser.reset();
}

// Marks a file read again from its starts and what the other files use of it, and reports
// and cuts what stays unused.
void Program::mark_and_report(std::size_t index) {
    Unit& unit = *units_[index];
    Parser& parser = *unit.parser;
    Scope& global = *unit.global;
    global.executed = true;
    std::unique_ptr<OtherFiles> others;
    if (units_.size() > 1) others = std::make_unique<SummaryLinks>(*this, index);
    std::unique_ptr<CodeWords> words = words_of(index, parser, global);
    Marking marking(global, *unit.report, line_.options.language, parser.macro_uses(),
                    known_names(line_.options.language, parser), others.get(), words.get());
    mark_starts(marking, global, parser);
    marking.mark_file_scope_uses();
    const FileSummary& summary = *unit.summary;
    for (std::uint32_t d : unit.arriving) {
        marking.mark_definitions(summary.names[summary.definitions[d].name]);
    }
    StringList& lines = parser.line_buffer().lines();
    unit.report->source_bytes(source_bytes(parser.line_buffer()));
    unit.report->analysed(global, lines);
    unit.unused = report_unused(global, lines, *unit.report, line_.options.fill, cut_rules(parser));
}

// A file included inside a declaration, read again for its lines: it loses nothing.
void Program::pass_fragment(std::size_t index) {
    Unit& unit = *units_[index];
    LineBuffer& lines = unit.parser->line_buffer();
    unit.report->source_bytes(source_bytes(lines));
    unit.report->analysed(*unit.global, lines.lines());
    unit.report->reported();
}

// The copy of a file read again, where -o or --out-dir put it.
void Program::write_copy(std::size_t index, PendingCopies& copies) {
    Unit& unit = *units_[index];
    if (!unit.copy_place.empty()) {
        unit.copy_failure = copies.write(unit.path, unit.parser->line_buffer(), unit.copy_place);
    }
}

bool SummaryLinks::reach(Scope&, std::string_view name, const void*) {
    return program_.defined_elsewhere(unit_, name);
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

}  // namespace cullsrc::many_files
