#pragma once
// The recursive-descent parser: one operation per grammar rule, one token of look-ahead, no
// backtracking. It builds no syntax tree, only the scope tree with the variables declared and
// the names used in each scope.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "lexer/lexer.h"
#include "parser/declaration_recorder.h"
#include "scope/scope.h"
#include "support/fixed_texts.h"
#include "watch/everyday_watch.h"

namespace cullsrc {

class ReportSink;

// Asks for a Parser that has not read its first token yet.
struct PrimeLater {};

class Parser : public Lexer {
public:
    // Marks the kinds the grammar never sees as skipped and reads the first token. What the
    // run finds goes to `report`.
    Parser(Source& reader, ReportSink& report, LexerLimits limits = {},
           Language language = Language::subset);
    // The same without reading the first token: the caller calls prime().
    Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language, PrimeLater);
    ~Parser();

    // translation_unit.cpp
    void parse_translation_unit(Scope& scope);

    // Whether a name that resolves to nothing was declared all the same (see the rule).
    bool is_known_name(std::string_view name) const;
    // Everyday C: the names that the file's own declarations give, whatever scope uses them:
    // its typedefs, enumerators, and the functions and globals it declares or defines.
    void for_each_declared_name(const std::function<void(std::string_view)>& visit) const;

    // What everyday C read in the #define bodies; null for the subset.
    const MacroUses* macro_uses() const { return watch_ ? &watch_->macros() : nullptr; }
    // Functions that run without a call (constructors, destructors) and declarations the
    // compiler must keep (used), by name, as attribute groups named them.
    const std::vector<String>& entry_names() const { return entry_names_; }
    // Everyday C's prototypes, which are reported once the reading is settled: a second
    // reading of the input must not report them twice.
    std::int64_t prototypes() const { return prototypes_; }
    // Everyday C reads a few shapes as C means them where a reader that knows no C (and
    // ignores directives) reads them otherwise: a dead branch skipped, a name before a
    // keyword taken for a statement-like macro. Whether this reading took such a turn, and
    // the second reading that takes none, for an input that the first cannot read.
    bool took_c_turn() const { return took_c_turn_ || skipped_dead_branch(); }
    void read_without_c_turns() {
        read_every_branch();
        no_c_turns_ = true;
    }

    // Everyday C: the files included inside a declaration are read for their names, as
    // `files` finds them (a program's run); without, only their places are known.
    void read_included(const IncludedFiles& files) {
        if (watch_) watch_->read_included(files);
    }
    // Everyday C's `#include "NAME"` lines, each placed at file scope or inside a declaration;
    // none for the subset.
    const std::vector<EverydayWatch::Include>& includes() const;
    // The files read as part of a declaration, directly or through another, by their paths.
    std::vector<std::string> included_inside() const {
        return watch_ ? watch_->included_inside() : std::vector<std::string>{};
    }

private:
    Parser(Source& reader, ReportSink& report, LexerLimits limits, Language language,
           bool prime_now);

    [[noreturn]] void syntax_error(const char* message) const;

