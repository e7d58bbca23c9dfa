#pragma once
// The macros of the headers a file includes at file scope, as the program finds
// them: after `#include "api.h"` the file may name a function through a macro of api.h
// (int BZ_API(compress)(int n) { ... }), as the compiler expands it there.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lexer/macro_values.h"

#include "watch/fragments.h"
#include "watch/function_macros.h"
#include "watch/macro_uses.h"

namespace cullsrc {

class HeaderMacros {
public:
    // `uses` take the headers' macros as the file's own, so that the file's invocations of
    // them expand (RUN_CASE(one) names case_one); `macros` keep the function-like ones whole.
    // `values` learn what every build defines: a header's unconditional #define, where every
    // build reads the #include (`certain`) and finds that header.
    HeaderMacros(const IncludedFiles& files, MacroUses& uses, FunctionMacros& macros,
                 MacroValues& values)
        : files_(files), uses_(uses), macros_(macros), values_(values) {}

    // Reads the #define and #undef lines of the file that `#include "name"` names from the
    // file being read, and of the files it includes in turn, each once.
    void read(std::string_view name, bool certain);

private:
    class Reading;
    void read_file(const IncludedFile& file, std::size_t depth, bool certain);

    const IncludedFiles& files_;
    MacroUses& uses_;
    FunctionMacros& macros_;
    MacroValues& values_;
    // The paths already read, and whether a guard makes a second #include of one change nothing.
    std::unordered_map<std::string, bool> read_;
    // Headers read for one file stay within this many bytes, so that a run stays linear in
    // what it reads; past it, a macro the file does not see keeps what it names.
    std::size_t budget_ = std::size_t{16} << 20;
};

}  // namespace cullsrc
