#pragma once
// Marking from main: which scopes can run and which variables an executed scope uses.
// Names are compared whole: every name in a tree is an identifier, without NUL bytes.
// The descent keeps its own stack, so a call chain of any length cannot exhaust the
// program's stack, and the first-match lookups by name go through indexes built once.

#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lexer/language.h"
#include "scope/scope.h"

namespace cullsrc {

class CallRecord;
class CodeWords;
class MacroUses;
class ReportSink;

// The other files of a program, as one file's marking sees them.
class OtherFiles {
public:
    virtual ~OtherFiles() = default;
    // The file's code uses `name`, which it leaves unbound or binds to one of its external
    // (not static) declarations: the other files' definitions it may mean are marked in
    // turn. True when another file has one.
    // `from` is the scope whose code names it, `origin` what the marking follows then (see
    // CallRecord::Namer).
    virtual bool reach(Scope& from, std::string_view name, const void* origin) = 0;
    // Whether another file defines a macro of that name.
    virtual bool has_macro(std::string_view name) = 0;
    // Each name that the bodies of the other files' macros of that name use.
    virtual void for_each_macro_name(std::string_view macro,
                                     const std::function<void(std::string_view)>& visit) = 0;
    // Whether a body of another file's macro names it: the locals of that name of code that
    // runs may be used there.
    virtual bool named_by_macros(std::string_view name) = 0;
    // Whether any file of the program declares or defines the name (a function, a variable,
    // a macro, a typedef, an enumerator): a use of it is no unresolved name.
    virtual bool declares(std::string_view name) = 0;
};

// What a file's marking follows, told by who follows it: a file-scope function (its Scope),
// a file-scope variable's declarator (its Variable), or the origin the caller set for the
// call it made (a start, a name another file uses). Whatever was marked before is told again,
// so that the links of every definition are known, whatever order marked them.
class MarkingTrace {
public:
    virtual ~MarkingTrace() = default;
    // `from` makes a file-scope function run.
    virtual void function(const void* from, Scope& function) = 0;
    // `from` uses a file-scope variable.
    virtual void variable(const void* from, Variable& variable) = 0;
    // `from` names something that another file may define.
    virtual void crossing(const void* from, std::string_view name) = 0;
    // `from` names the macro `name`, whose expansion is followed as made by `macro`.
    virtual void macro(const void* from, const void* macro, std::string_view name) = 0;
    // The text of `from` holds the word, which may name another file's macro.
    virtual void word(const void* from, std::string_view word) = 0;
};

// Marks the whole tree as a run from main does, in either language: the global scope runs,
// then main and every function or declaration named in `entries` (those that run or stay
// without a call) with all they reach, then, in the everyday language, what the global scope
// names outside its declarators. `macros` holds the names that macro bodies use and the
// pieces of their token pastes, and `words` the names of the code by their owners: a macro's
// names are used where the code names it (without `words`, everywhere). The subset has
// neither macros nor entries. `known_name` says which names that resolve to nothing are
// declared all the same (no warning).
// The starts that `rules` and keep comments on `lines` make are marked after the entries.
using KnownName = std::function<bool(std::string_view)>;
struct StartRules;
void mark_from_main(Scope& global, ReportSink& report, Language language = Language::subset,
                    const MacroUses* macros = nullptr, std::span<const String> entries = {},
                    KnownName known_name = {}, const CodeWords* words = nullptr,
                    const StringList* lines = nullptr, const StartRules* rules = nullptr);

class Marking {
public:
    // What the language changes in the marking is settled here, once.
    // `others`, when the file is one of several, takes the names that cross files.
    Marking(Scope& any_scope_of_tree, ReportSink& report, Language language = Language::subset,
            const MacroUses* macros = nullptr, KnownName known_name = {},
            OtherFiles* others = nullptr, const CodeWords* words = nullptr);

    // Binds a called name to the first function of that name and marks it, or warns.
    void resolve_function(Scope& scope, const String& name);
    // Marks the scope and everything it reaches, depth first.
    void mark_executed(Scope& scope);
    // Binds a referenced name to the innermost variable of that name, or warns.
    void resolve_variable(Scope& scope, const String& name);
    // After main: follows the names of the global scope that belong to no declarator (macro
    // bodies, ...) and those of declarators that stay although unused, silently, since
    // nothing says that they run. Only the everyday language has such names to follow.
    void mark_file_scope_uses();
    // A function of that name runs although nothing calls it (a constructor or destructor),
    // or a declaration of that name must stay; silent when the file has no such definition.
    void mark_entry(std::string_view name);
    // Another file names it: as mark_entry, and every function of that name runs (the
    // branches of an #if), and its variables of that name are used.
    void mark_definitions(std::string_view name);
    // True when the file defines a function or declares a global variable of that name.
    bool defines(std::string_view name);
    // The file scope names the macro `name` (of this file or another): see invoke_macro.
    void mark_macro(std::string_view name);
    // Whether a use of the name that binds the file's definition may bind another file's too
    // (the definition is not static, or the build may skip it); true when the file has none.
    bool may_bind_elsewhere(std::string_view name);
    // Tells `trace` what the marking follows from now on; the calls above are told as made by
    // `origin`.
    void trace(MarkingTrace* trace, const void* origin) {
        trace_ = trace;
        caller_ = origin;
    }

private:
    // A scope's own names and children, the names of one global declarator (once its
    // variable is used), or the global scope's names outside every declarator.
    enum class Walk { scope, declarator, file_scope };
    // What a frame follows now: its references, then its calls, then its children.
    enum class Phase : std::uint8_t { references, calls, children };
    struct Frame {
        Scope* scope;
        Walk walk;
        Phase phase;
        std::int32_t next;
        std::int32_t end;
        std::int32_t calls_from;
        std::int32_t calls_to;
        const void* origin;  // who follows it, as a trace tells it
    };

