/*
 * Builds one graph of the whole program's functions and variables, keyed by name and by the file
 * they sit in, and answers two questions over it. The call tree and --why both run a breadth-first
 * walk from every main, so each function is reached by a shortest chain of calls. Calls within a
 * file come from each file's call record. Calls between files come from the crossings, which name
 * a target in one particular file.
 */
#include "driver/program.h"

#include <deque>

#include "analysis/why.h"
#include "report/why_report.h"

// The calls of the whole program across files: --why's chains and the HTML page's call tree.
namespace cullsrc::many_files {

// Functions are the named children of each file's global scope, so one name can map to definitions
// in several files. Every call or use is charged to the function that encloses the calling scope,
// and it is skipped when no function encloses it.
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
    // A crossing names its target only by text, so it binds to the definitions of that name in the
    // crossing's own file and to no other file's.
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
    // A main counts only if it is executed, and `seen` keeps the same scope from being queued
    // twice.
    for (const Scope* main : whole.functions["main"]) {
        if (main->executed && seen.insert(main).second) {
            mains.push_back(main);
            queue.push_back(main);
        }
    }
    // Breadth first, so a function becomes the child of whichever caller first reaches it on a
    // shortest chain. It is never listed again under a later caller, which keeps the result a
    // tree.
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
    // Pushing in reverse makes the first main pop first; a depth-first pre-order then gives each
    // node right after its parent, at the parent's depth plus one.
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
    // With a single file, the record is settled against that file's global scope before the
    // one-file explanation reads it.
    if (units_.size() == 1) {
        Unit& unit = *units_.front();
        auto& record = const_cast<CallRecord&>(static_cast<RecordingReport&>(*unit.report).calls());
        record.settle(*unit.global);
        console_.write(why_lines(cullsrc::explain_why(*unit.global, record, wanted), wanted));
        return;
    }
    // FILE:NAME picks the definitions of one file.
    std::optional<std::size_t> only;
    // The last colon splits the file from the name. If no file's path equals the part before it,
    // `wanted` stays whole, so "ns::f" is searched as "ns::f". If several files match, the last
    // one wins.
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
    // Unlike the call tree, this walk also follows callees that were never executed, so it can
    // give a chain to dead code that is still called.
    for (const Scope* main : functions["main"]) {
        if (main->executed && depth.emplace(main, 0).second) queue.push_back(main);
    }
    while (!queue.empty()) {
        const Scope* function = queue.front();
        queue.pop_front();
        for (const Scope* callee : callees[function]) {
            // `emplace` only succeeds the first time a function is reached, which fixes its depth
            // and its caller to those of a shortest chain.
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
        // A main has no entry in `caller_of`, so the climb stops there. The steps are then
        // reversed into, for example, "main (a.c) -> f (b.c)".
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
        // The definition with the smallest depth wins, and on a tie the first one found is kept.
        if (found != depth.end() && (best == nullptr || found->second < depth[best])) best = function;
    }
    std::string line;
    if (best != nullptr) {
        line = chain_to(best);
    } else {
        const Scope* nearest = nullptr;
        std::size_t variable_unit = 0;
        // Only when no function of that name is reached are variables tried. The answer is then
        // the closest reached function that uses the variable, with the variable added as the last
        // step.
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

}  // namespace cullsrc::many_files
