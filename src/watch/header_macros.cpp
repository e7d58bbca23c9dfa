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
    Reading(HeaderMacros& reader, const IncludedFile& file, std::size_t depth)
        : reader_(reader), file_(file), depth_(depth) {}

    void consumed(TokenKind, std::string_view, TokenKind) override {}
    void directive(std::string_view text, const DirectivePlace& place) override {
        if (place.skipped) return;
        std::string_view name = quoted_include(text);
        if (name.empty()) {
            reader_.uses_.read_directive(text);
            reader_.macros_.read_directive(text);
            return;
        }
        if (std::optional<IncludedFile> found = reader_.files_.find(name, file_.path)) {
            reader_.read_file(*found, depth_ + 1);
        }
    }
    void dead_name(std::string_view) override {}

private:
    HeaderMacros& reader_;
    const IncludedFile& file_;
    std::size_t depth_;
};

void HeaderMacros::read(std::string_view name) {
    if (std::optional<IncludedFile> found = files_.find(name, {})) read_file(*found, 0);
}

void HeaderMacros::read_file(const IncludedFile& file, std::size_t depth) {
    if (depth >= max_depth || file.text.size() > budget_ || !read_.insert(file.path).second) {
        return;
    }
    budget_ -= file.text.size();
    Source source(file.text);
    LexerLimits limits;
    limits.line_splices = true;
    Lexer lexer(source, limits, Language::everyday);
    for (TokenKind kind : {COMMENT, DIRECTIVE, _CDECL}) lexer.set_skip(kind);
    Reading reading(*this, file, depth);
    lexer.observe(&reading);
    try {
        lexer.prime();
        while (lexer.current_token() != EOI) lexer.match(lexer.current_token());
    } catch (const Failure&) {
        // A header no lexer reads to its end gave its macros up to there.
    } catch (const InputTooLarge&) {
    }
}

}  // namespace cullsrc
