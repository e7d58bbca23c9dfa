#include "driver/pipeline.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

#include "analysis/marking.h"
#include "analysis/parsed_file.h"
#include "analysis/unused.h"
#include "driver/write_lines.h"
#include "parser/parser.h"
#include "sink/report_sink.h"
#include "support/region.h"
#include "support/stack_room.h"
#include "support/text_sink.h"
#include "watch/macro_uses.h"

namespace cullsrc {

bool parses_whole(Source& input, const LexerLimits& limits, Language language) {
    SilentReport nobody;
    bool whole = false;
    try {
        with_stack_room([&] {
            Parser parser(input, nobody, limits, language);
            auto global = std::make_unique<Scope>(nullptr);
            RegionOpen parsing;
            parser.parse_translation_unit(*global);
            whole = true;
        });
    } catch (const Failure&) {
    } catch (const InputTooLarge&) {
    } catch (const ReadFailure&) {
    } catch (const std::bad_alloc&) {
    }
    return whole;
}

namespace {

// Readings of one input that fail inside a branch under an unknown condition, retried with
// that branch skipped: a few at most, so that a run stays linear.
constexpr int max_recoveries = 8;

// Whether a failed reading of everyday C is worth another: one that skips the branch under an
// unknown condition it failed in, so that the rest of the file is still read; or, when none
// is left, one without the turns only C takes (a dead branch skipped, a statement-like macro
// before a keyword), as a reader that knows no C reads the text.
bool next_reading(const Parser& parser, int attempt, std::unordered_set<std::int32_t>& unreadable,
                  bool& without_c_turns) {
    if (parser.language() != Language::everyday || without_c_turns) return false;
    std::int32_t branch = parser.suspect_branch();
    if (branch >= 0 && attempt < max_recoveries && unreadable.insert(branch).second) return true;
    if (!parser.took_c_turn()) return false;
    without_c_turns = true;
    return true;
}

}  // namespace

std::unique_ptr<Scope> read_tree(std::unique_ptr<Parser>& parser, Source& input,
                                 ReportSink& report, const LexerLimits& limits, Language language,
                                 const IncludedFiles* included,
                                 std::span<const std::string> configuration) {
    std::unordered_set<std::int32_t> unreadable;
    bool without_c_turns = false;
    bool every_branch = language == Language::everyday;
    for (int attempt = 0;; ++attempt) {
        parser.reset();
        // Primed once constructed, so that an error in the first token still finds the lines
        // read before it.
        parser = std::make_unique<Parser>(input, report, limits, language, PrimeLater{});
        parser->skip_unreadable_branches(unreadable);
        if (every_branch) parser->read_every_branch();
        if (without_c_turns) parser->read_without_c_turns();
        if (included != nullptr) parser->read_included(*included);
        for (const std::string& directive : configuration) {
            parser->macro_values().read_directive(directive, true);
        }
        try {
            parser->prime();
            auto global = std::make_unique<Scope>(nullptr);
            // The whole reading goes on a stack segment whose size is known, so that deep
            // input can tell when to move on to more stack.
            with_stack_room([&] {
                // What parsing allocates (lines, names) lives until the run is over.
                RegionOpen parsing;
                parser->parse_translation_unit(*global);
            });
            return global;
        } catch (const Failure&) {
            if (every_branch) {
                every_branch = false;
                if (parser->saw_dead_branch()) {
                    if (!input.rewind()) throw;
                    continue;
                }
            }
            if (!next_reading(*parser, attempt, unreadable, without_c_turns) || !input.rewind()) {
                throw;
            }
        }
    }
}

std::unique_ptr<Scope> read_lines(std::unique_ptr<Parser>& parser, Source& input,
                                  ReportSink& report, const LexerLimits& limits, Language language) {
    parser = std::make_unique<Parser>(input, report, limits, language, PrimeLater{});
    auto global = std::make_unique<Scope>(nullptr);
    RegionOpen reading;
    parser->prime();
    while (parser->current_token() != EOI) parser->match(parser->current_token());
    return global;
}

std::int64_t process(ProgramModel& model, TextSink& output, char fill) {
    std::int64_t reported = 0;
    ModelFile& file = model.file(0);
    Parser& parser = *file.parser;
    Scope& global = *file.global;
    ReportSink& report = *file.report;
    with_stack_room([&] {
        for (std::int64_t i = 0; i < parser.prototypes(); ++i) report.prototype();
        model.mark();
        StringList& lines = parser.line_buffer().lines();
        report.source_bytes(source_bytes(parser.line_buffer()));
        report.analysed(global, lines);
        reported = report_unused(global, lines, report, fill, cut_rules(parser));
        write_lines(parser.line_buffer(), output);
        if (Region* region = Region::current()) region->drop_released();
    });
    return reported;
}

}  // namespace cullsrc
