#include <algorithm>
#include <deque>

#include "analysis/parsed_file.h"
#include "model/program_model.h"

// The calls of the whole program across files: --why's chains and the HTML page's call tree.
namespace cullsrc {

namespace {

// The function whose code `scope` is, or null for a global scope.
const Scope* function_of(const Scope* scope) {
    while (scope->parent != nullptr && scope->parent->parent != nullptr) scope = scope->parent;
    return scope->parent == nullptr ? nullptr : scope;
}

// What names something in a file's record: the expansion `origin`, or else `from`'s function.
const void* source_of(const CallRecord& record, Scope& from, const void* origin) {
    if (origin != nullptr && record.expansion(origin) != nullptr) return origin;
    return function_of(&from);
}

}  // namespace

ProgramModel::Graph ProgramModel::graph() const {
    Graph whole;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        files_[i]->global->children.for_each([&](Scope* function) {
            if (function->name.length() == 0) return;
            whole.file_of[function] = i;
            whole.functions[function->name.view()].push_back(function);
        });
        files_[i]->global->variables.for_each([&](Variable* variable) {
            whole.variables[variable->name.view()].emplace_back(i, variable);
        });
    }
    for (const auto& file : files_) {
        const CallRecord* record = file->report->call_record();
        if (record == nullptr) continue;
        record->for_each_call([&](Scope& from, Scope& function, const void* origin) {
            if (const void* caller = source_of(*record, from, origin)) {
                whole.callees[caller].push_back(&function);
            }
        });
        record->for_each_invocation([&](Scope& from, const void* key, const void* origin) {
            if (const void* caller = source_of(*record, from, origin)) {
                whole.callees[caller].push_back(key);
            }
        });
        record->for_each_name([&](Scope& from, Variable& variable, const void* origin) {
            if (const void* user = source_of(*record, from, origin)) {
                whole.users[&variable].push_back(user);
            }
        });
    }
    for (const Crossing& crossing : crossings_) {
        const CallRecord* record = files_[crossing.from_file]->report->call_record();
        const void* caller = record != nullptr
                                 ? source_of(*record, *crossing.from, crossing.origin)
                                 : function_of(crossing.from);
        if (caller == nullptr) continue;
        for (const Scope* function : whole.functions[crossing.name]) {
            if (whole.file_of[function] == crossing.file) whole.callees[caller].push_back(function);
        }
        for (const auto& [index, variable] : whole.variables[crossing.name]) {
            if (index == crossing.file) whole.users[variable].push_back(caller);
        }
    }
    return whole;
}

// Each live function once, below the function that reaches it first on a shortest chain from
// a main, in the order of a walk down the tree; a macro's expansion passes its names on to the
// function whose code named the macro.
std::vector<TreeNode> ProgramModel::call_tree() const {
    Graph whole = graph();
    std::unordered_map<const Scope*, std::vector<const Scope*>> children;
    std::unordered_map<const void*, const Scope*> function_at;  // the function above each node
    std::deque<const void*> queue;
    std::vector<const Scope*> mains;
    for (const Scope* main : whole.functions["main"]) {
        if (main->executed && function_at.emplace(main, main).second) {
            mains.push_back(main);
            queue.push_back(main);
        }
    }
    while (!queue.empty()) {
        const void* node = queue.front();
        queue.pop_front();
        const Scope* above = function_at[node];
        for (const void* next : whole.callees[node]) {
            if (whole.is_function(next)) {
                const Scope* callee = static_cast<const Scope*>(next);
                if (!callee->executed || !function_at.emplace(callee, callee).second) continue;
                children[above].push_back(callee);
            } else if (!function_at.emplace(next, above).second) {
                continue;
            }
            queue.push_back(next);
        }
    }
    std::vector<TreeNode> tree;
    std::vector<std::pair<const Scope*, std::int32_t>> stack;
    for (auto main = mains.rbegin(); main != mains.rend(); ++main) stack.emplace_back(*main, 0);
    while (!stack.empty()) {
        auto [function, depth] = stack.back();
        stack.pop_back();
        tree.push_back(TreeNode{whole.file_of[function], function, depth});
        const std::vector<const Scope*>& below = children[function];
        for (auto child = below.rbegin(); child != below.rend(); ++child) {
            stack.emplace_back(*child, depth + 1);
        }
    }
    return tree;
}

// Where a word stands in a file's text, read from its parser's lines.
FindPlace ProgramModel::places(std::size_t index) const {
    return [this, index](const void* owner, std::string_view word) {
        ModelFile& file = *files_[index];
        NameSet wanted;
        wanted.insert(word);
        std::unique_ptr<CodeWords> words = code_words(*file.parser, *file.global, &wanted);
        if (words == nullptr) return -1;
        const std::vector<CodeWords::Word>& found = words->of(owner);
        return found.empty() ? -1 : found.front().at.line;
    };
}

// From the record of the file whose code named it first, or else of a file that handed its
// name over; the files of the places filled in.
std::vector<WhyAnswer::Step> ProgramModel::keepers(std::string_view name, std::size_t index,
                                              const void* declaration) const {
    std::vector<WhyAnswer::Step> steps;
    std::size_t named_in = index;
    auto record_of = [&](std::size_t i) { return files_[i]->report->call_record(); };
    if (const CallRecord* record = record_of(index)) {
        const CallRecord::Namer* namer = record->namer(declaration);
        if (namer != nullptr && namer->from != nullptr) {
            steps = keepers_of(*files_[index]->global, *record, *namer, name, places(index));
        }
    }
    for (std::size_t i = 0; steps.empty() && i < files_.size(); ++i) {
        const CallRecord* record = record_of(i);
        const CallRecord::Namer* namer = record != nullptr ? record->crossing(name) : nullptr;
        if (i == index || namer == nullptr) continue;
        steps = keepers_of(*files_[i]->global, *record, *namer, name, places(i));
        named_in = i;
    }
    for (WhyAnswer::Step& step : steps) {
        step.file = files_[named_in]->path;
        if (step.kind == WhyAnswer::Step::Kind::macro && step.line < 0) {
            // Another file's macro: the first file that defines it.
            for (const auto& other : files_) {
                const MacroUses* macros = other->parser->macro_uses();
                std::int32_t line = macros != nullptr ? macros->defined_at(step.name) : -1;
                if (line < 0) continue;
                step.line = line;
                step.file = other->path;
                break;
            }
        }
        // A chain within one file says nothing of the program's: --why on the variable does.
        step.chain.clear();
    }
    return steps;
}

