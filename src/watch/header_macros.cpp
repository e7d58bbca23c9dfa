#include "watch/header_macros.h"

#include "lexer/lexer.h"
#include "lexer/source.h"
#include "lexer/token_observer.h"
#include "support/failure.h"

namespace cullsrc {

namespace {

// Headers included inside included headers, deeper than this, add nothing more.
constexpr std::size_t max_depth = 32;

}  // namespace

// One header's directives, as its lexer reads them: branches the lexer skips define nothing.
class HeaderMacros::Reading final : public TokenObserver {
public:
    Reading(HeaderMacros& reader, const IncludedFile& file, std::size_t depth, bool certain)
        : reader_(reader), file_(file), depth_(depth), certain_(certain) {}

    void consumed(TokenKind, std::string_view, TokenKind) override {}
    void directive(std::string_view text, const DirectivePlace& place) override {
        bool every_build = certain_ && place.every_build && !place.skipped;
        std::string_view name = quoted_include(text);
        if (name.empty()) {
            reader_.values_.read_directive(text, every_build);
            if (place.skipped) return;
            if (is_pragma_once(text)) pragma_once_ = true;
            reader_.uses_.read_directive(text);
            reader_.macros_.read_directive(text);
            return;
        }
        if (place.skipped) {
            reader_.values_.forget_all();
        } else if (std::optional<IncludedFile> found = reader_.files_.find(name, file_.path)) {
            reader_.read_file(*found, depth_ + 1, every_build);
        } else {
            reader_.values_.forget_all();
        }
    }
    void dead_name(std::string_view) override {}
    bool pragma_once() const { return pragma_once_; }

private:
    static bool is_pragma_once(std::string_view text) {
        std::size_t at = text.find_first_not_of(" \t");
        if (at == std::string_view::npos || text.substr(at, 6) != "pragma") return false;
        std::size_t word = text.find_first_not_of(" \t", at + 6);
        return word != std::string_view::npos && text.substr(word, 4) == "once";
    }

    HeaderMacros& reader_;
    const IncludedFile& file_;
    std::size_t depth_;
    bool certain_;
    bool pragma_once_ = false;
};

void HeaderMacros::read(std::string_view name, bool certain) {
    if (std::optional<IncludedFile> found = files_.find(name, {})) {
        read_file(*found, 0, certain);
    } else {
        values_.forget_all();
    }
}

// A header that the reading skips may define anything, but for a second #include of one
// that a guard holds whole.
void HeaderMacros::read_file(const IncludedFile& file, std::size_t depth, bool certain) {
    auto done = read_.find(file.path);
    if (done != read_.end()) {
        if (!done->second) values_.forget_all();
        return;
    }
    if (depth >= max_depth || file.text.size() > budget_) {
        values_.forget_all();
        return;
    }
    read_.emplace(file.path, false);
    budget_ -= file.text.size();
    Source source(file.text);
    LexerLimits limits;
    limits.line_splices = true;
    Lexer lexer(source, limits, Language::everyday);
    for (TokenKind kind : {COMMENT, DIRECTIVE, _CDECL}) lexer.set_skip(kind);
    // The header sees the macros known where it is included, as the compiler reads it there.
    lexer.macro_values().fall_back_to(&values_);
    Reading reading(*this, file, depth, certain && file.sure);
    lexer.observe(&reading);
    try {
        lexer.prime();
        while (lexer.current_token() != EOI) lexer.match(lexer.current_token());
        read_[file.path] = lexer.include_guarded() || reading.pragma_once();
    } catch (const Failure&) {
        // A header no lexer reads to its end gave its macros up to there.
        values_.forget_all();
    } catch (const InputTooLarge&) {
        values_.forget_all();
    }
}

}  // namespace cullsrc
