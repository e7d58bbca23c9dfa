// The fixed pipeline of one run.

#include <memory>

#include "parser/parser.h"
#include "report/report_sink.h"
#include "support/region.h"
#include "support/stack_room.h"
#include "support/text_sink.h"

namespace cullsrc {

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
        global->resolve_function("main", report_);
        report_.analysed(*global, line_buffer().lines());
        reported = global->report_unused(line_buffer().lines(), report_, fill);
        line_buffer().write_lines(output);
    });
    return reported;
}

}  // namespace cullsrc
