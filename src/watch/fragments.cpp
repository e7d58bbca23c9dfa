/*
 * Reads a file included inside a declaration, and the quoted files it includes in turn, collecting
 * every name its tokens spell or its pastes build. FragmentReader::read points probe_ at the
 * caller's token watch, resets whole_, and calls read_file, which lexes the text with a Reading as
 * observer. Reading calls read_file again for each nested quoted #include. whole_ turns false for
 * a file not found, too deep, cyclic, skipped for the budget or not lexed to its end.
 */
#include "watch/fragments.h"

#include <algorithm>

#include "lexer/lexer.h"
#include "lexer/source.h"
#include "lexer/token_observer.h"
#include "support/failure.h"
#include "watch/paste_calls.h"

namespace cullsrc {

namespace {

// Files included inside included files, deeper than this, add nothing more.
constexpr std::size_t max_depth = 32;

}  // namespace

// Only the quoted form counts: ` include "list.def"` gives `list.def`, while an angle-bracket
// include or a missing closing quote gives empty.
std::string_view quoted_include(std::string_view text) {
    constexpr auto none = std::string_view::npos;
    std::size_t at = text.find_first_not_of(" \t");
    if (at == none || text.substr(at, 7) != "include") return {};
    std::size_t open = text.find_first_not_of(" \t", at + 7);
    if (open == none || text[open] != '"') return {};
    std::size_t close = text.find('"', open + 1);
    if (close == none) return {};
    return text.substr(open + 1, close - open - 1);
}

// One file's tokens and directives, as its lexer consumes them: every name, and every name
// that an invocation of a pasting macro builds; every branch of its conditionals is read.
class FragmentReader::Reading final : public TokenObserver {
public:
    Reading(FragmentReader& reader, const IncludedFile& file, std::vector<MacroName>& names,
            std::size_t depth)
        : reader_(reader), file_(file), names_(names), depth_(depth), pastes_(reader.macros_) {}

    void consumed(TokenKind kind, std::string_view lexeme, TokenKind next) override {
        // A name followed by '(' is kept as a call, so one name may stand once as a call and once
        // as a plain use.
        if (kind == IDENT) names_.push_back({std::string(lexeme), next == LPAR});
        reader_.probe_->see(kind, lexeme, next);
        pastes_.see(kind, lexeme, next);
        if (pastes_.has_built()) {
            for (std::string& name : pastes_.take_built()) names_.push_back({std::move(name), false});
        }
    }
    void directive(std::string_view text, const DirectivePlace& place) override {
        std::string_view name = quoted_include(text);
        if (!name.empty()) {
            if (std::optional<IncludedFile> found = reader_.files_.find(name, file_.path)) {
                reader_.read_file(*found, names_, depth_ + 1);
            } else {
                reader_.whole_ = false;
            }
            return;
        }
        // Every branch is read, so all #define and #undef lines reach the values, but only those
        // outside skipped branches reach the macros that expand later pastes.
        reader_.values_.read_directive(text, false);
        if (!place.skipped) reader_.macros_.read_directive(text);
    }
    void dead_name(std::string_view name) override { names_.push_back({std::string(name), false}); }

private:
    FragmentReader& reader_;
    const IncludedFile& file_;
    std::vector<MacroName>& names_;
    std::size_t depth_;
    PasteCalls pastes_;
};

bool FragmentReader::read(std::string_view name, TokenWatch& probe) {
    std::optional<IncludedFile> found = files_.find(name, {});
    if (!found) return false;
    std::vector<MacroName> names;
    // probe_ is set only for this reading, and every consumed token goes through it.
    probe_ = &probe;
    whole_ = true;
    read_file(*found, names, 0);
    probe_ = nullptr;
    std::unordered_set<std::string> seen;
    for (MacroName& use : names) {
        // The key puts "(" before a call, so `F(` and `F` each stay once.
        if (seen.insert(std::string(use.call ? "(" : "") + use.name).second) {
            names_.push_back(std::move(use));
        }
    }
    return whole_;
}

void FragmentReader::read_file(const IncludedFile& file, std::vector<MacroName>& names,
                               std::size_t depth) {
    // A path is listed even when the checks below keep it from being read.
    if (known_paths_.insert(file.path).second) paths_.push_back(file.path);
    // A file still in open_ includes itself through a cycle.
    if (depth >= max_depth || std::find(open_.begin(), open_.end(), file.path) != open_.end()) {
        whole_ = false;
        return;
    }
    // Past the budget, a file read before gives back its first names; one never read is still
    // read, and the subtraction below stops the budget at zero.
    if (auto first = first_names_.find(file.path);
        file.text.size() > budget_ && first != first_names_.end()) {
        names.insert(names.end(), first->second.begin(), first->second.end());
        whole_ = false;
        return;
    }
    budget_ -= std::min(budget_, file.text.size());
    // Names from here on include those of nested files, which append to the same vector.
    std::size_t from = names.size();
    open_.push_back(file.path);
    Source source(file.text);
    LexerLimits limits;
    limits.line_splices = true;
    Lexer lexer(source, limits, Language::everyday);
    for (TokenKind kind : {COMMENT, DIRECTIVE, _CDECL}) lexer.set_skip(kind);
    lexer.read_every_branch();
    Reading reading(*this, file, names, depth);
    lexer.observe(&reading);
    try {
        lexer.prime();
        while (lexer.current_token() != EOI) lexer.match(lexer.current_token());
    } catch (const Failure&) {
        // Text that no lexer reads to its end gave its names up to there.
        whole_ = false;
    } catch (const InputTooLarge&) {
        whole_ = false;
    }
    open_.pop_back();
    // Only the first reading is kept, under the macros that held then.
    if (first_names_.find(file.path) == first_names_.end()) {
        auto start = names.begin() + static_cast<std::ptrdiff_t>(from);
        first_names_.emplace(file.path, std::vector<MacroName>(start, names.end()));
    }
}

}  // namespace cullsrc
