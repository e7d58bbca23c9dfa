#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "analysis/parsed_file.h"
#include "analysis/starts.h"
#include "lexer/language.h"
#include "lexer/lexer.h"
#include "model/program_model.h"

namespace cullsrc {

class IncludedFiles;
class LineBuffer;
class Parser;
class Scope;
class Source;
class ReportSink;
class TextSink;

// Reads the whole input into a tree, in as many readings as everyday C takes: the text behind
// #if 0 as code first (so that it keeps at least what the default language keeps), then with
// dead branches skipped, then past branches it cannot read (a few), then without the turns
// only C takes. `parser` is left holding the last reading's parser; the last reading's
// failure comes out as its exception. With `included`, the files that everyday C includes
// inside a declaration are read for their names. Everyday C reads `configuration` (#define
// and #undef texts) before the input.
std::unique_ptr<Scope> read_tree(std::unique_ptr<Parser>& parser, Source& input,
                                 ReportSink& report, const LexerLimits& limits, Language language,
                                 const IncludedFiles* included = nullptr,
                                 std::span<const std::string> configuration = {});

// Reads the input's lines and tokens without the grammar: an empty tree, and `parser` holding
// the lines (a file whose text belongs to other files' declarations, which no cut touches).
std::unique_ptr<Scope> read_lines(std::unique_ptr<Parser>& parser, Source& input,
                                  ReportSink& report, const LexerLimits& limits, Language language);

// The rest of one run over a program of one file, read: mark it from its starts, hand the
// marked tree to its report, report every unused declaration and cut its range with `fill`,
// write the kept lines to `output`. Returns how many unused declarations were reported.
std::int64_t process(ProgramModel& model, TextSink& output, char fill = FILL_BYTE);

// Whether `language` reads all of `input` without an error; nothing is reported.
bool parses_whole(Source& input, const LexerLimits& limits, Language language);

}  // namespace cullsrc
