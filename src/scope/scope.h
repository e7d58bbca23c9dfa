#pragma once
// The scope tree: the global scope, one scope per function definition and one per block.
// A Scope owns its Variables and its children; PointerList itself owns nothing. The objects
// of a tree live in one Arena, owned by the root. The tree is a record of what was read and
// what the marking found; the analysis that fills in the marks works on it from outside.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer/position.h"
#include "scope/variable.h"
#include "support/arena.h"
#include "support/name_index.h"
#include "support/pointer_list.h"
#include "support/string.h"
#include "support/string_list.h"

namespace cullsrc {

class Scope {
    // Declared first, so that it goes last: every list below keeps its nodes in it.
    std::unique_ptr<Arena> own_arena_;
    Arena* arena_;

public:
    // A scope with a parent is appended to the parent's children, which then own it.
    explicit Scope(Scope* parent);
    Scope(Scope* parent, const String& name, Position start);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

    // Creates a scope owned by `parent`, in the tree's arena: a block or a function.
    static Scope& open_child(Scope& parent);
    static Scope& open_function(Scope& parent, const String& name, Position start);

    void set_end(Position position) { end = position; }
    // Takes the last child out and destroys it: annuls the scope of a prototype.
    void discard_last_child();

    void add_parameter(const String& variable_name, Position from, Position to);
    Variable& add_variable(const String& variable_name, Position from, Position to);
    // Records of the extended language, kept in the tree's arena.
    DeclaratorDetail& add_detail(Variable& variable);
    Declaration& add_declaration();
    void add_reference(const String& used_name) { references.push(used_name); }
    void add_call(const String& called_name) { calls.push(called_name); }
    // For a copy the caller made and gives up: it goes into the list as it is.
    void add_reference(String&& used_name) { references.push(std::move(used_name)); }
    void add_call(String&& called_name) { calls.push(std::move(called_name)); }

    PointerList<Variable> variables;
    PointerList<Scope> children;
    StringList references;
    StringList calls;
    Scope* parent;
    String name;
    Position start;
    Position end;
    bool executed = false;
    // A function defined `static` (extended language): no other file can call it.
    bool internal = false;
    // Defined in a branch of a conditional that the build may skip (extended language): a
    // call may bind another file's definition of the name instead.
    bool conditional = false;

private:
    // Destroys a child: in place when it lives in the arena, else as a heap object.
    static void release(Scope* child);
    void add(Variable* variable);

    bool in_arena_ = false;
    friend class Marking;

    // Lookup aids built once by the marking, so that resolving a name costs no list walk.
    struct VariableName {
        std::string_view operator()(const Variable* variable) const { return variable->name.view(); }
    };
    struct FunctionName {
        std::string_view operator()(const Scope* function) const { return function->name.view(); }
    };
    struct Lookup {
        NameIndex<Variable, VariableName> variables;
        std::int32_t variables_indexed = -1;
        NameIndex<Scope, FunctionName> functions;
        std::int32_t functions_indexed = -1;  // the children count the index was built for
        // The second and later declarations of a name, for the rules that take them all.
        std::unordered_map<std::string_view, std::vector<Variable*>> later_variables;
        std::unordered_map<std::string_view, std::vector<Scope*>> later_functions;
    };
    // The nearest enclosing scope that declares anything: where a name lookup climbs next.
    Scope* declaring_parent = nullptr;
    std::unique_ptr<Lookup> lookup;
};

}  // namespace cullsrc
