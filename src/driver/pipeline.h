#pragma once

#include <cstdint>

#include "analysis/cut.h"
#include "lexer/language.h"
#include "lexer/lexer.h"

namespace cullsrc {

class Parser;
class Source;
class ReportSink;
class TextSink;

// The fixed pipeline of one run over a primed parser: parse the whole input, mark from main,
// hand the marked tree to `report`, report every unused declaration and cut its range with
// `fill`, write the kept lines to `output`. Returns how many unused declarations were
// reported; an early end comes out as the parser's exception.
std::int64_t process(Parser& parser, ReportSink& report, TextSink& output, char fill = FILL_BYTE);

// Whether `language` reads all of `input` without an error; nothing is reported.
bool parses_whole(Source& input, const LexerLimits& limits, Language language);

}  // namespace cullsrc
