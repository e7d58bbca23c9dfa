// The fixed pipeline of one run.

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
            auto known = [this](std::string_view name) { return is_known_name(name); };
            Marking marking(*global, report_, MarkingRules{true, macro_uses(), known});
            marking.resolve_function(*global, "main");
            for (const String& name : entry_names()) marking.mark_entry(name.view());
            marking.mark_file_scope_uses();
        } else {
            global->resolve_function("main", report_);
        }
        report_.analysed(*global, line_buffer().lines());
        reported = global->report_unused(line_buffer().lines(), report_, fill, report_rules());
        line_buffer().write_lines(output);
        if (Region* region = Region::current()) region->drop_released();
    });
    return reported;
}

}  // namespace cullsrc
