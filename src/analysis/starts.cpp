/*
 * Picks the starts of one file besides main. Command-line roots and reader entries are marked at
 * once. Then each named global function and each global variable is collected if every_definition
 * is set, if the library rule holds and it is not internal, or if a keep comment stands on the
 * line before it. The collected names are marked only after both walks end.
 */
#include "analysis/starts.h"

#include <string_view>
#include <vector>

#include "analysis/marking.h"

namespace cullsrc {

bool keep_comment(const StringList& lines, Position start) {
    // Reads the entry of `lines` one before the start's line, so a start whose line is below 1 or
    // past the list has no such line and gets false.
    if (start.line < 1 || start.line - 1 >= lines.size()) return false;
    std::string_view text = const_cast<StringList&>(lines).at(start.line - 1)->view();
    return text.find("/* cullsrc: keep */") != std::string_view::npos ||
           text.find("// cullsrc: keep") != std::string_view::npos;
}

bool mark_other_starts(Marking& marking, Scope& global, const StringList* lines,
                       std::span<const String> entries, const StartRules& rules,
                       bool every_definition) {
    for (const std::string& root : rules.roots) marking.mark_definitions(root);
    for (const String& name : entries) marking.mark_entry(name.view());
    auto kept = [lines](Position start) { return lines != nullptr && keep_comment(*lines, start); };
    std::vector<std::string_view> starts;
    global.children.for_each([&](Scope* function) {
        if (function->name.length() == 0) return;
        if (every_definition || (rules.library && !function->internal) ||
            kept(function->start)) {
            starts.push_back(function->name.view());
        }
    });
    global.variables.for_each([&](Variable* variable) {
        if (every_definition || (rules.library && !variable->internal) ||
            kept(variable->start)) {
            starts.push_back(variable->name.view());
        }
    });
    for (std::string_view name : starts) marking.mark_definitions(name);
    // Roots alone do not count, so a file whose only starts came from the command line returns
    // false.
    return !starts.empty() || !entries.empty();
}

}  // namespace cullsrc