    // Everyday C (Language::everyday) enters through parse_translation_unit and
    // parse_statement; these say what one declaration has read so far.
    struct CSpecifiers {
        bool is_typedef = false;
        bool is_static = false;  // internal linkage: other files cannot name it
        bool is_extern = false;  // in a block: names the file scope's variable or another file's
        bool opens_linkage_block = false;  // extern "C" {
        bool has_type = false;
        int parts = 0;      // specifier words, tags and names read
        String plain_type;  // the name read as the type, if one was
        bool may_construct = false;  // C++: a type that may have a constructor or destructor
        bool member_name_follows = false;  // C++: A::~A, A::operator bool: the name comes next
    };
    // Where a declarator stands decides what a parenthesised suffix is.
    enum class CPlace { global, local, parameter };
    struct CDeclarator {
        Scope& uses;              // receives the names used in sizes, groups and initializers
        CPlace place;
        Scope* functions;         // global scope, when a name with parameters opens a function
        Position function_start;  // the start of the declaration, for that function's range
        String name;              // empty for an abstract declarator
        Scope* function = nullptr;  // the function that this declarator opened
        bool callable = false;      // a name followed directly by a parenthesised list
        bool parenthesised = false;  // its name stands inside parentheses: int (*f)(void)
        bool group_only = false;     // nothing follows those parentheses: int (x)
        bool bare_in_parentheses = false;  // (f)(int): the name alone, then its list
        bool suffix_after_list = false;  // a suffix follows the function's own list
        std::vector<String> passed_names{};  // names before the declarator's own (macros, types)
        bool member = false;  // C++: a qualified name or an operator, which no call site names alone
        bool nested = false;  // its name stands inside parentheses
        bool untyped_list = false;  // the function's own list holds names or expressions only
        bool wraps_statements = false;  // its list holds a SEMICOLON: DDEC(int t[2];)
        bool type_macro = false;  // a macro call whose expansion begins a declaration
        bool in_doubt = false;  // names that all read as macros: which one it declares is unsure
        // The tokens inside the list when the name is a function-like macro of the file.
        std::optional<MacroTokens> arguments{};
    };
    // A declarator once read: its name and the ranges its cut may take.
    struct CDeclared {
        const String& name;
        bool callable;
        Position start;      // the range of the subset: from the COMMA before it
        Position end;        // up to the token after its COMMA
        Position own_start;  // the declarator alone
        Position next_start;  // the first token of the declarator after it
        bool in_doubt = false;
    };

    // specifiers.cpp
    void parse_specifiers();
    void parse_type_name();
    void parse_function_pointer_suffix();
    void parse_optional_name();
    void parse_tag();
    void parse_aggregate_body();
    void skip_balanced(TokenKind open, TokenKind close);
    void parse_typedef();
    void parse_c_specifiers(Scope& uses, CSpecifiers& specifiers);
    void parse_c_tagged_type(Scope& uses);
    void parse_group(Scope& uses);
    void scan_group(Scope& uses, bool attributes = false);
    static bool is_identifier(std::string_view text);
    bool is_c_declaration_start();

    // declarators.cpp
    void parse_parameter_list(Scope& scope);
    void parse_more_parameters(Scope& scope);
    void parse_parameter_declarator(Scope& scope, Position start);
    void parse_parameter_name(Scope& scope, Position start);
    void parse_pointer_prefix();
    void parse_array_suffix(Scope& scope);
    void parse_call_initializer(Scope& scope);
    void parse_declarators(Scope& scope, const String& name, Position start);
    void parse_initializer(Scope& scope);
    void parse_more_declarators(Scope& scope, String name, Position start, Position pending_end);
    void parse_c_declarator(CDeclarator& declarator);
    void parse_c_pointer(Scope& uses);
    void parse_c_direct_declarator(CDeclarator& declarator);
    bool parse_c_nested_declarator(CDeclarator& declarator);
    void parse_c_declarator_suffixes(CDeclarator& declarator, bool after_name);
    void parse_c_array_bound(Scope& uses);
    void give_up_declarator(CDeclarator& declarator);
    int macro_likeness(std::string_view name) const;
    void record_declarator_name(const CDeclarator& declarator, Scope& uses);
    bool type_goes_on(const CDeclarator& declarator);
    struct CList {
        bool untyped = false;     // not empty, and no parameter has a type
        bool statements = false;  // a SEMICOLON stands in it
    };
    CList parse_c_parameter_list(Scope* parameters, Scope& uses);
    bool parse_c_parameter(Scope* parameters, Scope& uses, Position start);
    void parse_c_declarator_tail(Scope& uses);
    void parse_c_declarators(Scope& scope, CPlace place, const CSpecifiers& specifiers,
                             CDeclarator& first, Position start);
    void declare_c(Scope& scope, CPlace place, const CSpecifiers& specifiers,
                   const CDeclared& declared);
    void close_c_prototype(CDeclarator& declarator);

    // everyday_macro_definitions.cpp: functions defined through a macro's invocation.
    bool invokes_unseen_macro(const CDeclarator& declarator) const;
    void name_macro_definition(CDeclarator& declarator, bool typeless);
    std::string expanded_function_name(std::string_view macro,
                                       std::vector<MacroTokens> arguments) const;
    void forget_built_name(std::string_view name);

