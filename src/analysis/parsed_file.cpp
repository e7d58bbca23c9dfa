#include "analysis/parsed_file.h"

#include <algorithm>
#include <vector>

#include "parser/parser.h"

namespace cullsrc {

namespace {

// One flag per line read: whether it holds a directive.
std::vector<char> directive_line_flags(LineBuffer& buffer) {
    std::vector<char> flags(static_cast<std::size_t>(buffer.lines().size()), 0);
    for (const LineBuffer::LineSpan& span : buffer.directive_lines()) {
        for (std::int32_t line = span.first; line <= span.last; ++line) {
            if (line >= 0 && static_cast<std::size_t>(line) < flags.size()) {
                flags[static_cast<std::size_t>(line)] = 1;
            }
        }
    }
    return flags;
}

}  // namespace

// The everyday language's cuts take whole declarations and leave every directive line whole,
// but for an #include inside a declaration: what it includes is part of the declaration, and
// goes with it.
CutRules cut_rules(Parser& parser) {
    CutRules rules;
    if (parser.language() != Language::everyday) return rules;
    rules.declaration_cuts = true;
    rules.directive_lines = directive_line_flags(parser.line_buffer());
    for (const EverydayWatch::Include& include : parser.includes()) {
        if (!include.inside) continue;
        for (std::int32_t line = include.first_line; line <= include.last_line; ++line) {
            if (static_cast<std::size_t>(line) < rules.directive_lines.size()) {
                rules.directive_lines[static_cast<std::size_t>(line)] = 0;
            }
        }
    }
    return rules;
}

std::unique_ptr<CodeWords> code_words(Parser& parser, Scope& global, const NameSet* wanted) {
    if (parser.language() != Language::everyday) return nullptr;
    LineBuffer& buffer = parser.line_buffer();
    return std::make_unique<CodeWords>(global, buffer.lines(), directive_line_flags(buffer),
                                       wanted);
}

std::int64_t source_bytes(LineBuffer& buffer) {
    const StringList& lines = buffer.lines();
    std::int64_t bytes = std::max<std::int64_t>(lines.size() - 1, 0);
    std::size_t index = 0;
    lines.for_each([&](const String& line) {
        bytes += line.length() + (buffer.ended_by_crlf(index++) ? 1 : 0);
    });
    return bytes;
}

}  // namespace cullsrc
