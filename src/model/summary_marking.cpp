#include <string>

#include "analysis/parsed_file.h"
#include "model/program_model.h"

// A large program in low memory: each file is summarised and dropped as it is read, the
// program is marked over the summaries, and each file is read again to be marked from its
// starts and what the other files use of it.
namespace cullsrc {

// Keeps the summary of a file whose reading is in hand; the caller then drops the reading.
void ProgramModel::summarise(std::size_t index) {
    ModelFile& file = *files_[index];
    Parser& parser = *file.parser;
    // Every word: which name another file's macro no file read so far tells.
    std::unique_ptr<CodeWords> words = code_words(parser, *file.global, nullptr);
    file.summary = cullsrc::summarise(*file.global, rules_.language, parser.macro_uses(),
                                      words.get(), [&](Marking& marking) {
                                          file.own_starts =
                                              mark_starts(marking, *file.global, parser);
                                      });
    file.declared_names.clear();
    for_each_declared_name(*file.global, parser,
                           [&](std::string_view name) { file.declared_names.emplace_back(name); });
}

// Every file's definitions and macros by name, from the summaries.
void ProgramModel::link_summaries() {
    link_includes();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const FileSummary& summary = *files_[i]->summary;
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
        for (const std::string& name : files_[i]->declared_names) declared_names_.insert(name);
    }
}

bool ProgramModel::defined_elsewhere(std::size_t from, std::string_view name) const {
    auto found = summary_definitions_.find(name);
    if (found == summary_definitions_.end()) return false;
    for (const SummaryDefinition& definition : found->second) {
        if (links(from, definition.file, definition.internal)) return true;
    }
    return false;
}

// The program's run over the summaries: from every file's starts, each node's links in its
// file, the names it hands to other files, and the other files' macros it expands, whose
// names it then uses as a marking of the file does (Marking::use_macro_name). What reaches
// each file from the others is kept for its second reading, in the order found.
void ProgramModel::mark_summaries() {
    unlink();
    link_summaries();
    for (auto& file : files_) file->arriving.clear();
    std::vector<std::vector<char>> live(files_.size());
    std::vector<std::vector<char>> arrived(files_.size());
    // Per file, by name: its definition (an index) and the node of its macro's expansion.
    std::vector<std::unordered_map<std::string_view, std::uint32_t>> defined(files_.size());
    std::vector<std::unordered_map<std::string_view, std::uint32_t>> own_macros(files_.size());
    std::vector<std::pair<std::size_t, std::uint32_t>> work;
    // Other files' macros to expand in a file, each once.
    std::vector<std::pair<std::size_t, std::string_view>> foreign;
    std::unordered_set<std::string> expanded;
    // Every file's macro names by the hash of the name, as the words are kept.
    std::unordered_map<std::uint64_t, std::vector<std::string_view>> macro_hashes;
    for (const auto& [name, bodies] : macros_) macro_hashes[word_hash(name)].push_back(name);
    auto run = [&](std::size_t file, std::uint32_t node) {
        if (live[file][node] != 0) return;
        live[file][node] = 1;
        work.emplace_back(file, node);
    };
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const FileSummary& summary = *files_[i]->summary;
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
        if (files_[i]->fragment) {
            files_[i]->own_starts = files_[i]->own_starts || !files_[i]->summary->definitions.empty();
            for (const FileSummary::Definition& definition : files_[i]->summary->definitions) {
                run(i, definition.node);
            }
        }
    }
    auto invoke = [&](std::size_t file, std::string_view name) {
        auto own = own_macros[file].find(name);
        if (own != own_macros[file].end()) run(file, own->second);
        if (has_macro(file, name) && expanded.insert(std::to_string(file) + ":" + std::string(name)).second) {
            foreign.emplace_back(file, name);
        }
    };
    auto cross = [&](std::size_t file, std::string_view name) {
        invoke(file, name);
        auto found = summary_definitions_.find(name);
        if (found == summary_definitions_.end()) return;
        for (const SummaryDefinition& definition : found->second) {
            if (!links(file, definition.file, definition.internal) ||
                arrived[definition.file][definition.index] != 0) {
                continue;
            }
            arrived[definition.file][definition.index] = 1;
            files_[definition.file]->arriving.push_back(definition.index);
            run(definition.file, files_[definition.file]->summary->definitions[definition.index].node);
        }
    };
    auto use_macro_name = [&](std::size_t file, std::string_view name) {
        const FileSummary& summary = *files_[file]->summary;
        invoke(file, name);
        auto found = defined[file].find(name);
        if (found != defined[file].end()) run(file, summary.definitions[found->second].node);
        if (found == defined[file].end() || summary.definitions[found->second].crosses) {
            cross(file, name);
        }
    };
    while (!work.empty() || !foreign.empty()) {
        if (work.empty()) {
            auto [file, name] = foreign.back();
            foreign.pop_back();
            for_each_macro_name(file, name, [&, file = file](std::string_view used) {
                use_macro_name(file, used);
            });
            continue;
        }
        auto [file, node] = work.back();
        work.pop_back();
        const FileSummary& summary = *files_[file]->summary;
        for (std::uint32_t next : summary.next[node]) run(file, next);
        for (std::uint32_t name : summary.crossings[node]) cross(file, summary.names[name]);
        for (std::uint64_t word : summary.words[node]) {
            auto found = macro_hashes.find(word);
            if (found == macro_hashes.end()) continue;
            for (std::string_view name : found->second) invoke(file, name);
        }
    }
}

// A file read again after the program was marked over the summaries: marked from its starts
// and what the other files use of it.
void ProgramModel::mark_again(std::size_t index) {
    ModelFile& file = *files_[index];
    Parser& parser = *file.parser;
    Scope& global = *file.global;
    global.executed = true;
    std::unique_ptr<OtherFiles> others;
    if (files_.size() > 1) others = links_of(index, true);
    std::unique_ptr<CodeWords> words = words_of(parser, global);
    Marking marking(global, *file.report, rules_.language, parser.macro_uses(),
                    known_names(rules_.language, parser), others.get(), words.get());
    mark_starts(marking, global, parser);
    marking.mark_file_scope_uses();
    const FileSummary& summary = *file.summary;
    for (std::uint32_t d : file.arriving) {
        marking.mark_definitions(summary.names[summary.definitions[d].name]);
    }
}

}  // namespace cullsrc