    Scope* find_function(std::string_view name);
    Variable* find_variable(Scope& scope, std::string_view name, Scope** declaring = nullptr);
    Variable* find_in(Scope& scope, std::string_view name);
    // The scope that a reference or a call from `scope` makes run next, after setting what
    // it binds and printing what it cannot (unless `quiet`).
    Scope* follow_reference(Scope& scope, const String& name, bool quiet);
    Scope* follow_call(Scope& scope, const String& name, bool quiet);
    // Hands a name that may cross files to the other files; true when one defines it.
    bool reach_others(Scope& from, std::string_view name);
    // The function that bears the name of a file-scope variable just used from `from`, in
    // the everyday language; null otherwise.
    Scope* file_scope_namesake(Scope& from, const String& name);
    const String& reference_at(Frame& frame, std::int32_t i);
    const String& call_at(Frame& frame, std::int32_t i);
    // Tells the report's call record, if any, that code of `from` reaches `function`;
    // returns `function`. When every namesake binds, the other functions of that name run too.
    Scope* reached(Scope& from, Scope& function);
    void use_variable(Scope& from, Scope& declaring, Variable* variable);
    void use_external(Scope& from, std::string_view name);
    // Code of `from` names the macro `name` (of this file or another): the names of its body
    // are used from there, and so are those of the macros it names in turn, each macro once.
    void invoke_macro(Scope& from, std::string_view name);
    // A name of a macro's body, used from `from`: the file's definitions of it (functions and
    // variables), another file's when the use may bind one, and the macro of that name.
    void use_macro_name(Scope& from, std::string_view name);
    // The words of the text of `owner` (a function, a file-scope declarator, or null for the
    // file scope) that name macros are invocations from `from`.
    void use_words(Scope& from, const void* owner);
    bool is_macro(std::string_view name);
    bool is_own_macro(std::string_view name) const;
    // Whether a use that binds this file-scope definition may bind another file's too: it is
    // not static, or the build may skip it (a branch of an #if).
    static bool may_bind_elsewhere(const Scope& function) {
        return !function.internal || function.conditional;
    }
    static bool may_bind_elsewhere(const Variable& variable) {
        return !variable.internal || variable.conditional;
    }
    void set_used(Scope& declaring, Variable* variable);
    void follow_declarator(Variable* variable);
    void descend(Scope* scope);
    void run();
    void warn(const char* kind, const String& name);

    Scope& root_;
    ReportSink& report_;
    CallRecord* record_;
    // The everyday language's differences. A name binds every declaration of its scope that
    // bears it (an extern declaration and its definition, the branches of an #if), not only
    // the first.
    bool binds_every_namesake_;
    // The global scope's names count for a declarator once its variable is used, and those
    // outside every declarator after main; the subset never follows them.
    bool follows_file_scope_;
    // The names that macro bodies use and the pieces of their token pastes, if any.
    const MacroUses* macros_;
    OtherFiles* others_;
    std::unordered_set<std::string_view> macro_names_;
    std::vector<Frame> stack_;
    // The global scope's references and calls by index: declarator slices are taken in any
    // order (everyday language only).
    std::vector<const String*> root_references_;
    std::vector<const String*> root_calls_;
    // Of the global scope's references and calls, those inside a declarator's slice.
    std::vector<char> declarator_references_;
    std::vector<char> declarator_calls_;
    // Everyday language: names declared elsewhere, and the warnings printed by kind and name.
    KnownName known_name_;
    std::unordered_set<std::string> warned_;
    MarkingTrace* trace_ = nullptr;
    const void* caller_ = nullptr;  // the origin of the calls from outside
    const void* origin_ = nullptr;  // the origin of what is followed now
    // The words of the file's code by owner; null when a macro's names are used everywhere.
    const CodeWords* words_;
    // The macros expanded so far, by name: the address of each value stands for the expansion
    // in traces. Those whose names are still to be followed, with the scope that named them.
    std::unordered_map<std::string, char> expansions_;
    struct PendingMacro {
        const std::string* name;
        Scope* from;
        const void* key;
    };
    std::vector<PendingMacro> pending_macros_;
    bool expanding_ = false;
};

}  // namespace cullsrc
