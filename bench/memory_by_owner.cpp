// Where a run's memory goes, by owner: parses a file as the tool does and adds up, for the
// kept lines, the recorded names, the scopes, the variables and the list nodes that link
// scopes and variables, the bytes that each owner's objects and text blocks take, per input
// byte. Text of up to 15 bytes lives inside its String and takes no block of its own.
//
// usage: cullsrc_memory INPUT

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexer/source.h"
#include "parser/parser.h"
#include "report/text_report.h"
#include "scope/scope.h"
#include "support/text_sink.h"

namespace {

using namespace cullsrc;

std::size_t block_of(const String& text) {
    return text.capacity() > 15 ? static_cast<std::size_t>(text.capacity()) + 1 : 0;
}

struct Tally {
    std::size_t lines = 0, names = 0, scopes = 0, variables = 0, lists = 0;
    std::size_t line_count = 0, name_count = 0, scope_count = 0, variable_count = 0;
};

void add_scope(Scope& scope, Tally& tally) {
    std::vector<Scope*> pending{&scope};
    while (!pending.empty()) {
        Scope* current = pending.back();
        pending.pop_back();
        ++tally.scope_count;
        tally.scopes += sizeof(Scope) + block_of(current->name);
        auto name = [&](const String& used) {
            ++tally.name_count;
            tally.names += sizeof(StringNode) + block_of(used);
        };
        current->references.for_each(name);
        current->calls.for_each(name);
        current->variables.for_each([&](Variable* variable) {
            ++tally.variable_count;
            tally.variables += sizeof(Variable) + block_of(variable->name);
            tally.lists += sizeof(PointerNode<Variable>);
        });
        current->children.for_each([&](Scope* child) {
            tally.lists += sizeof(PointerNode<Scope>);
            pending.push_back(child);
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cullsrc_memory INPUT\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    Source source(text);
    std::string console_text;
    StringSink console(console_text);
    TextReport report(console);
    Parser parser(source, report);
    Scope global(nullptr);
    parser.parse_translation_unit(global);
    Tally tally;
    parser.line_buffer().lines().for_each([&](const String& line) {
        ++tally.line_count;
        tally.lines += sizeof(StringNode) + block_of(line);
    });
    add_scope(global, tally);
    double size = static_cast<double>(text.size());
    auto row = [&](const char* owner, std::size_t count, std::size_t total) {
        std::printf("| %s | %zu | %.1f | %.2f |\n", owner, count,
                    count ? static_cast<double>(total) / static_cast<double>(count) : 0.0,
                    static_cast<double>(total) / size);
    };
    std::printf("input: %s, %zu bytes\n\n", argv[1], text.size());
    std::printf("| owner | objects | bytes each | bytes per input byte |\n|---|---:|---:|---:|\n");
    row("lines (node, String, text block)", tally.line_count, tally.lines);
    row("names used and called (node, String, block)", tally.name_count, tally.names);
    row("scopes (Scope, name block)", tally.scope_count, tally.scopes);
    row("variables (Variable, name block)", tally.variable_count, tally.variables);
    row("list nodes of variables and children", tally.variable_count + tally.scope_count - 1,
        tally.lists);
    std::size_t all = tally.lines + tally.names + tally.scopes + tally.variables + tally.lists;
    std::printf("| total | | | %.2f |\n", static_cast<double>(all) / size);
    return 0;
}
