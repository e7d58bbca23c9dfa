#pragma once
// Which language the lexer and parser read: the tool's own subset of C/C++, or, on request,
// the everyday C that real programs are written in.

namespace cullsrc {

enum class Language { subset, everyday };

}  // namespace cullsrc
