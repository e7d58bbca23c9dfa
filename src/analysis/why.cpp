/*
 * Answers why a name stays alive in a marked tree. explain_why binds the name as a call would, a
 * global function before a global variable, and chooses a verdict from the function's executed
 * flag or the variable's used flag and the caller links in CallRecord. It then appends every local
 * of that name. A live name with no caller path gets keepers_of, which follows the namer record
 * through macro expansions until it reaches a function, a file-scope declarator or the file scope.
 * Walks over nested scopes use an explicit stack rather than recursion.
 */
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
        // Every child is scanned even after a match; the null test keeps the earliest one in
        // for_each order.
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
    // Climbs caller links until calls.caller yields null, building the list callee first. Example:
    // caller(h) is g and caller(g) is main, giving h, g, main, which the reverse turns into main,
    // g, h.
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
    // A stack of steps whose children are pushed in reverse, so the first child in source order is
    // popped and visited first.
    std::vector<Step> pending;
    std::vector<Scope*> children;
    auto push_children = [&](Scope& scope, Scope* function, bool shadowed) {
        children.clear();
        scope.children.for_each([&](Scope* child) { children.push_back(child); });
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            // A child of the global scope is its own function; deeper scopes inherit the function
            // of the step that pushed them.
            pending.push_back({*child, function != nullptr ? function : *child, shadowed});
        }
    };
    push_children(global, nullptr, false);
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        // Shadowing only accumulates downward: once a scope or one around it declares a variable
        // of `name`, every scope below sees true, while a sibling starts again from its own pushed
        // flag.
        bool shadowed = step.shadowed;
        step.scope->variables.for_each([&](Variable* variable) {
            shadowed = shadowed || variable->name.view() == name;
        });
        visit(*step.scope, *step.function, shadowed);
        push_children(*step.scope, step.function, shadowed);
    }
}

// True when any entry of the list equals the name; the whole list is walked.
bool names(StringList& list, std::string_view name) {
    bool found = false;
    list.for_each([&](const String& used) { found = found || used.view() == name; });
    return found;
}

}  // namespace

std::vector<std::string_view> namers_of(Scope& global, std::string_view name) {
    std::vector<std::string_view> namers;
    auto add = [&](std::string_view namer) {
        if (std::find(namers.begin(), namers.end(), namer) == namers.end()) namers.push_back(namer);
    };
    // The empty string stands for the global scope's own references and calls, the initializers of
    // global variables. `add` keeps first-seen order and drops repeats, so a function that names
    // the name in several nested scopes appears once.
    if (names(global.references, name) || names(global.calls, name)) add("");
    each_local_scope(global, name, [&](Scope& scope, Scope& owner, bool shadowed) {
        // A live namer would have made the function live: only dead code names it.
        if (!shadowed && !owner.executed &&
            (names(scope.references, name) || names(scope.calls, name))) {
            // The owner's name is added, not the inner block's, so every scope inside one function
            // maps to that function.
            add(owner.name.view());
        }
    });
    return namers;
}

std::vector<WhyAnswer::Local> locals_named(Scope& global, std::string_view name) {
    std::vector<WhyAnswer::Local> locals;
    // Unlike namers_of, the shadowed flag is ignored: every variable or parameter of the name is
    // listed for live and dead functions alike.
    each_local_scope(global, name, [&](Scope& scope, Scope& owner, bool) {
        scope.variables.for_each([&](Variable* variable) {
            if (variable->name.view() == name) {
                locals.push_back({owner.name.view(), variable->parameter, variable->used});
            }
        });
    });
    return locals;
}

