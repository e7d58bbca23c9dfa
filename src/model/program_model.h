#pragma once
// What a program is, whoever reads it (the command line, the language server): its files by
// identity, each with its reading (tree and parser) or its summary; the links between them
// (definitions, macros, what each file includes); one marking from one set of starts; the
// answer to --why and the page's call tree. A program of one file is a program too.
//
// The files are read by the caller, which hands each reading to its file; the model never
// opens a file. Implemented in program_model.cpp (files, links, the marking in memory),
// summary_marking.cpp (the marking over summaries, in low memory) and call_graph.cpp (--why,
// the call tree).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/code_words.h"
#include "analysis/file_summary.h"
#include "analysis/marking.h"
#include "analysis/starts.h"
#include "analysis/why.h"
#include "lexer/language.h"
#include "model/tree_node.h"
#include "parser/parser.h"
#include "sink/report_sink.h"
#include "support/name_set.h"

namespace cullsrc {

// One file of the program.
struct ModelFile {
    std::string path;      // as the caller names it, in --why's steps and on the page
    std::string identity;  // the same file, whatever path names it
    // What the file's marking tells, and its record of calls for --why and the call tree;
    // the caller's.
    ReportSink* report = nullptr;
    // In memory: its reading. Low memory: only while it is summarised or read again.
    std::unique_ptr<Parser> parser;
    std::unique_ptr<Scope> global;
    // A file that some file includes inside a declaration: everything it defines stays.
    bool fragment = false;
    std::vector<std::size_t> includes;        // the files its #include lines name
    std::unordered_set<std::size_t> reaches;  // every file it includes, directly or not
    bool own_starts = false;  // entries, or definitions that a keep comment makes starts
    // Low memory: the file as summarised, the names its declarations give, and the
    // definitions that other files' live code uses (indexes into the summary's).
    std::optional<FileSummary> summary;
    std::vector<std::string> declared_names;
    std::vector<std::uint32_t> arriving;
    // In memory: the file's marking and what it needs, kept until the program is reported.
    std::unique_ptr<Marking> marking;
    std::unique_ptr<OtherFiles> others;
    std::unique_ptr<CodeWords> words;
};

// How the program is marked.
struct ModelRules {
    Language language = Language::subset;
    StartRules starts;
    // Names that cross files are recorded, for --why or the call tree.
    bool records_crossings = false;
    // main is called whether a file defines it or not, so that a missing main is told as
    // any name a call leaves unbound; otherwise a program without starts is told once.
    bool calls_main_always = false;
};

class ProgramModel {
public:
    explicit ProgramModel(ModelRules rules) : rules_(rules) {}

    // The file of that identity, added the first time. Returns its index.
    std::size_t add(const std::string& path, const std::string& identity);
    std::optional<std::size_t> find(const std::string& identity) const;
    // A file read anew: its reading, summary and links go, for the caller to hand it again.
    // Every marking goes too: what one file defines changes what the others reach.
    void replace(std::size_t index);
    ModelFile& file(std::size_t index) { return *files_[index]; }
    const ModelFile& file(std::size_t index) const { return *files_[index]; }
    std::size_t size() const { return files_.size(); }

    // In memory: links every file's reading and marks the program from its starts.
    void mark();
    // Low memory: keeps a file's summary (its reading in hand), then, once every file has
    // one, links and marks the program over the summaries; then each file, read again, is
    // marked from its starts and what the other files use of it.
    void summarise(std::size_t index);
    void mark_summaries();
    void mark_again(std::size_t index);

    // Whether any file defines main or has starts of its own, or the rules name starts.
    bool has_start() const;
    // --why over the program; with one file, the answer of that file.
    WhyAnswer why(std::string_view name);
    // Each live function once, below the function that reaches it first from a main.
    std::vector<TreeNode> call_tree() const;

