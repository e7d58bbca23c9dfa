#include "model/program_model.h"

#include "analysis/parsed_file.h"

namespace cullsrc {

namespace {

// How one file's marking sees the others: in memory, their trees; read again after the
// program was marked over the summaries, their definitions from the summaries.
class FileLinks : public OtherFiles {
public:
    FileLinks(ProgramModel& model, std::size_t file, bool over_summaries)
        : model_(model), file_(file), over_summaries_(over_summaries) {}
    bool reach(Scope& from, std::string_view name, const void* origin) override {
        if (over_summaries_) return model_.defined_elsewhere(file_, name);
        return model_.reach(file_, from, name, origin);
    }
    bool has_macro(std::string_view name) override { return model_.has_macro(file_, name); }
    void for_each_macro_name(std::string_view macro,
                             const std::function<void(std::string_view)>& visit) override {
        model_.for_each_macro_name(file_, macro, visit);
    }
    bool named_by_macros(std::string_view name) override { return model_.named_by_macros(name); }
    bool declares(std::string_view name) override { return model_.declares(name); }

private:
    ProgramModel& model_;
    std::size_t file_;
    bool over_summaries_;
};

}  // namespace

std::unique_ptr<OtherFiles> ProgramModel::links_of(std::size_t file, bool over_summaries) {
    return std::make_unique<FileLinks>(*this, file, over_summaries);
}

std::size_t ProgramModel::add(const std::string& path, const std::string& identity) {
    auto found = by_identity_.find(identity);
    if (found != by_identity_.end()) return found->second;
    auto file = std::make_unique<ModelFile>();
    file->path = path;
    file->identity = identity;
    files_.push_back(std::move(file));
    by_identity_.emplace(identity, files_.size() - 1);
    return files_.size() - 1;
}

std::optional<std::size_t> ProgramModel::find(const std::string& identity) const {
    auto found = by_identity_.find(identity);
    if (found == by_identity_.end()) return std::nullopt;
    return found->second;
}

void ProgramModel::replace(std::size_t index) {
    unlink();
    for (auto& file : files_) {
        file->marking.reset();
        file->others.reset();
        file->words.reset();
        file->arriving.clear();
    }
    ModelFile& file = *files_[index];
    file.global.reset();
    file.parser.reset();
    file.summary.reset();
    file.declared_names.clear();
    file.includes.clear();
    file.own_starts = false;
}

// The links go before a new marking: they hold views of the names of the files' readings.
void ProgramModel::unlink() {
    definitions_.clear();
    summary_definitions_.clear();
    macros_.clear();
    macro_body_names_.clear();
    macro_names_ = NameSet();
    declared_names_ = NameSet();
    pending_.clear();
    queued_.clear();
    crossings_.clear();
    for (auto& file : files_) file->reaches.clear();
}

// What each file includes, directly or not.
void ProgramModel::link_includes() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        ModelFile& file = *files_[i];
        std::vector<std::size_t> walk = file.includes;
        while (!walk.empty()) {
            std::size_t next = walk.back();
            walk.pop_back();
            if (next == i || !file.reaches.insert(next).second) continue;
            for (std::size_t further : files_[next]->includes) walk.push_back(further);
        }
    }
}

// Every file's definitions by name.
void ProgramModel::link() {
    link_includes();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        ModelFile& file = *files_[i];
        file.global->children.for_each([&](Scope* function) {
            if (function->name.length() == 0) return;
            definitions_[function->name.view()].push_back(Definition{i, function->internal});
        });
        file.global->variables.for_each([&](Variable* variable) {
            definitions_[variable->name.view()].push_back(Definition{i, variable->internal});
        });
        for_each_declared_name(*file.global, *file.parser,
                               [&](std::string_view name) { declared_names_.insert(name); });
    }
}

void for_each_declared_name(Scope& global, const Parser& parser,
                            const std::function<void(std::string_view)>& visit) {
    global.children.for_each([&](Scope* function) {
        if (function->name.length() != 0) visit(function->name.view());
    });
    global.variables.for_each([&](Variable* variable) { visit(variable->name.view()); });
    parser.for_each_declared_name(visit);
}

void ProgramModel::add_macro(std::size_t file, std::string_view name,
                             std::vector<std::string_view> body) {
    for (std::string_view used : body) macro_body_names_.insert(used);
    macro_names_.insert(name);
    macros_[name].push_back(MacroBody{file, std::move(body)});
}

// In memory: from each file's parser.
void ProgramModel::link_macros() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const MacroUses* macros = files_[i]->parser->macro_uses();
        if (macros == nullptr) continue;
        macros->for_each_macro([&](const std::string& name, const std::vector<MacroName>& body) {
            std::vector<std::string_view> names;
            names.reserve(body.size());
            for (const MacroName& used : body) names.emplace_back(used.name);
            add_macro(i, name, std::move(names));
        });
    }
}