// --why over the program: a shortest chain of calls from any main, across files. With one
// file the answer is that of the file alone.
WhyAnswer ProgramModel::why(std::string_view wanted) {
    if (files_.size() == 1) {
        ModelFile& file = *files_.front();
        CallRecord* record = file.report->call_record();
        record->settle(*file.global);
        return explain_why(*file.global, *record, wanted, places(0));
    }
    return why_of_program(wanted);
}

WhyAnswer ProgramModel::why_of_program(std::string_view wanted) {
    // FILE:NAME picks the definitions of one file.
    std::optional<std::size_t> only;
    std::size_t colon = wanted.rfind(':');
    if (colon != std::string_view::npos) {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (files_[i]->path == wanted.substr(0, colon)) only = i;
        }
        if (only) wanted = wanted.substr(colon + 1);
    }
    Graph whole = graph();
    auto& file_of = whole.file_of;
    auto& functions = whole.functions;
    auto& variables = whole.variables;
    auto& callees = whole.callees;
    auto& users = whole.users;
    // Breadth first from every main, through the expansions of macros.
    std::unordered_map<const void*, const void*> caller_of;
    std::unordered_map<const void*, std::size_t> depth;
    std::deque<const void*> queue;
    for (const Scope* main : functions["main"]) {
        if (main->executed && depth.emplace(main, 0).second) queue.push_back(main);
    }
    while (!queue.empty()) {
        const void* node = queue.front();
        queue.pop_front();
        for (const void* callee : callees[node]) {
            if (depth.emplace(callee, depth[node] + 1).second) {
                caller_of[callee] = node;
                queue.push_back(callee);
            }
        }
    }
    // The functions from a main to `node`, each with its file, the expansions between them
    // left out.
    WhyAnswer answer{WhyAnswer::Verdict::reached, {}, {}, {}, {}};
    auto chain_to = [&](const void* node) {
        for (const void* at = node; at != nullptr;) {
            if (whole.is_function(at)) {
                const Scope* function = static_cast<const Scope*>(at);
                answer.chain.push_back(function->name.view());
                answer.chain_files.push_back(files_[file_of[function]]->path);
            }
            auto up = caller_of.find(at);
            at = up == caller_of.end() ? nullptr : up->second;
        }
        std::reverse(answer.chain.begin(), answer.chain.end());
        std::reverse(answer.chain_files.begin(), answer.chain_files.end());
    };
    auto wanted_file = [&](std::size_t index) { return !only || *only == index; };
    // As in one file: a function of the name first, as a call would bind it, then a variable.
    const Scope* best = nullptr;
    bool function_declared = false;
    // The first live definition of the name, for what keeps it when no call does.
    std::optional<std::pair<std::size_t, const void*>> kept;
    for (const Scope* function : functions[wanted]) {
        if (!wanted_file(file_of[function])) continue;
        function_declared = true;
        if (function->executed && !kept) kept.emplace(file_of[function], function);
        auto found = depth.find(function);
        if (found != depth.end() && (best == nullptr || found->second < depth[best])) best = function;
    }
    const void* nearest = nullptr;
    std::size_t variable_file = 0;
    bool variable_declared = false;
    if (!function_declared) {
        for (const auto& [index, variable] : variables[wanted]) {
            if (!wanted_file(index)) continue;
            variable_declared = true;
            if (variable->used && !kept) kept.emplace(index, variable);
            for (const void* user : users[variable]) {
                auto found = depth.find(user);
                if (found != depth.end() && (nearest == nullptr || found->second < depth[nearest])) {
                    nearest = user;
                    variable_file = index;
                }
            }
        }
    }
    if (best != nullptr) {
        chain_to(best);
    } else if (nearest != nullptr) {
        chain_to(nearest);
        answer.chain.push_back(wanted);
        answer.chain_files.push_back(files_[variable_file]->path);
    } else if (kept) {
        answer.verdict = WhyAnswer::Verdict::not_by_calls;
        answer.keepers = keepers(wanted, kept->first, kept->second);
    } else if (function_declared) {
        answer.verdict = WhyAnswer::Verdict::unused_function;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            for (std::string_view namer : namers_of(*files_[i]->global, wanted)) {
                auto& named_by = answer.named_by;
                if (std::find(named_by.begin(), named_by.end(), namer) == named_by.end()) {
                    named_by.push_back(namer);
                }
            }
        }
    } else if (variable_declared) {
        answer.verdict = WhyAnswer::Verdict::unused;
    } else {
        answer.verdict = WhyAnswer::Verdict::not_declared;
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!wanted_file(i)) continue;
        for (const WhyAnswer::Local& local : locals_named(*files_[i]->global, wanted)) {
            answer.locals.push_back(local);
        }
    }
    if (answer.verdict == WhyAnswer::Verdict::not_declared && !answer.locals.empty()) {
        answer.verdict = WhyAnswer::Verdict::locals_only;
    }
    return answer;
}

}  // namespace cullsrc
