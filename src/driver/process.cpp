// The fixed pipeline of one run.

#include <algorithm>
#include <memory>

#include "analysis/marking.h"
#include "parser/parser.h"
#include "report/report_sink.h"
#include "support/region.h"
#include "support/stack_room.h"
#include "support/text_sink.h"

namespace cullsrc {

// The extended language's cuts leave every directive line whole.
ReportRules Parser::report_rules() {
    ReportRules rules;
    if (language() != Language::everyday) return rules;
    rules.extended = true;
    rules.directive_lines.assign(static_cast<std::size_t>(line_buffer().lines().size()), 0);
    for (const LineBuffer::LineSpan& span : line_buffer().directive_lines()) {
        for (std::int32_t line = span.first; line <= span.last; ++line) {
            if (static_cast<std::size_t>(line) < rules.directive_lines.size()) {
                rules.directive_lines[static_cast<std::size_t>(line)] = 1;
            }
        }
    }
    return rules;
}

// Every byte read: the lines, one byte for each line end and one more for each CR LF.
std::int64_t Parser::source_bytes() {
    const StringList& lines = line_buffer().lines();
    std::int64_t bytes = std::max<std::int64_t>(lines.size() - 1, 0);
    std::size_t index = 0;
    lines.for_each([&](const String& line) {
        bytes += line.length() + (line_buffer().ended_by_crlf(index++) ? 1 : 0);
    });
    return bytes;
}

std::int64_t Parser::process(TextSink& output, char fill) {
    std::int64_t reported = 0;
    // The whole run goes on a stack segment whose size is known, so that deep input can
    // tell when to move on to more stack.
    with_stack_room([&] {
        auto global = std::make_unique<Scope>(nullptr);
        {
            // What parsing allocates (lines, names) lives until the run is over.
            RegionOpen parsing;
            parse_translation_unit(*global);
        }
        global->executed = true;
        if (language() == Language::everyday) {
            Marking marking(*global, report_, MarkingRules{true, macro_uses()});
            marking.resolve_function(*global, "main");
            for (const String& name : entry_names()) marking.mark_entry(name.view());
            marking.mark_file_scope_uses();
        } else {
            global->resolve_function("main", report_);
        }
        report_.source_bytes(source_bytes());
        report_.analysed(*global, line_buffer().lines());
        reported = global->report_unused(line_buffer().lines(), report_, fill, report_rules());
        line_buffer().write_lines(output);
        if (Region* region = Region::current()) region->drop_released();
    });
    return reported;
}

}  // namespace cullsrc
