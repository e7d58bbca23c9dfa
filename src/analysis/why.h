#pragma once
// What keeps a name alive: a shortest chain of calls from main; for a name that nothing keeps,
// who names it; for a name of locals, each local.

#include <string_view>
#include <vector>

namespace cullsrc {

class CallRecord;
class Scope;

struct WhyAnswer {
    enum class Verdict {
        reached,       // `chain` holds the names from main to the name itself
        unused,           // a global variable that nothing reachable uses
        unused_function,  // a function that nothing reachable uses; `named_by` says who names it
        not_by_calls,  // used, but not from code that main reaches by calls
        locals_only,   // no function or global variable has that name, locals do
        not_declared,
    };
    // A function's variable or parameter of the name asked for: told after the answer for
    // the global name, since the report may print either.
    struct Local {
        std::string_view function;
        bool parameter;
        bool used;
    };
    Verdict verdict;
    std::vector<std::string_view> chain;
    // For an unused function: the functions whose code names it, in source order, each once;
    // an empty name stands for the initializers of global variables.
    std::vector<std::string_view> named_by;
    std::vector<Local> locals;
};

// NAME is a function or a global variable; a function comes first, as a call would bind it.
// For a variable the chain ends with the live function nearest to main whose code names it,
// then the variable. Every local of that name follows, in source order. The names in the
// answer live as long as the tree and `name`.
WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name);

}  // namespace cullsrc
