// Parser construction and the syntax-error reporter that every rule uses.

#include "parser/parser.h"

#include <cstdio>
#include <string>

#include "report/text_report.h"

namespace cullsrc {

Parser::Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language)
    : Parser(reader, nullptr, &report, limits, language, true) {}

Parser::Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language,
               PrimeLater)
    : Parser(reader, nullptr, &report, limits, language, false) {}

Parser::Parser(Source& reader, TextSink& console, LexerLimits limits, Language language)
    : Parser(reader, std::make_unique<TextReport>(console), nullptr, limits, language, true) {}

Parser::Parser(Source& reader, std::unique_ptr<ReportSink> own_report, ReportSink* report,
               LexerLimits limits, Language language, bool prime_now)
    : Lexer(reader, limits, language),
      own_report_(std::move(own_report)),
      report_(report != nullptr ? *report : *own_report_) {
    set_skip(DIRECTIVE);
    set_skip(COMMENT);
    set_skip(_CDECL);
    if (prime_now) prime();
}

void Parser::syntax_error(const char* message) const {
    char head[96];
    std::snprintf(head, sizeof head, "Syntax error at line %d, character %d: ",
                  static_cast<int>(line()) + 1, static_cast<int>(column()) + 1);
    throw Failure{std::string(head) + message + "\n", message, line(), column(), {}};
}

Parser::~Parser() = default;

}  // namespace cullsrc