    // everyday_cpp_declarations.cpp: C++ at file and namespace scope.
    bool parse_cpp_external_declaration(Scope& scope);
    void parse_cpp_linkage(Scope& scope);
    void parse_cpp_namespace(Scope& scope);
    void parse_cpp_declaration_sequence(Scope& scope);
    void parse_cpp_using(Scope& scope);
    void parse_cpp_template(Scope& scope);
    void parse_cpp_attributes(Scope& uses);
    bool cpp_mode() const;
    void finish_cpp();

    // everyday_cpp_classes.cpp: class heads and bodies, members defined out of line.
    void parse_cpp_class_head(Scope& uses);
    void parse_cpp_base_clause(Scope& uses);
    void scan_cpp_class_body(Scope& uses);
    void parse_cpp_function_tail(Scope& uses);
    void parse_cpp_member_initializers(Scope& uses);
    void keep_cpp_member(Scope& scope, const CDeclarator& declarator);
    void note_cpp_construction(Scope& scope, const CSpecifiers& specifiers);

    // everyday_cpp_names.cpp: qualified names, template arguments, C++ specifiers.
    bool parse_cpp_specifier(Scope& uses, CSpecifiers& specifiers);
    bool parse_cpp_type_tail(Scope& uses);
    void scan_cpp_angle_group(Scope& uses);
    void parse_cpp_declarator_name(CDeclarator& declarator);
    bool names_cpp_operator(const CDeclarator& declarator) const;
    void parse_cpp_operator_name();

    // everyday_cpp_statements.cpp
    void keep_c_function_named(Scope& scope);
    bool parse_cpp_statement(Scope& scope);
    void parse_cpp_skip_to_semicolon(Scope& uses);

    // The brace about to be consumed opens (or closes) a block of declarations: extern "C", a
    // namespace. What stands inside stands at file scope.
    void open_declaration_block() {
        if (watch_) watch_->open_declaration_block();
    }
    void close_declaration_block() {
        if (watch_) watch_->close_declaration_block();
    }

    // What a declaration records for its cuts goes through the recorder.
    class DeclarationRecord;
    void begin_declarator(Scope& scope) { recorder_->begin_declarator(scope); }
    // Right after its `=`.
    void begin_initializer() { recorder_->begin_initializer(previous_start()); }
    void parse_array_bound(Scope& uses);
    Variable& declare_variable(Scope& scope, const String& name, Position start, Position end,
                               Position own_start, Position next_start);
    void finish_declaration() { recorder_->finish(previous_end()); }

    // translation_unit.cpp
    void parse_external_declaration(Scope& scope);
    void parse_global_declarator(Scope& scope, Position declaration_start, Position declarator_start);
    void parse_global_tail(Scope& scope, const String& name, Position declaration_start,
                           Position declarator_start);
    void parse_function(Scope& scope, const String& name, Position start);
    bool parse_function_rest(Scope& function);
    void parse_subset_translation_unit(Scope& scope);
    void parse_c_translation_unit(Scope& scope);
    void parse_c_external_declaration(Scope& scope);
    void parse_c_function_definition(Scope& function);
    void parse_c_alternative_headers(CDeclarator& declarator);
    void parse_static_assert(Scope& scope);
    Position function_end() const;
    void add_macro_uses(Scope& scope);
    void add_pasted_names(Scope& scope);

    // blocks.cpp
    void parse_block(Scope& scope);
    void parse_statements(Scope& scope);
    void parse_local_declaration(Scope& scope);
    void parse_c_local_declaration(Scope& scope, CSpecifiers specifiers);

    // statements.cpp
    void parse_statement(Scope& scope);
    void parse_statement_here(Scope& scope);
    void parse_for_statement(Scope& scope);
    void parse_while_statement(Scope& scope);
    void parse_do_statement(Scope& scope);
    void parse_if_statement(Scope& scope);
    void parse_switch_statement(Scope& scope);
    void parse_case_clauses(Scope& scope);
    void parse_clause_statements(Scope& scope);
    void parse_name_statement(Scope& scope, String&& name);
    void parse_assignment_statement(Scope& scope, String&& name);
    void parse_call_statement(Scope& scope, String&& name);
    void parse_c_statement(Scope& scope);
    void parse_c_name_statement(Scope& scope, const String& name, bool after_block);
    bool is_statement_macro(const String& name, bool after_block);
    bool is_type_name(std::string_view name) const;
    // What a leading name already read makes of a declaration: its type.
    static CSpecifiers named_type(const String& name);
    void parse_c_pointer_statement(Scope& scope, const String& name);
    void parse_c_call_statement(Scope& scope, const String& name);
    void parse_expression_statement(Scope& scope);
    void parse_c_condition(Scope& scope);
    void parse_c_for_statement(Scope& scope);
    void parse_c_do_statement(Scope& scope);
    void parse_c_switch_statement(Scope& scope);
    void parse_goto_statement(Scope& scope);
    void parse_asm_statement(Scope& scope);

