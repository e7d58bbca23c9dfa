#pragma once
// What keeps a name alive: a shortest chain of calls from main.

#include <string_view>
#include <vector>

namespace cullsrc {

class CallRecord;
class Scope;

struct WhyAnswer {
    enum class Verdict {
        reached,       // `chain` holds the names from main to the name itself
        unused,        // nothing reachable uses it
        not_by_calls,  // used, but not from code that main reaches by calls
        not_declared,
    };
    Verdict verdict;
    std::vector<std::string_view> chain;
};

// NAME is a function or a global variable; a function comes first, as a call would bind it.
// For a variable the chain ends with the live function nearest to main whose code names it,
// then the variable. The names in the answer live as long as the tree and `name`.
WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name);

}  // namespace cullsrc