    // The links a file's marking follows (see OtherFiles).
    bool reach(std::size_t from, Scope& scope, std::string_view name, const void* origin);
    bool defined_elsewhere(std::size_t from, std::string_view name) const;
    bool has_macro(std::size_t from, std::string_view name) const;
    void for_each_macro_name(std::size_t from, std::string_view macro,
                             const std::function<void(std::string_view)>& visit) const;
    bool named_by_macros(std::string_view name) const {
        return macro_body_names_.count(name) != 0;
    }
    bool declares(std::string_view name) const {
        return declared_names_.contains(name) || macro_names_.contains(name);
    }

private:
    struct Definition {
        std::size_t file;
        bool internal;
    };
    struct SummaryDefinition {
        std::size_t file;
        std::uint32_t index;  // in the file's summary's definitions
        bool internal;
    };
    struct MacroBody {
        std::size_t file;
        std::vector<std::string_view> names;
    };
    // A name that crossed files, for --why and the call tree.
    struct Crossing {
        Scope* from;
        const void* origin;  // what the marking followed then (see CallRecord::Namer)
        std::size_t from_file;
        std::size_t file;
        std::string_view name;
    };
    // The calls of the whole program: each file's own, and those that crossed files. Its
    // nodes are functions and the expansions of macros, which stand between the code that
    // names a macro and what its names reach.
    struct Graph {
        std::unordered_map<const Scope*, std::size_t> file_of;
        std::unordered_map<std::string_view, std::vector<const Scope*>> functions;
        std::unordered_map<std::string_view,
                           std::vector<std::pair<std::size_t, const Variable*>>> variables;
        std::unordered_map<const void*, std::vector<const void*>> callees;
        std::unordered_map<const Variable*, std::vector<const void*>> users;
        bool is_function(const void* node) const {
            return file_of.count(static_cast<const Scope*>(node)) != 0;
        }
    };
    struct QueuedHash {
        std::size_t operator()(const std::pair<std::size_t, const char*>& key) const {
            return std::hash<const char*>{}(key.second) * 31 + key.first;
        }
    };

    void unlink();
    void link_includes();
    void link();
    void link_macros();
    void link_summaries();
    void add_macro(std::size_t file, std::string_view name, std::vector<std::string_view> body);
    std::unique_ptr<CodeWords> words_of(Parser& parser, Scope& global) const;
    // How a file's marking sees the others: in memory, or over the summaries.
    std::unique_ptr<OtherFiles> links_of(std::size_t file, bool over_summaries);
    bool links(std::size_t from, std::size_t to, bool internal) const;
    bool mark_starts(Marking& marking, Scope& global, Parser& parser,
                     bool every_definition = false) const;
    Graph graph() const;
    FindPlace places(std::size_t file) const;
    std::vector<WhyAnswer::Step> keepers(std::string_view name, std::size_t file,
                                         const void* declaration) const;
    WhyAnswer why_of_program(std::string_view wanted);

    ModelRules rules_;
    std::vector<std::unique_ptr<ModelFile>> files_;
    std::unordered_map<std::string, std::size_t> by_identity_;
    // The links, rebuilt by each marking.
    std::unordered_map<std::string_view, std::vector<Definition>> definitions_;
    std::unordered_map<std::string_view, std::vector<SummaryDefinition>> summary_definitions_;
    std::unordered_map<std::string_view, std::vector<MacroBody>> macros_;
    std::unordered_set<std::string_view> macro_body_names_;
    NameSet macro_names_;     // the keys of macros_
    NameSet declared_names_;  // every name that a file declares or defines, but macros
    // The definitions handed to their files' markings: a file and the text of a name, each
    // name's text being one key of definitions_.
    std::deque<std::pair<std::size_t, std::string_view>> pending_;
    std::unordered_set<std::pair<std::size_t, const char*>, QueuedHash> queued_;
    std::vector<Crossing> crossings_;
};

// A function main starts the run; a variable of that name does not.
bool defines_main(const Scope& global);

// Each name that a file's declarations give: its functions and file-scope variables, and
// what its parser knows as declared (typedefs, enumerators, prototypes).
void for_each_declared_name(Scope& global, const Parser& parser,
                            const std::function<void(std::string_view)>& visit);

// Only everyday C knows type names, enumerators and the C library's objects.
KnownName known_names(Language language, Parser& parser);

}  // namespace cullsrc