    // expressions.cpp
    void scan_expression(Scope& scope);
    void record_use(Scope& scope, String&& name);
    void parse_arguments(Scope& scope);
    void scan_c_expression(Scope& scope);
    bool names_something(TokenKind before) const;
    bool ends_statement_macro();
    bool is_file_scope_macro_call(const CDeclarator& declarator, bool alone);
    bool is_type_macro(const CDeclarator& declarator) const;
    void end_file_scope_macro_call(Scope& scope, CDeclarator& declarator);
    void take_macro_call_as_type(CDeclarator& declarator, Position macro_start);
    void scan_balanced_rest(TokenKind open, TokenKind close, Scope& uses);
    void parse_c_macro_block(Scope& scope);

    // Prototypes are announced to the report while parsing; a Parser otherwise keeps only
    // the Lexer's state.
    ReportSink& report_;
    std::int64_t prototypes_ = 0;
    bool took_c_turn_ = false;
    Scope* file_scope_ = nullptr;  // everyday C: the global scope being filled
    bool no_c_turns_ = false;

    // Everyday C's reader of directives and consumed tokens; none for the subset.
    std::unique_ptr<EverydayWatch> watch_;
    std::unique_ptr<DeclarationRecorder> recorder_;
    // The two rules where the languages part, chosen once by the constructor.
    void (Parser::*translation_unit_rule_)(Scope&);
    void (Parser::*statement_rule_)(Scope&);

    // Everyday C: the names that typedefs declared, so that `T (*f)(int);` or `T *p;` at the
    // start of a statement read as declarations.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> typedef_names_;
    // Everyday C: the names of the globals and functions declared so far.
    std::unordered_set<std::string, NameHash, std::equal_to<>> global_names_;
    // Everyday C: enumerators, which name no variable.
    std::unordered_set<std::string, NameHash, std::equal_to<>> known_names_;
    // The enumerators alone: known_names_ also holds words that only look like uses.
    std::unordered_set<std::string, NameHash, std::equal_to<>> enumerator_names_;
    // The type names that typedefs inside blocks added, newest last: each is a type only up
    // to the end of its block.
    std::vector<std::string> block_typedefs_;
    // See entry_names(). Set while the external declaration being read has an attribute group
    // that names one of those words.
    std::vector<String> entry_names_;
    // extern "C" { blocks open at file scope: their END closes nothing else.
    std::int32_t linkage_blocks_ = 0;
    bool entry_attribute_ = false;
    // Everyday C++: where a template header began the declaration being read; whether C++
    // syntax was seen; the variables whose type may construct, made effectful at the end
    // when the input turns out to be C++.
    Position cpp_declaration_start_;
    bool cpp_syntax_ = false;
    std::vector<Variable*> cpp_constructed_;
    // An `extern` already read by the rule that looked for `extern "C"`; the
    // declaration it begins counts it among its specifiers.
    bool extern_read_ = false;
    // Everyday C: where a macro call alone at file scope began, until the next declaration.
    Position macro_call_start_;
};

// Opens a declaration of the recorder for the time a declaration is read; the rule that reads
// its SEMICOLON calls finish_declaration.
class Parser::DeclarationRecord {
public:
    DeclarationRecord(Parser& parser, Scope& scope, Position start) : recorder_(*parser.recorder_) {
        recorder_.open(scope, start);
    }
    DeclarationRecord(const DeclarationRecord&) = delete;
    DeclarationRecord& operator=(const DeclarationRecord&) = delete;
    ~DeclarationRecord() { recorder_.close(); }

private:
    DeclarationRecorder& recorder_;
};

}  // namespace cullsrc
