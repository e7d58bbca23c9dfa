#pragma once
// Random programs of the default language, built rule by rule from its grammar: every
// alternative of each rule, odd but legal runs of specifier keywords, every declarator form,
// call-style and `=` initialisers, comments, directives and `__cdecl` between any two tokens,
// deep nesting now and then, and a small pool of names so that names collide across scopes.
// The same seed always gives the same program.
//
// Two things the default reads differently from C are never produced: a directive continued
// by a backslash, and a comment opened on a directive's line and closed on a later line.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace cullsrc::gen {

class SubsetGenerator {
public:
    explicit SubsetGenerator(std::uint32_t seed);

    // One whole program; each call gives the next program of the seed's sequence.
    std::string program();

private:
    // What the tokens look like at their edges, to know which ones may touch.
    enum class Shape { word, punct, literal };
    enum class Follow { declarator, anything };

    // Random choices.
    bool chance(int percent);
    int below(int n);
    template <std::size_t N>
    std::string_view pick(const std::string_view (&options)[N]) {
        return options[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

    // Output: every token goes through `emit`, which puts a separator before it.
    void emit(std::string_view text, Shape shape);
    void word(std::string_view text) { emit(text, Shape::word); }
    void punct(std::string_view text) { emit(text, Shape::punct); }
    void separator(Shape next, char first);
    void skipped_token();
    void block_comment();
    void line_comment();
    void directive();
    void new_line();

    // Names.
    void declared_name();
    void used_name();
    void type_word();
    void member_name();

    // The grammar, one rule each.
    void translation_unit();
    void external_declaration();
    void global_variables();
    void nameless_declaration();
    void function(bool prototype);
    void main_function();
    void typedef_declaration();
    void specifier_keywords(int most);
    void type_name(Follow follow, bool function_pointer);
    void tagged_type(Follow follow);
    void aggregate_body();
    void function_pointer_suffix();
    void pointer_prefix();
    void parameter_list();
    void parameter(bool first);
    void parameter_declarator(bool name_required);
    void first_global_declarator_tail();
    void declarator_suffixes();
    void more_declarators();
    void array_suffix();
    void call_initializer();
    void initializer();
    void block();
    void statements(int most);
    void statement();
    void simple_statement();
    void keyword_declaration();
    void name_statement();
    void name_statement_rest(bool after_member);
    void for_statement();
    void while_statement();
    void do_statement();
    void if_statement();
    void switch_statement();
    void case_clauses();
    void return_statement();
    void expression(bool may_be_empty);
    void operand();
    void arguments();
    void token_soup(int length);
    void deep_block(int depth);
    void deep_expression(int depth);

    std::mt19937 random_;
    std::string out_;
    Shape last_shape_ = Shape::punct;
    char last_char_ = '\n';
    int depth_ = 0;    // nesting of statements and expressions so far
    int budget_ = 0;   // how deep this program may nest
    bool deep_ = false;
};

// The program of one seed.
std::string subset_program(std::uint32_t seed);

}  // namespace cullsrc::gen