namespace {

// The file-scope function whose code `scope` is, or null for the global scope.
const Scope* function_of(const Scope* scope) {
    while (scope->parent != nullptr && scope->parent->parent != nullptr) scope = scope->parent;
    // The loop stops at the scope whose parent is the global one; when the walk began at the
    // global scope itself, its parent is null and no function is returned.
    return scope->parent == nullptr ? nullptr : scope;
}

// Matches by address against each global Variable, so only a file-scope declarator can be found.
const Variable* declarator_of(Scope& global, const void* origin) {
    const Variable* found = nullptr;
    global.variables.for_each([&](Variable* variable) {
        if (variable == origin) found = variable;
    });
    return found;
}

// The chain of calls from main to the live function nearest to main that names the variable,
// then the variable; empty when none.
std::vector<std::string_view> chain_to_variable(const CallRecord& calls, const Variable& variable) {
    // nearest_user gives the live function nearest to main that names the variable; without one,
    // no chain is built.
    Scope* user = calls.nearest_user(variable);
    if (user == nullptr) return {};
    std::vector<std::string_view> chain = chain_to(calls, *user);
    chain.push_back(variable.name.view());
    return chain;
}

WhyAnswer not_by_calls(Scope& global, const CallRecord& calls, const void* declaration,
                       std::string_view name, const FindPlace& place) {
    WhyAnswer answer{WhyAnswer::Verdict::not_by_calls, {}, {}, {}, {}};
    // Keepers stay empty when calls holds no namer for the declaration.
    if (const CallRecord::Namer* namer = calls.namer(declaration)) {
        answer.keepers = keepers_of(global, calls, *namer, name, place);
    }
    return answer;
}

// The global function or variable of the name, as the subset binds it.
WhyAnswer explain_global(Scope& global, const CallRecord& calls, std::string_view name,
                         const FindPlace& place) {
    using Verdict = WhyAnswer::Verdict;
    if (Scope* function = function_named(global, name)) {
        if (!function->executed) {
            return {Verdict::unused_function, {}, namers_of(global, function->name.view()), {}, {}};
        }
        // Executed, but neither main nor called from anywhere recorded, so the answer turns to
        // what names it.
        if (function != calls.main() && calls.caller(*function) == nullptr) {
            return not_by_calls(global, calls, function, name, place);
        }
        return {Verdict::reached, chain_to(calls, *function), {}, {}, {}};
    }
    if (Variable* variable = variable_named(global, name)) {
        // An unused global variable gets no chain or namers.
        if (!variable->used) return {Verdict::unused, {}, {}, {}, {}};
        std::vector<std::string_view> chain = chain_to_variable(calls, *variable);
        if (!chain.empty()) return {Verdict::reached, std::move(chain), {}, {}, {}};
        return not_by_calls(global, calls, variable, name, place);
    }
    // Neither a global function nor a global variable has the name.
    return {Verdict::not_declared, {}, {}, {}, {}};
}

}  // namespace

std::vector<WhyAnswer::Step> keepers_of(Scope& global, const CallRecord& calls,
                                        const CallRecord::Namer& namer, std::string_view name,
                                        const FindPlace& place) {
    using Step = WhyAnswer::Step;
    // Without a FindPlace, every line lookup yields -1.
    auto line_of = [&](const void* owner, std::string_view word) {
        return place ? place(owner, word) : -1;
    };
    std::vector<Step> steps;
    const CallRecord::Namer* at = &namer;
    std::string_view word = name;
    // Each macro is expanded once, so the steps end; the bound only guards a record gone wrong.
    for (std::size_t guard = 0; at != nullptr && at->from != nullptr && guard < 4096; ++guard) {
        // A namer inside a macro expansion is attributed to the macro. The macro step is recorded,
        // the walk continues from whatever named the macro, and the macro's name becomes the word
        // to locate next.
        if (const CallRecord::Expansion* expansion = calls.expansion(at->origin)) {
            steps.push_back(Step{Step::Kind::macro, expansion->macro, expansion->line, {}, {}});
            word = expansion->macro;
            at = &expansion->by;
            continue;
        }
        // A namer inside a function's code ends the steps at that file-scope function.
        if (const Scope* function = function_of(at->from)) {
            steps.push_back(Step{Step::Kind::function, function->name.view(), -1, {}, {}});
            break;
        }
        if (const Variable* variable = declarator_of(global, at->origin)) {
            // The line is where the word stands in the declarator's text, or its start line if it
            // is not found. The step also carries main's chain to that variable, showing why the
            // declarator itself is live.
            std::int32_t line = line_of(variable, word);
            if (line < 0) line = variable->start.line;
            steps.push_back(Step{Step::Kind::declaration, variable->name.view(), line, {},
                                 chain_to_variable(calls, *variable)});
            break;
        }
        // Anything else names it from the file scope's own text.
        steps.push_back(Step{Step::Kind::file_scope, {}, line_of(nullptr, word), {}, {}});
        break;
    }
    return steps;
}

WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name,
                      const FindPlace& place) {
    WhyAnswer answer = explain_global(global, calls, name, place);
    // Locals are gathered for every verdict but change it only when no global has the name.
    answer.locals = locals_named(global, name);
    if (answer.verdict == WhyAnswer::Verdict::not_declared && !answer.locals.empty()) {
        answer.verdict = WhyAnswer::Verdict::locals_only;
    }
    return answer;
}

}  // namespace cullsrc
