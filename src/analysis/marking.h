#pragma once
// Marking from main: which scopes can run and which variables an executed scope uses.
// Names are compared whole: every name in a tree is an identifier, without NUL bytes.
// The descent keeps its own stack, so a call chain of any length cannot exhaust the
// program's stack, and the first-match lookups by name go through indexes built once.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scope/scope.h"

namespace cullsrc {

class CallRecord;
class MacroUses;
class ReportSink;

// What the extended language adds to the marking. Left empty, the marking is the specified
// one.
struct MarkingRules {
    bool extended = false;
    // The names that macro bodies use and the pieces of their token pastes.
    const MacroUses* macros = nullptr;
    // Names that resolve to nothing here but are declared all the same: no warning.
    std::function<bool(std::string_view)> known_name;
};

class Marking {
public:
    Marking(Scope& any_scope_of_tree, ReportSink& report, MarkingRules rules = {});

    // Binds a called name to the first function of that name and marks it, or warns.
    void resolve_function(Scope& scope, const String& name);
    // Marks the scope and everything it reaches, depth first.
    void mark_executed(Scope& scope);
    // Binds a referenced name to the innermost variable of that name, or warns.
    void resolve_variable(Scope& scope, const String& name);
    // Extended language, after main: follows the names of the global scope that belong to
    // no declarator (macro bodies, ...) and those of declarators that stay although unused,
    // silently, since nothing says that they run.
    void mark_file_scope_uses();
    // Extended language: a function of that name runs although nothing calls it (a
    // constructor or destructor), or a declaration of that name must stay; silent when the
    // file has no such definition.
    void mark_entry(std::string_view name);

private:
    // A scope's own names and children, the names of one global declarator (once its
    // variable is used), or the global scope's names outside every declarator.
    enum class Walk { scope, declarator, file_scope };
    struct Frame {
        Scope* scope;
        Walk walk;
        int phase;  // 0: references, 1: calls, 2: children
        std::int32_t next;
        std::int32_t end;
        std::int32_t calls_from;
        std::int32_t calls_to;
    };

    Scope* find_function(std::string_view name);
    Variable* find_variable(Scope& scope, std::string_view name, Scope** declaring = nullptr);
    Variable* find_in(Scope& scope, std::string_view name);
    // The scope that a reference or a call from `scope` makes run next, after setting what
    // it binds and printing what it cannot (unless `quiet`).
    Scope* follow_reference(Scope& scope, const String& name, bool quiet);
    Scope* follow_call(Scope& scope, const String& name, bool quiet);
    const String& reference_at(Frame& frame, std::int32_t i);
    const String& call_at(Frame& frame, std::int32_t i);
    // Tells the report's call record, if any, that code of `from` reaches `function`;
    // returns `function`. In the extended language the other functions of that name run too.
    Scope* reached(Scope& from, Scope& function);
    void use_variable(Scope& from, Scope& declaring, Variable* variable);
    void set_used(Scope& declaring, Variable* variable);
    void follow_declarator(Variable* variable);
    void descend(Scope* scope);
    void run();
    void warn(const char* kind, const String& name);

    Scope& root_;
    ReportSink& report_;
    CallRecord* record_;
    MarkingRules rules_;
    std::unordered_set<std::string_view> macro_names_;
    std::vector<Frame> stack_;
    // The global scope's references and calls by index: declarator slices are taken in any
    // order (extended language only).
    std::vector<const String*> root_references_;
    std::vector<const String*> root_calls_;
    // Of the global scope's references and calls, those inside a declarator's slice.
    std::vector<char> declarator_references_;
    std::vector<char> declarator_calls_;
    // Extended language: the warnings printed, by kind and name.
    std::unordered_set<std::string> warned_;
};

}  // namespace cullsrc
