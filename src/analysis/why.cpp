#include "analysis/why.h"

#include <algorithm>
#include <vector>

#include "analysis/call_record.h"
#include "scope/scope.h"

namespace cullsrc {

namespace {

// The first of each, as name lookups take the first match.
Scope* function_named(Scope& global, std::string_view name) {
    Scope* found = nullptr;
    global.children.for_each([&](Scope* child) {
        if (found == nullptr && child->name.length() > 0 && child->name.view() == name) {
            found = child;
        }
    });
    return found;
}

Variable* variable_named(Scope& global, std::string_view name) {
    Variable* found = nullptr;
    global.variables.for_each([&](Variable* variable) {
        if (found == nullptr && variable->name.view() == name) found = variable;
    });
    return found;
}

// From main to `function`.
std::vector<std::string_view> chain_to(const CallRecord& calls, Scope& function) {
    std::vector<std::string_view> chain;
    for (const Scope* step = &function; step != nullptr; step = calls.caller(*step)) {
        chain.push_back(step->name.view());
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Calls `visit(scope, function, shadowed)` for every scope below the global one, depth first
// in source order, without recursion (nesting has no limit): `function` is the function the
// scope belongs to, `shadowed` whether a local of `name` in it or around it hides the global
// function of that name.
template <class Visit>
void each_local_scope(Scope& global, std::string_view name, Visit visit) {
    struct Step {
        Scope* scope;
        Scope* function;
        bool shadowed;
    };
    std::vector<Step> pending;
    std::vector<Scope*> children;
    auto push_children = [&](Scope& scope, Scope* function, bool shadowed) {
        children.clear();
        scope.children.for_each([&](Scope* child) { children.push_back(child); });
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            pending.push_back({*child, function != nullptr ? function : *child, shadowed});
        }
    };
    push_children(global, nullptr, false);
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        bool shadowed = step.shadowed;
        step.scope->variables.for_each([&](Variable* variable) {
            shadowed = shadowed || variable->name.view() == name;
        });
        visit(*step.scope, *step.function, shadowed);
        push_children(*step.scope, step.function, shadowed);
    }
}

bool names(StringList& list, std::string_view name) {
    bool found = false;
    list.for_each([&](const String& used) { found = found || used.view() == name; });
    return found;
}

// The functions whose code calls or names `function`, each once; "" for global initializers.
std::vector<std::string_view> namers_of(Scope& global, Scope& function) {
    std::string_view name = function.name.view();
    std::vector<std::string_view> namers;
    auto add = [&](std::string_view namer) {
        if (std::find(namers.begin(), namers.end(), namer) == namers.end()) namers.push_back(namer);
    };
    if (names(global.references, name) || names(global.calls, name)) add("");
    each_local_scope(global, name, [&](Scope& scope, Scope& owner, bool shadowed) {
        // A live namer would have made the function live: only dead code names it.
        if (!shadowed && !owner.executed &&
            (names(scope.references, name) || names(scope.calls, name))) {
            add(owner.name.view());
        }
    });
    return namers;
}

std::vector<WhyAnswer::Local> locals_named(Scope& global, std::string_view name) {
    std::vector<WhyAnswer::Local> locals;
    each_local_scope(global, name, [&](Scope& scope, Scope& owner, bool) {
        scope.variables.for_each([&](Variable* variable) {
            if (variable->name.view() == name) {
                locals.push_back({owner.name.view(), variable->parameter, variable->used});
            }
        });
    });
    return locals;
}

// The global function or variable of the name, as the subset binds it.
WhyAnswer explain_global(Scope& global, const CallRecord& calls, std::string_view name) {
    using Verdict = WhyAnswer::Verdict;
    if (Scope* function = function_named(global, name)) {
        if (!function->executed) {
            return {Verdict::unused_function, {}, namers_of(global, *function), {}};
        }
        if (function != calls.main() && calls.caller(*function) == nullptr) {
            return {Verdict::not_by_calls, {}, {}, {}};
        }
        return {Verdict::reached, chain_to(calls, *function), {}, {}};
    }
    if (Variable* variable = variable_named(global, name)) {
        if (!variable->used) return {Verdict::unused, {}, {}, {}};
        if (Scope* user = calls.nearest_user(*variable)) {
            WhyAnswer answer{Verdict::reached, chain_to(calls, *user), {}, {}};
            answer.chain.push_back(name);
            return answer;
        }
        return {Verdict::not_by_calls, {}, {}, {}};
    }
    return {Verdict::not_declared, {}, {}, {}};
}

}  // namespace

WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name) {
    WhyAnswer answer = explain_global(global, calls, name);
    answer.locals = locals_named(global, name);
    if (answer.verdict == WhyAnswer::Verdict::not_declared && !answer.locals.empty()) {
        answer.verdict = WhyAnswer::Verdict::locals_only;
    }
    return answer;
}

}  // namespace cullsrc
