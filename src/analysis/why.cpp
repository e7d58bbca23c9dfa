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

std::string chain_to(const CallRecord& calls, Scope& function) {
    std::vector<const Scope*> chain;
    for (const Scope* step = &function; step != nullptr; step = calls.caller(*step)) {
        chain.push_back(step);
    }
    std::string text;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        if (!text.empty()) text += " -> ";
        text += (*step)->name.view();
    }
    return text;
}

std::string unused(std::string_view name) {
    return std::string(name) + ": unused (unreachable from main)\n";
}

// Kept by something other than code that main reaches through calls.
std::string other(std::string_view name) {
    return std::string(name) + ": used (not from code that main reaches by calls)\n";
}

}  // namespace

std::string explain_why(Scope& global, const CallRecord& calls, std::string_view name) {
    if (Scope* function = function_named(global, name)) {
        if (!function->executed) return unused(name);
        if (function != calls.main() && calls.caller(*function) == nullptr) return other(name);
        return chain_to(calls, *function) + "\n";
    }
    if (Variable* variable = variable_named(global, name)) {
        if (!variable->used) return unused(name);
        if (Scope* user = calls.nearest_user(*variable)) {
            return chain_to(calls, *user) + " -> " + std::string(name) + "\n";
        }
        return other(name);
    }
    return std::string(name) + ": not declared\n";
}

}  // namespace cullsrc
