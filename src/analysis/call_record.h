#pragma once
// What the marking reached and from where: every function that code of an executed scope
// calls or names, and every global variable it names. From that record come the shortest
// chains of calls from main (for --why) and the call tree of the HTML report.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scope/scope.h"

namespace cullsrc {

class CallRecord {
public:
    // Told by the marking, in the order it follows names.
    void reached(Scope& from, Scope& function) { calls_.push_back({&from, &function}); }
    void named(Scope& from, Variable& variable) { names_.push_back({&from, &variable}); }

    // Every call and every name of a variable, as told, for a walk over several files.
    template <class Visit>
    void for_each_call(Visit visit) const {
        for (const Call& call : calls_) visit(*call.from, *call.function);
    }
    template <class Visit>
    void for_each_name(Visit visit) const {
        for (const Name& name : names_) visit(*name.from, *name.variable);
    }

    // Turns the record into shortest chains: a breadth-first walk from main (the first
    // function of that name, as a call binds it) over the calls between functions. Linear
    // in the record.
    void settle(Scope& global);

    // The function before `function` on a shortest chain from main; null for main itself and
    // for a function main does not reach.
    Scope* caller(const Scope& function) const;
    // The functions that have `function` as their caller, in the order the walk met them.
    const std::vector<Scope*>& callees(const Scope& function) const;
    // Null when the file has no main.
    Scope* main() const { return main_; }
    // The live function that names the global variable and is nearest to main, or null.
    Scope* nearest_user(const Variable& variable) const;

private:
    struct Call {
        Scope* from;
        Scope* function;
    };
    struct Name {
        Scope* from;
        Variable* variable;
    };
    struct Node {
        Scope* caller = nullptr;
        std::int32_t depth = -1;  // calls from main; -1 while not reached
        std::vector<Scope*> callees;
    };

    // The function whose code `scope` belongs to, null for the global scope.
    Scope* function_of(Scope* scope) const;
    const Node* node(const Scope& function) const;

    std::vector<Call> calls_;
    std::vector<Name> names_;
    Scope* main_ = nullptr;
    std::unordered_map<const Scope*, Scope*> owner_;  // every scope below a function
    std::unordered_map<const Scope*, Node> nodes_;
};

}  // namespace cullsrc
