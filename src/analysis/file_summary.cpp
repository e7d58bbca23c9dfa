#include "analysis/file_summary.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "analysis/marking.h"
#include "watch/macro_uses.h"
#include "scope/scope.h"
#include "sink/report_sink.h"

namespace cullsrc {

namespace {

// Turns what the marking follows into the summary's nodes and links, each link once.
class Recorder : public MarkingTrace {
public:
    explicit Recorder(FileSummary& summary) : summary_(summary) { node(&start_key_); }

    const void* start_key() const { return &start_key_; }

    std::uint32_t node(const void* key) {
        auto [found, added] = nodes_.try_emplace(key, static_cast<std::uint32_t>(nodes_.size()));
        if (added) {
            summary_.next.emplace_back();
            summary_.crossings.emplace_back();
            summary_.words.emplace_back();
        }
        return found->second;
    }

    std::uint32_t name(std::string_view text) {
        auto [found, added] = names_.try_emplace(text, static_cast<std::uint32_t>(names_.size()));
        if (added) summary_.names.emplace_back(text);
        return found->second;
    }

    void function(const void* from, Scope& function) override { link(from, &function); }
    void variable(const void* from, Variable& variable) override { link(from, &variable); }
    void crossing(const void* from, std::string_view text) override {
        std::uint32_t at = node(from);
        std::uint32_t named = name(text);
        if (crossings_.insert(pair(at, named)).second) summary_.crossings[at].push_back(named);
    }
    // An expansion gets a node of its own, which expands the other files' macros of the name.
    void macro(const void* from, const void* macro, std::string_view text) override {
        bool added = nodes_.count(macro) == 0;
        link(from, macro);
        std::uint32_t at = node(macro);
        if (added) {
            word(macro, text);
            macro_nodes_[name(text)] = at;
        }
    }
    // Each owner's words come once (see CodeWords): no repeat to weed out.
    void word(const void* from, std::string_view text) override {
        summary_.words[node(from)].push_back(word_hash(text));
    }
    // The node of the expansion of the file's macro of that name.
    std::uint32_t macro_node(std::string_view text) { return macro_nodes_.at(name(text)); }

private:
    static std::uint64_t pair(std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }
    void link(const void* from, const void* to) {
        std::uint32_t at = node(from);
        std::uint32_t target = node(to);
        if (at != target && links_.insert(pair(at, target)).second) {
            summary_.next[at].push_back(target);
        }
    }

    FileSummary& summary_;
    char start_key_ = 0;
    std::unordered_map<const void*, std::uint32_t> nodes_;
    std::unordered_map<std::string_view, std::uint32_t> names_;
    std::unordered_set<std::uint64_t> links_;
    std::unordered_set<std::uint64_t> crossings_;
    std::unordered_map<std::uint32_t, std::uint32_t> macro_nodes_;
};

}  // namespace

FileSummary summarise(Scope& global, Language language, const MacroUses* macros,
                      const CodeWords* words, const std::function<void(Marking&)>& mark_starts) {
    FileSummary summary;
    Recorder recorder(summary);
    SilentReport nobody;
    global.executed = true;
    Marking marking(global, nobody, language, macros, {}, nullptr, words);
    marking.trace(&recorder, recorder.start_key());
    mark_starts(marking);
    marking.mark_file_scope_uses();

    // The file's definitions by name, each name once: whether all of them are static.
    std::unordered_map<std::string_view, std::size_t> by_name;
    std::vector<std::pair<std::string_view, bool>> defined;
    auto define = [&](std::string_view name, bool internal) {
        auto [found, added] = by_name.try_emplace(name, defined.size());
        if (added) {
            defined.emplace_back(name, internal);
        } else {
            defined[found->second].second = defined[found->second].second && internal;
        }
    };
    global.children.for_each([&](Scope* function) {
        if (function->name.length() == 0) return;
        define(function->name.view(), function->internal);
        summary.defines_main = summary.defines_main || function->name.view() == "main";
    });
    global.variables.for_each([&](Variable* variable) {
        define(variable->name.view(), variable->internal);
    });
    // What another file's use of each name starts, as the marking of a whole program starts
    // it then.
    std::vector<char> entry_keys(defined.size());
    for (std::size_t i = 0; i < defined.size(); ++i) {
        const void* key = &entry_keys[i];
        std::uint32_t node = recorder.node(key);
        summary.definitions.push_back({recorder.name(defined[i].first), node, defined[i].second,
                                       marking.may_bind_elsewhere(defined[i].first)});
        marking.trace(&recorder, key);
        marking.mark_definitions(defined[i].first);
    }
    // What the expansion of each of the file's macros starts here, when another file's
    // macro names it: nothing links to the node these are made from.
    if (macros != nullptr) {
        char unlinked = 0;
        macros->for_each_macro([&](const std::string& name, const std::vector<MacroName>& body) {
            marking.trace(&recorder, &unlinked);
            marking.mark_macro(name);
            FileSummary::Macro macro{recorder.name(name), recorder.macro_node(name), {}};
            for (const MacroName& used : body) macro.body.push_back(recorder.name(used.name));
            summary.macros.push_back(std::move(macro));
        });
    }
    return summary;
}

}  // namespace cullsrc
