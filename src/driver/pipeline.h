#pragma once

#include <cstdint>

#include "analysis/cut.h"

namespace cullsrc {

class Parser;
class ReportSink;
class TextSink;

// The fixed pipeline of one run over a primed parser: parse the whole input, mark from main,
// hand the marked tree to `report`, report every unused declaration and cut its range with
// `fill`, write the kept lines to `output`. Returns how many unused declarations were
// reported; an early end comes out as the parser's exception.
std::int64_t process(Parser& parser, ReportSink& report, TextSink& output, char fill = FILL_BYTE);

}  // namespace cullsrc
