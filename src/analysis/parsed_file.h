#pragma once
// What the analysis takes from a parser's reading of a file: the words of its code that name
// macros, the rules its cut follows, and how many bytes it read.

#include <cstdint>
#include <memory>

#include "analysis/code_words.h"
#include "analysis/cut.h"
#include "support/name_set.h"

namespace cullsrc {

class LineBuffer;
class Parser;
class Scope;

// How the parser's language cuts what is unused from the lines it read.
CutRules cut_rules(Parser& parser);

// The words of the code that `parser` read into `global` that `wanted` holds (all when it is
// null), for the marking of everyday C; null for the default language.
std::unique_ptr<CodeWords> code_words(Parser& parser, Scope& global, const NameSet* wanted);

// Every byte read: the lines, one byte for each line end and one more for each CR LF.
std::int64_t source_bytes(LineBuffer& buffer);

}  // namespace cullsrc
