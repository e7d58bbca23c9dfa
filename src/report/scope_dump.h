#pragma once
// The scope tree as the default report prints it: each scope's variables, names used and
// called, and whether the marking reached it, indented by depth.

#include <string_view>

namespace cullsrc {

class Scope;
class TextSink;

// Writes `scope` and everything below it, each line starting with `prefix`.
void dump_scope(Scope& scope, std::string_view prefix, TextSink& console);

}  // namespace cullsrc
