#pragma once
// The answer to "why is NAME kept?": a shortest chain of calls from main.

#include <string>
#include <string_view>

namespace cullsrc {

class CallRecord;
class Scope;

// One line: "main -> f -> NAME", "NAME: unused (unreachable from main)" or
// "NAME: not declared". NAME is a function or a global variable; a function comes first, as
// a call would bind it. For a variable the chain ends with the live function nearest to main
// whose code names it.
std::string explain_why(Scope& global, const CallRecord& calls, std::string_view name);

}  // namespace cullsrc