bool ProgramModel::has_macro(std::size_t from, std::string_view name) const {
    auto found = macros_.find(name);
    if (found == macros_.end()) return false;
    for (const MacroBody& body : found->second) {
        if (body.file != from) return true;
    }
    return false;
}

void ProgramModel::for_each_macro_name(std::size_t from, std::string_view macro,
                                       const std::function<void(std::string_view)>& visit) const {
    auto found = macros_.find(macro);
    if (found == macros_.end()) return;
    for (const MacroBody& body : found->second) {
        if (body.file == from) continue;
        for (std::string_view name : body.names) visit(name);
    }
}

// The words of a file's code that name a macro of any file (of its own, when it is alone);
// none without macros.
std::unique_ptr<CodeWords> ProgramModel::words_of(Parser& parser, Scope& global) const {
    if (files_.size() == 1) {
        const MacroUses* macros = parser.macro_uses();
        if (macros == nullptr || !macros->has_macros()) return nullptr;
        return code_words(parser, global, &macros->macro_names());
    }
    if (macros_.empty()) return nullptr;
    return code_words(parser, global, &macro_names_);
}

// Whether a name that file `from` hands over binds a definition of file `to`: an external
// one always, a static one only between a file and the headers it includes.
bool ProgramModel::links(std::size_t from, std::size_t to, bool internal) const {
    if (from == to) return false;
    return !internal || files_[from]->reaches.count(to) != 0 ||
           files_[to]->reaches.count(from) != 0;
}

// A name that file `from` leaves unbound, or binds to something external, binds every
// external definition of it in the other files, and the static ones of the files that
// `from` includes or that include it (a header's static inline function).
bool ProgramModel::reach(std::size_t from, Scope& scope, std::string_view name,
                         const void* origin) {
    auto found = definitions_.find(name);
    if (found == definitions_.end()) return false;
    bool any = false;
    for (const Definition& definition : found->second) {
        if (!links(from, definition.file, definition.internal)) continue;
        any = true;
        if (rules_.records_crossings) {
            crossings_.push_back(Crossing{&scope, origin, from, definition.file, found->first});
        }
        // The map's own key stands for the name: one text per name, whichever file names it.
        if (queued_.insert({definition.file, found->first.data()}).second) {
            pending_.emplace_back(definition.file, found->first);
        }
    }
    return any;
}

bool defines_main(const Scope& global) {
    bool found = false;
    const_cast<Scope&>(global).children.for_each(
        [&](Scope* function) { found = found || function->name.view() == "main"; });
    return found;
}

// The calls that start one file's run: its main (in a program, only where it defines one),
// then the starts every run shares. Returns whether the file has starts of its own besides
// main.
bool ProgramModel::mark_starts(Marking& marking, Scope& global, Parser& parser,
                               bool every_definition) const {
    if (rules_.calls_main_always || defines_main(global)) {
        marking.resolve_function(global, String("main"));
    }
    return mark_other_starts(marking, global, &parser.line_buffer().lines(), parser.entry_names(),
                             rules_.starts, every_definition);
}

bool ProgramModel::has_start() const {
    if (rules_.starts.library || !rules_.starts.roots.empty()) return true;
    for (const auto& file : files_) {
        if (file->own_starts) return true;
        if (file->summary ? file->summary->defines_main : defines_main(*file->global)) return true;
    }
    return false;
}

KnownName known_names(Language language, Parser& parser) {
    if (language != Language::everyday) return {};
    return [&parser](std::string_view name) { return parser.is_known_name(name); };
}

void ProgramModel::mark() {
    unlink();
    // A file alone hands nothing to another.
    bool several = files_.size() > 1;
    if (several) {
        link();
        link_macros();
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        ModelFile& file = *files_[i];
        file.global->executed = true;
        file.others = several ? links_of(i, false) : nullptr;
        file.words = words_of(*file.parser, *file.global);
        file.marking = std::make_unique<Marking>(
            *file.global, *file.report, rules_.language, file.parser->macro_uses(),
            known_names(rules_.language, *file.parser), file.others.get(), file.words.get());
    }
    for (const auto& file : files_) {
        file->own_starts =
            mark_starts(*file->marking, *file->global, *file->parser, file->fragment);
    }
    for (const auto& file : files_) file->marking->mark_file_scope_uses();
    while (!pending_.empty()) {
        auto [index, name] = pending_.front();
        pending_.pop_front();
        files_[index]->marking->mark_definitions(name);
    }
}

}  // namespace cullsrc
