// Written with its own stack, so any depth can be dumped. Every name in a tree is an
// identifier the parser read, so it holds no NUL byte and its whole text is what a
// NUL-terminated print would show.

#include "report/scope_dump.h"

#include <string>
#include <vector>

#include "scope/scope.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

void dump_head(const Scope& scope, std::string_view prefix, TextBatch& out) {
    out.add(prefix).add("CONTEXT ").add(scope.name.view());
    out.add(scope.executed ? " EXECUTED {\n" : " NOT EXECUTED {\n");

    out.add(prefix).add("  VARIABLES: ");
    scope.variables.for_each([&](const Variable* variable) {
        out.add(variable->name.view()).add(variable->used ? "-USED " : "-UNUSED ");
    });
    out.add("\n");

    out.add(prefix).add("  REFERENCES: ");
    scope.references.for_each([&](const String& name) { out.add(name.view()).add(" "); });
    out.add("\n");

    out.add(prefix).add("  CALLS: ");
    scope.calls.for_each([&](const String& name) { out.add(name.view()).add(" "); });
    out.add("\n");
    out.piece_done();
}

}  // namespace

void dump_scope(Scope& scope, std::string_view prefix, TextSink& console) {
    struct Frame {
        Scope* scope;
        std::int32_t next_child;
    };
    std::string indent(prefix);
    TextBatch out(console);
    std::vector<Frame> stack{{&scope, 0}};
    dump_head(scope, indent, out);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next_child < frame.scope->children.size()) {
            Scope* child = frame.scope->children.at(frame.next_child++);
            indent.append("  ");
            dump_head(*child, indent, out);
            stack.push_back({child, 0});
        } else {
            out.add(indent).add("}\n");
            out.piece_done();
            stack.pop_back();
            if (!stack.empty()) indent.resize(indent.size() - 2);
        }
    }
    out.flush();
}

}  // namespace cullsrc
