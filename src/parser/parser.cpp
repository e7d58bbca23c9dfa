// Parser construction and the syntax-error reporter that every rule uses.

#include "parser/parser.h"

#include <cstdio>
#include <string>

#include "parser/everyday_declarations.h"
#include "parser/expected_words.h"

namespace cullsrc {

// This form reads the first token at once; both public constructors delegate to the private one,
// which chooses through prime_now.
Parser::Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language)
    : Parser(reader, report, limits, language, true) {}

Parser::Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language,
               PrimeLater)
    : Parser(reader, report, limits, language, false) {}

Parser::Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language,
               bool prime_now)
    : Lexer(reader, limits, language), report_(report) {
    if (language == Language::everyday) {
        // The watch is created first, because the recorder below is built from watch_->tokens().
        watch_ = std::make_unique<EverydayWatch>(macro_values());
        observe(watch_.get());
        recorder_ = std::make_unique<EverydayRecorder>(watch_->tokens());
        // Rules are picked once here, so later dispatch costs one member-pointer call and never
        // tests the language again.
        translation_unit_rule_ = &Parser::parse_c_translation_unit;
        statement_rule_ = &Parser::parse_c_statement;
    } else {
        recorder_ = std::make_unique<DeclarationRecorder>();
        translation_unit_rule_ = &Parser::parse_subset_translation_unit;
        statement_rule_ = &Parser::parse_statement_here;
    }
    // Skipped kinds are set before prime(), so the first token read is never one of them.
    set_skip(DIRECTIVE);
    set_skip(COMMENT);
    set_skip(_CDECL);
    if (prime_now) prime();
}

void Parser::syntax_error(const char* message) const {
    char head[96];
    // Line and column are each printed plus one, so the position starts counting at 1.
    std::snprintf(head, sizeof head, fixed_text::syntax_error_head,
                  static_cast<int>(line()) + 1, static_cast<int>(column()) + 1);
    ExpectedWords expected = expected_words(message);
    expected_failure(std::string(head) + message + "\n", expected.phrase, expected.closes);
}

const std::vector<EverydayWatch::Include>& Parser::includes() const {
    // A function-local static empty vector gives the subset a reference that stays valid after the
    // call returns.
    static const std::vector<EverydayWatch::Include> none;
    return watch_ ? watch_->includes() : none;
}

Parser::~Parser() = default;

}  // namespace cullsrc
