#pragma once
// The unused declarations of a marked tree: each one reported, then its range cut.

#include <cstdint>

#include "analysis/cut.h"
#include "support/string_list.h"

namespace cullsrc {

class ReportSink;
class Scope;

// Depth first over the tree: an executed scope reports its unused variables (parameters
// never), a function that never runs reports itself as a whole. Once everything is reported,
// each range is overwritten in `lines` with `fill` as `rules` say. Returns how many
// declarations were reported.
std::int64_t report_unused(Scope& global, StringList& lines, ReportSink& report,
                           char fill = FILL_BYTE, const CutRules& rules = {});

}  // namespace cullsrc
