#pragma once
// What the marking reached and from where: every function that code of an executed scope
// calls or names, and every global variable it names. From that record come the shortest
// chains of calls from main (for --why) and the call tree of the HTML report.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scope/scope.h"

namespace cullsrc {

class CallRecord {
public:
    // What first named a file-scope function or variable, or a name handed to other files:
    // the scope whose code named it, and the origin of what the marking followed then (a
    // file-scope function's Scope, a file-scope declarator's Variable, a macro's expansion,
    // or null for the file scope's own names). `from` is null for a declaration that stays
    // without being named (an entry: constructor, destructor, `used`, a root).
    struct Namer {
        const Scope* from;
        const void* origin;
    };
    // A macro expanded: its name, the line (0-based) of its definition in the file, or -1
    // when it is another file's, and what named it first.
    struct Expansion {
        std::string macro;
        std::int32_t line;
        Namer by;
    };

    // Told by the marking, in the order it follows names. `origin` is the origin of what it
    // followed then: the expansion of a macro, whose names are reached from wherever code
    // names the macro, or anything else (the calling code is then `from`'s function).
    void reached(Scope& from, Scope& function, const void* origin = nullptr) {
        calls_.push_back({&from, &function, origin});
        namers_.try_emplace(&function, Namer{&from, origin});
    }
    void named(Scope& from, Variable& variable, const void* origin = nullptr) {
        names_.push_back({&from, &variable, origin});
        namers_.try_emplace(&variable, Namer{&from, origin});
    }
    void entry(const void* declaration) { namers_.try_emplace(declaration, Namer{nullptr, nullptr}); }
    // Code of `from` (or the expansion `origin`) names a macro, whose expansion is `key`.
    void invoked(Scope& from, const void* origin, const void* key) {
        invocations_.push_back({&from, origin, key});
    }
    void expanded(const void* key, Expansion expansion) {
        expansions_.try_emplace(key, std::move(expansion));
    }
    void crossed(std::string_view name, Scope& from, const void* origin) {
        crossings_.try_emplace(std::string(name), Namer{&from, origin});
    }
    // What first named the function or variable (or handed the name to other files); null
    // when nothing did.
    const Namer* namer(const void* declaration) const {
        auto found = namers_.find(declaration);
        return found == namers_.end() ? nullptr : &found->second;
    }
    const Namer* crossing(std::string_view name) const {
        auto found = crossings_.find(std::string(name));
        return found == crossings_.end() ? nullptr : &found->second;
    }
    // The expansion that `origin` stands for, or null when it is none.
    const Expansion* expansion(const void* origin) const {
        auto found = expansions_.find(origin);
        return found == expansions_.end() ? nullptr : &found->second;
    }

    // Every call, name of a variable and invocation of a macro, as told, for a walk over
    // several files: visit(from, what, origin).
    template <class Visit>
    void for_each_call(Visit visit) const {
        for (const Call& call : calls_) visit(*call.from, *call.function, call.origin);
    }
    template <class Visit>
    void for_each_name(Visit visit) const {
        for (const Name& name : names_) visit(*name.from, *name.variable, name.origin);
    }
    template <class Visit>
    void for_each_invocation(Visit visit) const {
        for (const Invocation& invocation : invocations_) {
            visit(*invocation.from, invocation.key, invocation.origin);
        }
    }

    // Turns the record into shortest chains: a breadth-first walk from main (the first
    // function of that name, as a call binds it) over the calls between functions, a macro's
    // expansion standing between the code that names the macro and what its names reach.
    // Linear in the record.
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
        const void* origin;
    };
    struct Name {
        Scope* from;
        Variable* variable;
        const void* origin;
    };
    struct Invocation {
        Scope* from;
        const void* origin;
        const void* key;
    };
    // A function or a macro's expansion on the walk from main.
    struct Node {
        const void* caller = nullptr;
        Scope* function = nullptr;  // null for an expansion
        std::int32_t depth = -1;    // steps from main; -1 while not reached
        std::vector<Scope*> callees;
    };

    // The function whose code `scope` belongs to, null for the global scope.
    Scope* function_of(Scope* scope) const;
    // What names something in the walk: the expansion `origin`, or else `from`'s function.
    const void* source(Scope* from, const void* origin) const;
    const Node* node(const void* key) const;
    // The function of the node, or of the nearest node before it on the walk that has one.
    Scope* function_at(const void* key) const;

    std::vector<Call> calls_;
    std::vector<Name> names_;
    std::vector<Invocation> invocations_;
    std::unordered_map<const void*, Namer> namers_;
    std::unordered_map<const void*, Expansion> expansions_;
    std::unordered_map<std::string, Namer> crossings_;
    Scope* main_ = nullptr;
    std::unordered_map<const Scope*, Scope*> owner_;  // every scope below a function
    std::unordered_map<const void*, Node> nodes_;
};

}  // namespace cullsrc
