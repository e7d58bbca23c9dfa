#include "analysis/marking.h"

#include <string>

#include "analysis/call_record.h"
#include "analysis/code_words.h"
#include "analysis/starts.h"
#include "sink/report_sink.h"
#include "watch/macro_uses.h"

namespace cullsrc {

namespace {

// Lists this short are searched directly; longer ones get a hash index.
constexpr std::int32_t short_list = 8;

Scope& root_of(Scope& scope) {
    Scope* root = &scope;
    while (root->parent != nullptr) root = root->parent;
    return *root;
}

}  // namespace

void mark_from_main(Scope& global, ReportSink& report, Language language,
                    const MacroUses* macros, std::span<const String> entries,
                    KnownName known_name, const CodeWords* words, const StringList* lines,
                    const StartRules* rules) {
    global.executed = true;
    Marking marking(global, report, language, macros, std::move(known_name), nullptr, words);
    marking.resolve_function(global, "main");
    mark_other_starts(marking, global, lines, entries, rules != nullptr ? *rules : StartRules{});
    marking.mark_file_scope_uses();
}

// Sets, for every scope of the tree, the nearest enclosing scope that declares variables:
// a name lookup climbs only through those, whatever the nesting depth between them.
Marking::Marking(Scope& any_scope_of_tree, ReportSink& report, Language language,
                 const MacroUses* macros, KnownName known_name, OtherFiles* others,
                 const CodeWords* words)
    : root_(root_of(any_scope_of_tree)),
      report_(report),
      record_(report.call_record()),
      binds_every_namesake_(language == Language::everyday),
      follows_file_scope_(language == Language::everyday),
      macros_(language == Language::everyday ? macros : nullptr),
      others_(others),
      known_name_(std::move(known_name)),
      words_(language == Language::everyday ? words : nullptr) {
    std::vector<Scope*> pending{&root_};
    while (!pending.empty()) {
        Scope* scope = pending.back();
        pending.pop_back();
        Scope* declaring = scope->variables.size() > 0 ? scope : scope->declaring_parent;
        scope->children.for_each([&](Scope* child) {
            child->declaring_parent = declaring;
            pending.push_back(child);
        });
    }
    if (macros_ != nullptr) {
        for (const MacroName& use : macros_->names) macro_names_.insert(use.name);
    }
    if (follows_file_scope_) {
        root_.references.for_each([&](const String& name) { root_references_.push_back(&name); });
        root_.calls.for_each([&](const String& name) { root_calls_.push_back(&name); });
    }
}

// A scope's own walk goes forward through its lists; the walks of the global scope's
// declarators jump around in them and go by index.
const String& Marking::reference_at(Frame& frame, std::int32_t i) {
    if (frame.walk == Walk::scope) return *frame.scope->references.at(i);
    return *root_references_[static_cast<std::size_t>(i)];
}

const String& Marking::call_at(Frame& frame, std::int32_t i) {
    if (frame.walk == Walk::scope) return *frame.scope->calls.at(i);
    return *root_calls_[static_cast<std::size_t>(i)];
}

void Marking::resolve_function(Scope& scope, const String& name) {
    (void)scope;  // only the global scope's children bear names: every call is settled there
    origin_ = caller_;
    if (Scope* function = find_function(name.view())) {
        // In the extended language every definition of the name starts a run: the branches
        // of an #if may each hold one main.
        if (binds_every_namesake_) {
            auto later = root_.lookup->later_functions.find(function->name.view());
            if (later != root_.lookup->later_functions.end()) {
                for (Scope* other : later->second) descend(other);
            }
        }
        mark_executed(*function);
    } else {
        warn("function", name);
    }
}

void Marking::resolve_variable(Scope& scope, const String& name) {
    Scope* declaring = nullptr;
    if (Variable* variable = find_variable(scope, name.view(), &declaring)) {
        set_used(*declaring, variable);
        run();
    } else {
        warn("variable", name);
    }
}

void Marking::mark_entry(std::string_view name) {
    origin_ = caller_;
    if (Scope* function = find_function(name)) {
        if (record_ != nullptr) record_->entry(function);
        mark_executed(*function);
        // Every function of the name starts: each invocation of a macro the tool cannot see
        // (TEST(a) { ... } TEST(b) { ... }) defines one of its own.
        if (binds_every_namesake_ && root_.lookup) {
            auto later = root_.lookup->later_functions.find(function->name.view());
            if (later != root_.lookup->later_functions.end()) {
                for (Scope* other : later->second) {
                    if (record_ != nullptr) record_->entry(other);
                    mark_executed(*other);
                }
            }
        }
    } else if (Variable* variable = find_in(root_, name)) {
        if (record_ != nullptr) record_->entry(variable);
        use_variable(root_, root_, variable);
        run();
    }
}

void Marking::mark_definitions(std::string_view name) {
    origin_ = caller_;
    Scope* function = find_function(name);
    if (function == nullptr) return mark_entry(name);
    descend(function);
    if (binds_every_namesake_ && root_.lookup) {
        auto later = root_.lookup->later_functions.find(function->name.view());
        if (later != root_.lookup->later_functions.end()) {
            for (Scope* other : later->second) descend(other);
        }
    }
    if (binds_every_namesake_) {
        if (Variable* variable = find_in(root_, name)) use_variable(root_, root_, variable);
    }
    run();
}

void Marking::mark_macro(std::string_view name) {
    origin_ = caller_;
    invoke_macro(root_, name);
    run();
}

bool Marking::defines(std::string_view name) {
    return find_function(name) != nullptr || find_in(root_, name) != nullptr;
}

bool Marking::is_own_macro(std::string_view name) const {
    return macros_ != nullptr && macros_->has_macros() && macros_->defined(name);
}

bool Marking::is_macro(std::string_view name) {
    return is_own_macro(name) || (others_ != nullptr && others_->has_macro(name));
}

void Marking::invoke_macro(Scope& from, std::string_view name) {
    auto [found, added] = expansions_.try_emplace(std::string(name), 0);
    const void* key = &found->second;
    if (trace_ != nullptr) trace_->macro(origin_, key, found->first);
    if (record_ != nullptr) record_->invoked(from, origin_, key);
    if (!added) return;
    if (record_ != nullptr) {
        std::int32_t line = is_own_macro(name) ? macros_->defined_at(name) : -1;
        record_->expanded(key, CallRecord::Expansion{found->first, line, {&from, origin_}});
    }
    pending_macros_.push_back(PendingMacro{&found->first, &from, key});
    // Macros that a body names wait for the loop below: no chain of them deepens the stack.
    if (expanding_) return;
    expanding_ = true;
    const void* outer = origin_;
    while (!pending_macros_.empty()) {
        PendingMacro macro = pending_macros_.back();
        pending_macros_.pop_back();
        origin_ = macro.key;
        if (macros_ != nullptr) {
            if (const std::vector<MacroName>* body = macros_->body(*macro.name)) {
                for (std::size_t i = 0; i < body->size(); ++i) {
                    use_macro_name(*macro.from, (*body)[i].name);
                }
            }
        }
        if (others_ != nullptr) {
            others_->for_each_macro_name(
                *macro.name, [&](std::string_view use) { use_macro_name(*macro.from, use); });
        }
    }
    origin_ = outer;
    expanding_ = false;
}

void Marking::use_macro_name(Scope& from, std::string_view name) {
    if (is_macro(name)) invoke_macro(from, name);
    if (Scope* function = find_function(name)) descend(reached(from, *function));
    if (Variable* variable = find_in(root_, name)) use_variable(from, root_, variable);
    if (may_bind_elsewhere(name)) reach_others(from, name);
}

bool Marking::may_bind_elsewhere(std::string_view name) {
    if (Scope* function = find_function(name)) return may_bind_elsewhere(*function);
    if (Variable* variable = find_in(root_, name)) return may_bind_elsewhere(*variable);
    return true;
}

void Marking::use_words(Scope& from, const void* owner) {
    if (words_ == nullptr) return;
    const void* outer = origin_;
    if (owner != nullptr) origin_ = owner;
    for (const CodeWords::Word& word : words_->of(owner)) {
        std::string_view name = word.name.view();
        if (trace_ != nullptr) trace_->word(origin_, name);
        if (is_macro(name)) invoke_macro(from, name);
    }
    origin_ = outer;
}

void Marking::mark_executed(Scope& scope) {
    descend(&scope);
    run();
}

void Marking::mark_file_scope_uses() {
    if (!follows_file_scope_) return;
    origin_ = caller_;
    declarator_references_.assign(static_cast<std::size_t>(root_.references.size()), 0);
    declarator_calls_.assign(static_cast<std::size_t>(root_.calls.size()), 0);
    root_.variables.for_each([&](Variable* variable) {
        const DeclaratorDetail* detail = variable->detail;
        if (detail == nullptr) return;
        for (std::int32_t i = detail->references_from; i < detail->references_to; ++i) {
            declarator_references_[static_cast<std::size_t>(i)] = 1;
        }
        for (std::int32_t i = detail->calls_from; i < detail->calls_to; ++i) {
            declarator_calls_[static_cast<std::size_t>(i)] = 1;
        }
    });
    stack_.push_back(Frame{&root_, Walk::file_scope, Phase::references, 0,
                           root_.references.size(), 0, root_.calls.size(), origin_});
    use_words(root_, nullptr);
    // A macro that a token paste may name, in a way no invocation tells (its arguments
    // unknown), is used from the file scope; without the words of the code, every macro is.
    if (macros_ != nullptr && macros_->has_macros() && (words_ == nullptr || macros_->has_pastes())) {
        macros_->for_each_macro([&](const std::string& name, const std::vector<MacroName>&) {
            if (words_ == nullptr || macros_->pasted(name)) invoke_macro(root_, name);
        });
    }
    run();
    // A declarator that stays in the copy although unused keeps what it names.
    origin_ = caller_;
    root_.variables.for_each([&](Variable* variable) {
        if (!variable->used && variable->detail != nullptr &&
            variable->detail->initializer_has_effect) {
            if (trace_ != nullptr) trace_->variable(origin_, *variable);
            follow_declarator(variable);
        }
    });
    run();
}

// A scope is marked before its names are followed, so recursion ends at the second visit.
// Names are followed in order: references, then calls, each call's whole descent finished
// before the next, then the children.
void Marking::run() {
    while (!stack_.empty()) {
        Frame& frame = stack_.back();
        Scope& current = *frame.scope;
        origin_ = frame.origin;
        bool quiet = frame.walk == Walk::file_scope;
        Scope* next = nullptr;
        if (frame.phase == Phase::references) {
            if (frame.next < frame.end) {
                std::int32_t i = frame.next++;
                if (!quiet || !declarator_references_[static_cast<std::size_t>(i)]) {
                    next = follow_reference(current, reference_at(frame, i), quiet);
                }
            } else {
                frame.phase = Phase::calls;
                frame.next = frame.calls_from;
                frame.end = frame.calls_to;
            }
        } else if (frame.phase == Phase::calls) {
            if (frame.next < frame.end) {
                std::int32_t i = frame.next++;
                if (!quiet || !declarator_calls_[static_cast<std::size_t>(i)]) {
                    next = follow_call(current, call_at(frame, i), quiet);
                }
            } else {
                frame.phase = Phase::children;
                frame.next = 0;
                frame.end = frame.walk == Walk::scope ? current.children.size() : 0;
            }
        } else if (frame.next < frame.end) {
            next = current.children.at(frame.next++);
        } else {
            stack_.pop_back();
        }
        descend(next);
    }
}

void Marking::descend(Scope* scope) {
    if (scope == nullptr) return;
    // A file-scope function follows its own code; a block, that of its function.
    bool file_scope = scope->parent == &root_;
    if (trace_ != nullptr && file_scope) trace_->function(origin_, *scope);
    if (scope->executed) return;
    scope->executed = true;
    stack_.push_back(Frame{scope, Walk::scope, Phase::references, 0, scope->references.size(), 0,
                           scope->calls.size(), file_scope ? scope : origin_});
    // A macro may be expanded in any code that runs: the variables it names are used there.
    bool own = macros_ != nullptr && (!macro_names_.empty() || macros_->has_pastes());
    if (own || others_ != nullptr) {
        scope->variables.for_each([&](Variable* variable) {
            std::string_view name = variable->name.view();
            if ((own && (macro_names_.count(name) != 0 || macros_->pasted(name))) ||
                (others_ != nullptr && others_->named_by_macros(name))) {
                variable->used = true;
                if (variable->external) use_external(*scope, name);
            }
        });
    }
    if (file_scope) use_words(*scope, scope);
}

// A name used as a value may be a function (a callback, a handler stored away): if no
// variable takes it, the function of that name counts as used.
Scope* Marking::follow_reference(Scope& scope, const String& name, bool quiet) {
    if (is_own_macro(name.view())) invoke_macro(scope, name.view());
    Scope* declaring = nullptr;
    if (Variable* variable = find_variable(scope, name.view(), &declaring)) {
        use_variable(scope, *declaring, variable);
        if (declaring == &root_ && may_bind_elsewhere(*variable)) reach_others(scope, name.view());
        return declaring == &root_ ? file_scope_namesake(scope, name) : nullptr;
    }
    if (Scope* function = find_function(name.view())) {
        if (may_bind_elsewhere(*function)) reach_others(scope, name.view());
        return reached(scope, *function);
    }
    if (!reach_others(scope, name.view()) && !quiet) warn("variable", name);
    return nullptr;
}

// Another file's macro of that name is expanded here, and declares the name.
bool Marking::reach_others(Scope& from, std::string_view name) {
    if (trace_ != nullptr) trace_->crossing(origin_, name);
    if (record_ != nullptr) record_->crossed(name, from, origin_);
    if (others_ == nullptr) return false;
    bool defined = others_->reach(from, name, origin_);
    if (others_->has_macro(name)) {
        invoke_macro(from, name);
        defined = true;
    }
    return defined;
}

// A call that reaches no function may go through a variable (a function pointer), which
// then counts as used.
Scope* Marking::follow_call(Scope& scope, const String& name, bool quiet) {
    if (is_own_macro(name.view())) invoke_macro(scope, name.view());
    if (Scope* function = find_function(name.view())) {
        if (may_bind_elsewhere(*function)) reach_others(scope, name.view());
        if (binds_every_namesake_) {
            if (Variable* variable = find_in(root_, name.view())) use_variable(scope, root_, variable);
        }
        return reached(scope, *function);
    }
    Scope* declaring = nullptr;
    if (Variable* variable = find_variable(scope, name.view(), &declaring)) {
        use_variable(scope, *declaring, variable);
        if (declaring == &root_ && may_bind_elsewhere(*variable)) reach_others(scope, name.view());
        return nullptr;
    }
    if (!reach_others(scope, name.view()) && !quiet) warn("function", name);
    return nullptr;
}

// In the everyday language a file-scope variable and a function may bear the same name (each
// in a branch of an #if): the name keeps both.
Scope* Marking::file_scope_namesake(Scope& from, const String& name) {
    if (!binds_every_namesake_) return nullptr;
    Scope* function = find_function(name.view());
    return function != nullptr ? reached(from, *function) : nullptr;
}

// In the everyday language a name binds every variable of its scope that bears it (an
// extern declaration and its definition, or the branches of an #if).
void Marking::use_variable(Scope& from, Scope& declaring, Variable* variable) {
    set_used(declaring, variable);
    if (record_ != nullptr) record_->named(from, *variable, origin_);
    if (variable->external && &declaring != &root_) use_external(from, variable->name.view());
    if (!binds_every_namesake_) return;
    if (declaring.variables.size() <= short_list) {
        declaring.variables.for_each([&](Variable* other) {
            if (other != variable && other->name.view() == variable->name.view()) {
                set_used(declaring, other);
            }
        });
    } else if (declaring.lookup) {
        auto later = declaring.lookup->later_variables.find(variable->name.view());
        if (later != declaring.lookup->later_variables.end()) {
            for (Variable* other : later->second) set_used(declaring, other);
        }
    }
}

// A block's extern declaration names the file scope's variable, and another file's when the
// file has none or its own may not be the one the build binds.
void Marking::use_external(Scope& from, std::string_view name) {
    Variable* global = find_in(root_, name);
    if (global != nullptr) use_variable(from, root_, global);
    if (global == nullptr || may_bind_elsewhere(*global)) reach_others(from, name);
}

void Marking::set_used(Scope& declaring, Variable* variable) {
    if (trace_ != nullptr && &declaring == &root_) trace_->variable(origin_, *variable);
    variable->used = true;
    // The global scope's names are not followed as a whole: those of a declarator count
    // once its variable is used.
    if (follows_file_scope_ && &declaring == &root_) follow_declarator(variable);
}

void Marking::follow_declarator(Variable* variable) {
    DeclaratorDetail* detail = variable->detail;
    if (detail == nullptr || detail->uses_followed) return;
    detail->uses_followed = true;
    use_words(root_, variable);
    if (detail->references_from == detail->references_to &&
        detail->calls_from == detail->calls_to) {
        return;
    }
    stack_.push_back(Frame{&root_, Walk::declarator, Phase::references, detail->references_from,
                           detail->references_to, detail->calls_from, detail->calls_to,
                           variable});
}

Scope* Marking::reached(Scope& from, Scope& function) {
    if (record_ != nullptr) record_->reached(from, function, origin_);
    // In the everyday language a name binds every function that bears it (definitions in
    // the branches of an #if): the others run too.
    if (binds_every_namesake_ && root_.lookup) {
        auto later = root_.lookup->later_functions.find(function.name.view());
        if (later != root_.lookup->later_functions.end()) {
            for (Scope* other : later->second) {
                if (record_ != nullptr) record_->reached(from, *other, origin_);
                descend(other);
            }
        }
    }
    return &function;
}

Scope* Marking::find_function(std::string_view name) {
    if (!root_.lookup) root_.lookup = std::make_unique<Scope::Lookup>();
    Scope::Lookup& lookup = *root_.lookup;
    if (lookup.functions_indexed != root_.children.size()) {
        lookup.functions.clear();
        lookup.later_functions.clear();
        lookup.functions.reserve(static_cast<std::size_t>(root_.children.size()));
        root_.children.for_each([&](Scope* child) {
            if (child->name.length() == 0) return;
            if (lookup.functions.insert(child) != child && binds_every_namesake_) {
                lookup.later_functions[child->name.view()].push_back(child);
            }
        });
        lookup.functions_indexed = root_.children.size();
    }
    return lookup.functions.find(name);
}

Variable* Marking::find_variable(Scope& scope, std::string_view name, Scope** declaring_scope) {
    Scope* declaring = scope.variables.size() > 0 ? &scope : scope.declaring_parent;
    for (; declaring != nullptr; declaring = declaring->declaring_parent) {
        if (Variable* variable = find_in(*declaring, name)) {
            if (declaring_scope != nullptr) *declaring_scope = declaring;
            return variable;
        }
    }
    return nullptr;
}

// The first variable of that name in the scope's own list.
Variable* Marking::find_in(Scope& scope, std::string_view name) {
    std::int32_t count = scope.variables.size();
    if (count <= short_list) {
        return scope.variables.find_first(
            [&](const Variable* variable) { return variable->name.view() == name; });
    }
    if (!scope.lookup) scope.lookup = std::make_unique<Scope::Lookup>();
    auto& index = scope.lookup->variables;
    if (scope.lookup->variables_indexed != count) {
        index.clear();
        index.reserve(static_cast<std::size_t>(count));
        scope.lookup->later_variables.clear();
        scope.variables.for_each([&](Variable* variable) {
            if (index.insert(variable) != variable && binds_every_namesake_) {
                scope.lookup->later_variables[variable->name.view()].push_back(variable);
            }
        });
        scope.lookup->variables_indexed = count;
    }
    return index.find(name);
}

void Marking::warn(const char* kind, const String& name) {
    // A macro that the file defines is declared there.
    if (macros_ != nullptr && macros_->defined(name.view())) return;
    if (known_name_ && known_name_(name.view())) return;
    if (others_ != nullptr && others_->declares(name.view())) return;
    // Once per name and kind: a library function called a hundred times is one fact, whose
    // uses are still counted.
    if (follows_file_scope_ && !warned_.emplace(std::string(kind) + ' ' + std::string(name.view())).second) {
        return report_.unresolved_again(kind, name.view());
    }
    report_.unresolved(kind, name.view());
}

}  // namespace cullsrc
