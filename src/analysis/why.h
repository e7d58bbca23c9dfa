#pragma once
// What keeps a name alive: a shortest chain of calls from main; for a name kept by no call,
// what names it (a declaration, a macro, the file scope); for a name that nothing keeps, who
// names it; for a name of locals, each local.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "analysis/call_record.h"

namespace cullsrc {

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
    // What keeps a name that no call from main reaches: each step names the one before it
    // (the first names NAME), up to the code that stays in the copy.
    struct Step {
        enum class Kind {
            macro,        // the body of the macro `name`, defined at `line`
            declaration,  // the declaration of the file-scope variable `name`, at `line`
            file_scope,   // the file scope's own text, at `line`
            function,     // the code of `name`, which main does not reach by calls
        };
        Kind kind;
        std::string_view name;
        std::int32_t line = -1;  // 0-based; -1 when not known
        std::string_view file;   // set in a program of several files
        std::vector<std::string_view> chain;  // for a declaration: main's chain to its variable
    };
    Verdict verdict;
    std::vector<std::string_view> chain;
    // For an unused function: the functions whose code names it, in source order, each once;
    // an empty name stands for the initializers of global variables.
    std::vector<std::string_view> named_by;
    std::vector<Local> locals;
    // For a name used but not by calls: what names it; empty for an entry (a constructor,
    // destructor, `used` declaration) or when nothing is known.
    std::vector<Step> keepers;
    // In a program of several files, the file of each step of `chain`.
    std::vector<std::string_view> chain_files = {};
};

// The line (0-based) where `word` first stands in the text of `owner` (a function's Scope, a
// file-scope declarator's Variable, or null for the file scope's own text), or -1.
using FindPlace = std::function<std::int32_t(const void* owner, std::string_view word)>;

// NAME is a function or a global variable; a function comes first, as a call would bind it.
// For a variable the chain ends with the live function nearest to main whose code names it,
// then the variable. Every local of that name follows, in source order. The names in the
// answer live as long as the tree, `calls` and `name`.
WhyAnswer explain_why(Scope& global, const CallRecord& calls, std::string_view name,
                      const FindPlace& place = {});

// The functions of the tree, dead ones, whose code names `name`, in source order, each once;
// "" for global initializers (see WhyAnswer::named_by).
std::vector<std::string_view> namers_of(Scope& global, std::string_view name);

// Every variable or parameter of that name in the tree's functions, in source order.
std::vector<WhyAnswer::Local> locals_named(Scope& global, std::string_view name);

// The steps that keep `name`, which `namer` named first (see WhyAnswer::keepers).
std::vector<WhyAnswer::Step> keepers_of(Scope& global, const CallRecord& calls,
                                        const CallRecord::Namer& namer, std::string_view name,
                                        const FindPlace& place);

}  // namespace cullsrc
