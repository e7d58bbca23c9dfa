#pragma once
// The names written in a file's code, by what owns the text they stand in: a function
// definition, a file-scope declarator, or the file scope itself. A function's text goes with
// it when it never runs, and a declarator's when its variable is unused; the rest stays in
// every copy. A macro named in a text is used wherever that text stays, so its body's names
// count from the text's owner.
// Every name of the code is taken, the parser's reading aside: a macro may stand where the
// grammar reads a type, a specifier or a declaration. Directive lines hold none (their
// macros are definitions or conditions); comments and literals are passed over.

#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer/position.h"
#include "support/name_set.h"
#include "support/string.h"
#include "support/string_list.h"

namespace cullsrc {

class Scope;

class CodeWords {
public:
    struct Word {
        String name;
        Position at;  // its first place in the owner's text
    };
    // The words of `lines` that `wanted` holds (all when it is null), each once per owner.
    // `directive_lines` flags the lines of directives.
    CodeWords(Scope& global, const StringList& lines, const std::vector<char>& directive_lines,
              const NameSet* wanted);

    // The words of a function definition (its Scope), of a file-scope declarator (its
    // Variable), or of the text outside both (null), in the order of the text.
    const std::vector<Word>& of(const void* owner) const {
        auto found = words_.find(owner);
        return found == words_.end() ? none_ : found->second;
    }

private:
    std::unordered_map<const void*, std::vector<Word>> words_;
    std::vector<Word> none_;
};

}  // namespace cullsrc
