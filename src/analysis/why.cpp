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

}  // namespace

WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name) {
    using Verdict = WhyAnswer::Verdict;
    if (Scope* function = function_named(global, name)) {
        if (!function->executed) return {Verdict::unused, {}};
        if (function != calls.main() && calls.caller(*function) == nullptr) {
            return {Verdict::not_by_calls, {}};
        }
        return {Verdict::reached, chain_to(calls, *function)};
    }
    if (Variable* variable = variable_named(global, name)) {
        if (!variable->used) return {Verdict::unused, {}};
        if (Scope* user = calls.nearest_user(*variable)) {
            WhyAnswer answer{Verdict::reached, chain_to(calls, *user)};
            answer.chain.push_back(name);
            return answer;
        }
        return {Verdict::not_by_calls, {}};
    }
    return {Verdict::not_declared, {}};
}

}  // namespace cullsrc
