/*
 * Builds a random program text in a C-like subset from a seed, by recursive descent whose methods
 * follow the grammar rules written above them. Tokens reach out_ through emit, which first calls
 * separator to put blanks, line ends, comments, directives or `__cdecl` in front, and which
 * records the shape and last character of each token so that neighbours never merge into one
 * token. depth_ counts nesting and budget_ bounds it: at the budget, statements turn flat, and two
 * levels past it operands become bare names and token soups stop nesting. program resets the
 * output state before each run, and subset_program builds one program from a fresh generator.
 */
#include "subset_gen.h"

#include <cctype>

namespace cullsrc::gen {

namespace {

// Small pools, so that globals, parameters, locals and functions share names.
constexpr std::string_view names[] = {"x",   "y",    "n",   "i",    "p",     "q",   "s",
                                      "v",   "buf",  "f",   "g",    "h",     "run", "walk",
                                      "cur", "prev", "len", "node", "count", "tmp", "main"};
constexpr std::string_view types[] = {"int",    "char",     "void", "long",  "double",
                                      "float",  "short",    "bool", "size_t", "uint32_t",
                                      "Node",   "Point",    "T",    "FILE"};
// used_name takes one of these 15% of the time; none of them is in names or type_names, so no
// declaration in the program ever makes them.
constexpr std::string_view other_uses[] = {"NULL", "true", "sizeof", "printf", "memset",
                                           "exit", "strlen", "errno", "this"};
// Names a typedef declares: no word that C reserves.
constexpr std::string_view type_names[] = {"T", "Node", "Point", "size_t", "uint32_t", "FILE",
                                           "Handle"};
constexpr std::string_view tags[] = {"S", "Node", "Point", "E", "List"};
constexpr std::string_view members[] = {"next", "val", "len", "x", "data"};
constexpr std::string_view specifier_words[] = {"const", "unsigned", "static", "extern",
                                                "inline"};
constexpr std::string_view assignment_operators[] = {"=", "+=", "-=", "*=", "/=", "&=", "|="};
// Assignments, `!`, `->`, `.` and `::` stand among the binary operators, and `<` and `>` appear
// twice, which doubles their odds; expressions need not be well-formed C.
constexpr std::string_view binary_operators[] = {"+",  "-",  "*",  "/",  "==", "<",  "<=",
                                                 ">",  ">=", "&",  "|",  "&&", "||", "^",
                                                 "=",  "+=", "-=", "*=", "/=", "&=", "|=",
                                                 "!",  "->", ".",  "::", "<",  ">"};
constexpr std::string_view prefix_operators[] = {"-", "!", "~", "*", "&", "++", "--", "+", "::"};
// Suffixes and hex prefixes come in both letter cases.
constexpr std::string_view numbers[] = {"0", "1", "42", "5L", "3u", "0XAB", "10UL", "0x1F", "7"};
// Comment openers and an escaped quote sit inside string literals, where in C they stay part of
// the literal.
constexpr std::string_view strings[] = {"\"text\"", "\"\"", "\"a\\\"b\"", "\"%d\\n\"",
                                        "\"/* not a comment */\"", "\"// nor this\""};
constexpr std::string_view characters[] = {"'a'", "'\\n'", "'\\''", "'\"'", "''"};
// Every token the expression scanner passes over, keywords included.
constexpr std::string_view soup_tokens[] = {
    "+",      "-",        "*",      "/",      "==",     "=",       ".",      "->",
    "<",      "<=",       ">",      ">=",     "!",      "~",       "&",      "|",
    "&&",     "||",       "^",      "::",     "++",     "--",      "+=",     "-=",
    "*=",     "/=",       "&=",     "|=",     "x",      "p",       "f",      "int",
    "42",     "\"s\"",    "'c'",    "const",  "struct", "unsigned", "static", "return",
    "if",     "else",     "for",    "while",  "do",     "switch",  "case",   "default",
    "break",  "continue", "typedef", "class", "enum",   "extern",  "inline"};
constexpr std::string_view comment_texts[] = {
    "c", "it's \"odd\"", "** banner **", "// inner", "#not a directive", "/* nested opener",
    "x = f(y);", ""};
// Spaced, commented and trailing-comment forms of #define sit beside the usual directives.
constexpr std::string_view directives[] = {
    "#include <stdio.h>", "#include \"local.h\"", "#define N 10", "#define SQUARE(a) ((a) * (a))",
    "#define CALL f(x)", "#undef N", "#pragma once", "#if 0", "#endif", "#ifdef X", "#else",
    "# define SPACED 1", "#define COMMENTED 1 /* closed here */", "#define TRAILING 2 // note",
    "#line 10", "#error never"};

// The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F.
bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Characters that can touch a neighbouring word without joining it into one token, so separator
// may leave them unspaced.
bool is_bracket(char c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ';' ||
           c == ',';
}

}  // namespace

// Every later roll follows from the seed, so one seed always names one program.
SubsetGenerator::SubsetGenerator(std::uint32_t seed) : random_(seed) {}

std::string subset_program(std::uint32_t seed) { return SubsetGenerator(seed).program(); }

// below(100) yields 0 to 99, so chance(30) holds for 30 of the 100 values; chance(0) never holds
// and chance(100) always does.
bool SubsetGenerator::chance(int percent) { return below(100) < percent; }

// Uniform over 0 to n-1; n must be at least 1, as a distribution whose upper bound lies below its
// lower one is undefined.
int SubsetGenerator::below(int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random_));
}

// Resets the shared output state, then rolls deep_ with 3% odds and budget_: 8 for a deep program,
// otherwise 2 to 4.
std::string SubsetGenerator::program() {
    out_.clear();
    last_shape_ = Shape::punct;
    // Starting as if right after a line end lets a leading skipped token be followed by a word
    // without a blank.
    last_char_ = '\n';
    depth_ = 0;
    deep_ = chance(3);
    budget_ = deep_ ? 8 : 2 + below(3);
    translation_unit();
    // The text always ends with a line end.
    out_ += '\n';
    return out_;
}

// ---- Output ----------------------------------------------------------------------------

void SubsetGenerator::emit(std::string_view text, Shape shape) {
    // separator reads last_shape_ and last_char_ of the token before, so both change only after
    // the text is written; text must not be empty, since front and back are read.
    separator(shape, text.front());
    out_ += text;
    last_shape_ = shape;
    last_char_ = text.back();
}

// Blanks, line ends, or a token the lexer skips; two tokens touch only where they cannot
// merge into one.
void SubsetGenerator::separator(Shape next, char first) {
    // The roll splits 10% tight, 62% one blank, 10% a line end and 18% a skipped token.
    int roll = below(100);
    if (roll < 10) {
        // For example `f` then `(` may touch as `f(`, and `)` then `x` as `)x`, but punctuation
        // after a bracket always gets a blank.
        bool word_then_bracket = last_shape_ == Shape::word && is_bracket(first);
        bool bracket_then_other = last_shape_ == Shape::punct && is_bracket(last_char_) &&
                                  next != Shape::punct;
        if (word_then_bracket || bracket_then_other) return;
        out_ += ' ';
    } else if (roll < 72) {
        out_ += ' ';
    } else if (roll < 82) {
        new_line();
    } else {
        // skipped_token sets last_char_ but not last_shape_, so the next emit still compares
        // against the real token before.
        skipped_token();
        if (last_char_ != '\n' && is_word_char(first)) out_ += ' ';
    }
}

void SubsetGenerator::new_line() {
    // Carriage returns, tabs and a blank line give the output every common line-end form.
    constexpr std::string_view ends[] = {"\n", "\n    ", "\r\n", "\n\t", "\r", "\n\n"};
    out_ += pick(ends);
}

// skipped = block_comment | line_comment | directive | "__cdecl"
void SubsetGenerator::skipped_token() {
    // The four kinds of skipped token each get a quarter of the rolls.
    switch (below(4)) {
        case 0: block_comment(); break;
        case 1: line_comment(); break;
        case 2: directive(); break;
        default:
            // Blanks on both sides keep the word from gluing to the tokens around it.
            out_ += " __cdecl ";
            last_char_ = ' ';
            return;
    }
}

void SubsetGenerator::block_comment() {
    // A '/' just before would turn the opener into a line comment.
    if (out_.empty() || out_.back() == '/') out_ += ' ';
    out_ += "/*";
    out_ += pick(comment_texts);
    if (chance(30)) out_ += "\n * more\n ";
    if (chance(20)) out_ += "***";
    out_ += "*/";
    // A '/' here makes separator put a blank before a following word.
    last_char_ = '/';
}

void SubsetGenerator::line_comment() {
    // A division sign right before would join the opener and become part of the comment.
    if (out_.empty() || out_.back() == '/') out_ += ' ';
    out_ += "//";
    out_ += pick(comment_texts);
    // The comment's own line end closes it, and last_char_ '\n' lets a word follow without a
    // blank.
    out_ += '\n';
    last_char_ = '\n';
}

// A directive always stands on a line of its own.
void SubsetGenerator::directive() {
    // An empty output or one ending in '\n' or '\r' already counts as the start of a line.
    if (!out_.empty() && out_.back() != '\n' && out_.back() != '\r') out_ += '\n';
    // One directive in five is indented by two blanks before its `#`.
    if (chance(20)) out_ += "  ";
    out_ += pick(directives);
    out_ += '\n';
    last_char_ = '\n';
}

// ---- Names -----------------------------------------------------------------------------

void SubsetGenerator::declared_name() { word(pick(names)); }

// 85% of uses take a name that a declaration may also use, the rest one from other_uses.
void SubsetGenerator::used_name() { word(chance(85) ? pick(names) : pick(other_uses)); }

void SubsetGenerator::type_word() { word(pick(types)); }

void SubsetGenerator::member_name() { word(pick(members)); }

// ---- Translation unit ------------------------------------------------------------------

// translation_unit = external_declaration* EOI
void SubsetGenerator::translation_unit() {
    // count is 0 to 6 declarations; main comes before declaration main_at, or after all of them
    // when main_at equals count, and 15% of programs have no main.
    int count = below(7);
    int main_at = chance(85) ? below(count + 1) : -1;
    for (int i = 0; i <= count; ++i) {
        if (i == main_at) main_function();
        if (i < count) external_declaration();
    }
    // A trailing comment, directive or `__cdecl` may follow the last declaration.
    if (chance(20)) skipped_token();
}

// external_declaration = "typedef" specifiers typedef_rest
//                      | specifiers pointer_prefix (IDENT global_tail | ";")
void SubsetGenerator::external_declaration() {
    // The roll splits 10% typedef, 30% globals, 8% nameless, 10% prototype and 42% function
    // definition.
    if (chance(85)) new_line();
    int roll = below(100);
    if (roll < 10) {
        typedef_declaration();
    } else if (roll < 40) {
        global_variables();
    } else if (roll < 48) {
        nameless_declaration();
    } else if (roll < 58) {
        function(true);
    } else {
        function(false);
    }
}

// global_variables = specifiers pointer_prefix IDENT first_tail more_declarators ";"
void SubsetGenerator::global_variables() {
    specifier_keywords(4);
    // 6% of global types carry a function-pointer suffix, while depth_ is below budget_.
    type_name(Follow::declarator, chance(6));
    pointer_prefix();
    declared_name();
    first_global_declarator_tail();
    more_declarators();
    punct(";");
}

// A declaration without a declarator: `struct S {...};`, `int;`, `const;`, `int *&;`,
// `unsigned x;` (x is the type there).
void SubsetGenerator::nameless_declaration() {
    switch (below(4)) {
        case 0:
            specifier_keywords(3);
            tagged_type(Follow::anything);
            break;
        case 1:
            // A keyword is forced first, so the declaration is never a bare ';', as in `static
            // const;`.
            word(pick(specifier_words));
            specifier_keywords(2);
            break;
        case 2:
            specifier_keywords(3);
            type_name(Follow::anything, chance(30));
            break;
        default:
            specifier_keywords(2);
            type_word();
            // Gives `int *;` or `int *&;`.
            punct("*");
            if (chance(50)) punct("&");
            break;
    }
    punct(";");
}

// function = specifiers pointer_prefix IDENT "(" parameter_list ")" (block | ";")
void SubsetGenerator::function(bool prototype) {
    specifier_keywords(3);
    type_name(Follow::declarator, chance(10));
    pointer_prefix();
    declared_name();
    punct("(");
    parameter_list();
    punct(")");
    // A prototype ends at ';'; a definition gets a block.
    if (prototype) {
        punct(";");
    } else {
        block();
    }
}

// main always starts on a new line; 40% of the time it takes `int argc, char * argv [ ]`.
void SubsetGenerator::main_function() {
    new_line();
    if (chance(20)) specifier_keywords(2);
    word("int");
    word("main");
    punct("(");
    if (chance(40)) {
        word("int");
        word("argc");
        punct(",");
        word("char");
        punct("*");
        word("argv");
        punct("[");
        punct("]");
    }
    punct(")");
    block();
}

// typedef = "typedef" specifiers (pointer_prefix IDENT array_suffix? ";" | ";")
void SubsetGenerator::typedef_declaration() {
    word("typedef");
    specifier_keywords(3);
    // One typedef in ten is `typedef ... ;` alone, two in ten name a type alone, seven in ten
    // declare a name from type_names.
    int roll = below(10);
    if (roll == 0) {  // no type, no name
        punct(";");
        return;
    }
    if (roll < 3) {  // the type says it all
        bool pointer_form = chance(60);
        if (pointer_form) {
            // Even with function_pointer set, type_name still picks a tagged type 20% of the time,
            // and gives a bare type word once depth_ reaches budget_.
            type_name(Follow::anything, true);
        } else {
            tagged_type(Follow::anything);
        }
        punct(";");
        return;
    }
    type_name(Follow::declarator, chance(10));
    pointer_prefix();
    // The new name comes from type_names, and most of those names are also in types, so later type
    // words can refer to it.
    word(pick(type_names));
    if (chance(30)) array_suffix();
    punct(";");
}

// specifiers = ("const" | "unsigned" | "static" | "extern" | "inline")* type_name?
void SubsetGenerator::specifier_keywords(int most) {
    // Half the time no keywords, else 0 to most; the 3% override applies even when the first roll
    // gave none.
    int count = chance(50) ? 0 : below(most + 1);
    if (chance(3)) count = 6 + below(6);  // a long run, repeats included
    for (int i = 0; i < count; ++i) word(pick(specifier_words));
}

// type_name = IDENT function_pointer_suffix? | ("struct" | "class" | "enum") tag? body?
void SubsetGenerator::type_name(Follow follow, bool function_pointer) {
    // One type in five is a struct, class or enum.
    if (chance(20)) {
        tagged_type(follow);
        return;
    }
    type_word();
    // The suffix raises depth_, which keeps nested parameter lists from recursing without end.
    if (function_pointer && depth_ < budget_) function_pointer_suffix();
}

// A tag without a body must be followed by a declarator; without a tag the body is required.
void SubsetGenerator::tagged_type(Follow follow) {
    constexpr std::string_view keywords[] = {"struct", "class", "enum"};
    word(pick(keywords));
    bool tag = chance(80);
    if (tag) word(pick(tags));
    // Follow::anything callers may end with ';' at once, so they always get a body, as in `struct
    // S { ... };`; a tagged type before a declarator gets one 40% of the time.
    if (!tag || follow == Follow::anything || chance(40)) aggregate_body();
}

// aggregate_body = "{" any tokens with balanced braces "}"
void SubsetGenerator::aggregate_body() {
    punct("{");
    // Up to three members, each one of six forms: a field, enumerators `A, B = 2`, an inline
    // method, a nested struct, a token soup, or a bit-field `unsigned len : 3;`.
    int count = below(4);
    for (int i = 0; i < count; ++i) {
        switch (below(6)) {
            case 0:
                type_word();
                member_name();
                punct(";");
                break;
            case 1:
                word("A");
                punct(",");
                word("B");
                punct("=");
                word("2");
                break;
            case 2:
                word("void");
                member_name();
                punct("(");
                punct(")");
                punct("{");
                word("return");
                punct(";");
                punct("}");
                break;
            case 3:
                // At the budget this case writes nothing, so a body may hold fewer members than
                // count.
                if (depth_ < budget_) {
                    ++depth_;
                    word("struct");
                    punct("{");
                    // below(5) may give no tokens, leaving `struct { } next;`.
                    token_soup(below(5));
                    punct("}");
                    member_name();
                    punct(";");
                    --depth_;
                }
                break;
            case 4: token_soup(1 + below(5)); break;
            default:
                word("unsigned");
                member_name();
                punct(":");
                word("3");
                punct(";");
                break;
        }
    }
    punct("}");
}

// function_pointer_suffix = "(" pointer_prefix IDENT? ")" "(" parameter_list ")"
void SubsetGenerator::function_pointer_suffix() {
    ++depth_;
    punct("(");
    pointer_prefix();
    if (chance(80)) declared_name();
    punct(")");
    punct("(");
    parameter_list();
    punct(")");
    --depth_;
}

// pointer_prefix = ("*" | "&")*
void SubsetGenerator::pointer_prefix() {
    // 45% of the time 1 to 3 marks, each `*` with 70% odds and `&` otherwise.
    int count = chance(55) ? 0 : 1 + below(3);
    for (int i = 0; i < count; ++i) punct(chance(70) ? "*" : "&");
}

// parameter_list = "" | parameter ("," parameter)*
void SubsetGenerator::parameter_list() {
    // A quarter of the lists are empty, giving `()`.
    if (chance(25)) return;
    parameter(true);
    int more = below(4);
    for (int i = 0; i < more; ++i) {
        punct(",");
        parameter(false);
    }
}

// parameter = specifiers (pointer_prefix (IDENT array_suffix? call_initializer?)?)?
// The first needs a keyword or a type; a later one may be empty.
void SubsetGenerator::parameter(bool first) {
    int roll = below(100);
    // Only a later parameter may be empty, giving lists such as `(int a, , char b)`.
    if (!first && roll < 5) return;
    // Keywords alone, as in `const unsigned`: 12% of first parameters, 7% of later ones.
    if (roll < 12) {  // keywords alone
        word(pick(specifier_words));
        specifier_keywords(2);
        return;
    }
    specifier_keywords(2);
    // A tagged type needs a declarator, so the name is required.
    if (chance(15)) {
        tagged_type(Follow::declarator);
        parameter_declarator(true);
        return;
    }
    type_word();
    // Gives a type word followed directly by a function-pointer suffix, as in `int (*f)(int)`.
    if (depth_ < budget_ && chance(8)) function_pointer_suffix();
    // 15% of parameters stay a bare type, as in `(int)`.
    if (chance(85)) parameter_declarator(false);
}

// parameter_declarator = pointer_prefix (IDENT array_suffix? call_initializer?)?
void SubsetGenerator::parameter_declarator(bool name_required) {
    pointer_prefix();
    // Unless a name is required, 15% end after the pointer marks, as in `char *`.
    if (!name_required && chance(15)) return;
    declared_name();
    if (chance(20)) array_suffix();
    // A constructor-style argument list after the name, as in `int n(1, x)`.
    if (chance(8)) call_initializer();
}

// At file scope a name followed by "(" is a function, so a call initialiser needs a bound.
// first_tail = ("[" expr "]" call_initializer?)? initializer?
void SubsetGenerator::first_global_declarator_tail() {
    if (chance(30)) {
        array_suffix();
        if (chance(25)) call_initializer();
    }
    if (chance(40)) initializer();
}

// declarator_suffixes = array_suffix? call_initializer? initializer?
void SubsetGenerator::declarator_suffixes() {
    if (chance(25)) array_suffix();
    if (chance(20)) call_initializer();
    if (chance(35)) initializer();
}

// more_declarators = ("," pointer_prefix IDENT declarator_suffixes)*
void SubsetGenerator::more_declarators() {
    // 40% of declarations get 1 to 3 more declarators after commas.
    int count = chance(60) ? 0 : 1 + below(3);
    for (int i = 0; i < count; ++i) {
        punct(",");
        pointer_prefix();
        declared_name();
        declarator_suffixes();
    }
}

// array_suffix = "[" expression "]"
void SubsetGenerator::array_suffix() {
    punct("[");
    // The size may be empty, giving `[]`.
    expression(true);
    punct("]");
}

// call_initializer = "(" arguments ")"
void SubsetGenerator::call_initializer() {
    punct("(");
    arguments();
    punct(")");
}

// initializer = "=" expression
void SubsetGenerator::initializer() {
    punct("=");
    // The value is left out only when chance(5) allows emptiness and then with 30% odds, so about
    // 1.5% of initializers read `= ;`.
    expression(chance(5));
}

// ---- Blocks and statements -------------------------------------------------------------

// block = "{" statement* "}"
void SubsetGenerator::block() {
    punct("{");
    ++depth_;
    // Up to 6 statements under the budget, else up to 2; the increment comes first, so nested
    // statements see this block's depth.
    statements(depth_ < budget_ ? 6 : 2);
    // Deep programs sometimes add 100 to 499 nested braces at the end of a block.
    if (deep_ && chance(30)) deep_block(100 + below(400));
    --depth_;
    punct("}");
}

void SubsetGenerator::statements(int most) {
    int count = below(most + 1);
    for (int i = 0; i < count; ++i) {
        if (chance(70)) new_line();
        statement();
        // The ';' after a do statement is an empty statement of its own, and only a list
        // can hold it (`if (c) do x; while (x); else` is an error).
        if (out_.ends_with(")") && chance(60)) punct(";");
    }
}

// statement = IDENT name_statement | ";" | block | typedef | keyword_declaration
//           | "break" ";" | "continue" ";" | for | while | do | if | switch | return
void SubsetGenerator::statement() {
    // At the budget only flat statements are written, which ends the recursion.
    if (depth_ >= budget_) {
        simple_statement();
        return;
    }
    ++depth_;
    // Of 16 rolls: block, for, while, do and switch one each, if two, and simple statements nine.
    switch (below(16)) {
        case 0: block(); break;
        case 1: for_statement(); break;
        case 2: while_statement(); break;
        case 3: do_statement(); break;
        case 4:
        case 5: if_statement(); break;
        case 6: switch_statement(); break;
        default: simple_statement(); break;
    }
    --depth_;
}

void SubsetGenerator::simple_statement() {
    // Of 14 rolls: empty statement, typedef, break or continue and return one each, keyword
    // declaration two, and name statement eight.
    switch (below(14)) {
        case 0: punct(";"); break;
        case 1: typedef_declaration(); break;
        case 2:
        case 3: keyword_declaration(); break;
        case 4:
            word(chance(50) ? "break" : "continue");
            punct(";");
            break;
        case 5: return_statement(); break;
        default: name_statement(); break;
    }
}

// keyword_declaration = specifiers pointer_prefix IDENT declarator_suffixes
//                       more_declarators ";", beginning with a keyword
void SubsetGenerator::keyword_declaration() {
    // Either way the statement starts with a keyword, so it cannot be read as a name statement.
    if (chance(75)) {
        word(pick(specifier_words));
        specifier_keywords(3);
        type_name(Follow::declarator, chance(8));
    } else {
        tagged_type(Follow::declarator);
    }
    pointer_prefix();
    declared_name();
    declarator_suffixes();
    more_declarators();
    punct(";");
}

// name_statement = IDENT ( declaration | call | assignment | ("." IDENT)+ name_statement
//                        | rest_of_expression ) ";"
void SubsetGenerator::name_statement() {
    if (chance(45)) {
        // The word is chosen apart from the rest, so `printf *x;` or `int (a);` can appear.
        type_word();  // the type of a declaration
    } else {
        used_name();
    }
    name_statement_rest(false);
}

void SubsetGenerator::name_statement_rest(bool after_member) {
    int roll = below(100);
    // The roll splits 25% declaration, 20% call, 20% assignment, 8% member chain and 27% the rest,
    // or 35% the rest after a chain.
    if (roll < 25) {  // declaration, type-name form
        pointer_prefix();
        declared_name();
        declarator_suffixes();
        more_declarators();
    } else if (roll < 45) {  // call
        punct("(");
        arguments();
        punct(")");
    } else if (roll < 65) {  // assignment
        punct(pick(assignment_operators));
        expression(chance(5));
    } else if (roll < 73 && !after_member) {  // member chain, then any of the others
        int links = 1 + below(3);
        for (int i = 0; i < links; ++i) {
            punct(".");
            member_name();
        }
        // The recursive call writes the rest and the ';', hence the return.
        name_statement_rest(true);
        return;
    } else {  // anything else: the rest is scanned as an expression
        // The empty start leaves `x;` and "42" gives `x 42;`; the other starts build the forms
        // below.
        constexpr std::string_view starts[] = {"++", "--", "[", "->", "::", "==", "<",
                                               "+",  "-",  "/", "!",  "?",  "",   "42",
                                               "{"};
        std::string_view start = pick(starts);
        if (start == "[") {
            array_suffix();
            if (chance(70)) {
                punct(pick(assignment_operators));
                expression(false);
            }
        } else if (start == "->") {
            punct("->");
            member_name();
            if (chance(70)) {
                punct("=");
                expression(false);
            }
        } else if (start == "?") {
            punct("?");
            expression(false);
            punct(":");
            expression(false);
        } else if (start == "{") {
            punct("{");
            expression(true);
            punct("}");
        } else if (start == "42") {
            word("42");
        } else if (!start.empty()) {
            punct(start);
            // `++` and `--` stand alone, as in `x++;`; the other starts take an operand, as in `x
            // == y;`.
            if (start != "++" && start != "--") operand();
        }
    }
    punct(";");
}

// for = "for" "(" expression ";" expression ";" expression ")" statement
void SubsetGenerator::for_statement() {
    word("for");
    punct("(");
    // For example `for (int i = 0; ...)`.
    if (chance(30)) {  // a declaration, read as an expression
        type_word();
        declared_name();
        punct("=");
        word("0");
    } else {
        expression(true);
    }
    // Every clause may be empty, so `for ( ; ; )` appears.
    punct(";");
    expression(true);
    punct(";");
    expression(true);
    punct(")");
    statement();
}

// while = "while" "(" expression ")" statement
void SubsetGenerator::while_statement() {
    word("while");
    punct("(");
    expression(chance(5));
    punct(")");
    statement();
}

// do = "do" statement "while" "(" expression ")"
void SubsetGenerator::do_statement() {
    word("do");
    statement();
    word("while");
    punct("(");
    // No ';' here; statements may add one as a statement of its own.
    expression(chance(5));
    punct(")");
}

// if = "if" "(" expression ")" statement ("else" statement)?
void SubsetGenerator::if_statement() {
    word("if");
    punct("(");
    expression(chance(5));
    punct(")");
    statement();
    // 40% of if statements get an else branch.
    if (chance(40)) {
        word("else");
        statement();
    }
}

// switch = "switch" "(" expression ")" "{" case_clauses "}"
void SubsetGenerator::switch_statement() {
    word("switch");
    punct("(");
    expression(chance(5));
    punct(")");
    punct("{");
    case_clauses();
    punct("}");
}

// case_clauses = (("case" expression ":" | "default" ":") statement*)*
void SubsetGenerator::case_clauses() {
    // Up to three clauses, each on its own line with up to two statements.
    int count = below(4);
    for (int i = 0; i < count; ++i) {
        new_line();
        if (chance(75)) {
            word("case");
            expression(false);
        } else {
            word("default");
        }
        punct(":");
        statements(2);
    }
}

// return = "return" expression? ";"
void SubsetGenerator::return_statement() {
    word("return");
    // 70% of returns carry a value.
    if (chance(70)) expression(false);
    punct(";");
}

// ---- Expressions -----------------------------------------------------------------------

// expression = operand (binary_operator operand)*; the tool reads any run of tokens whose
// brackets balance, so a run of odd tokens stands in now and then.
void SubsetGenerator::expression(bool may_be_empty) {
    // When emptiness is allowed, 30% of expressions write nothing.
    if (may_be_empty && chance(30)) return;
    // Deep programs put 100 to 999 nested brackets into 2% of expressions.
    if (deep_ && chance(2)) {
        deep_expression(100 + below(900));
        return;
    }
    // 4% of expressions are a run of 1 to 6 arbitrary tokens.
    if (chance(4)) {
        token_soup(1 + below(6));
        return;
    }
    operand();
    // Under the budget 0 to 2 more operands, else 0 to 1.
    int more = below(depth_ < budget_ ? 3 : 2);
    for (int i = 0; i < more; ++i) {
        punct(pick(binary_operators));
        operand();
    }
}

// operand = IDENT | NUMBER | STRING | CHAR | IDENT "(" arguments ")" | "(" expression ")"
//         | "{" arguments "}" | prefix_operator operand | operand postfix
//         | operand "?" expression ":" operand | IDENT "::" IDENT
void SubsetGenerator::operand() {
    // Two levels past the budget the recursion through operand and expression stops at a bare
    // name.
    if (depth_ >= budget_ + 2) {
        used_name();
        return;
    }
    ++depth_;
    // Of 18 rolls, cases 14 to 17 fall to the bare name, so 4 in 18 operands are plain names.
    switch (below(18)) {
        case 0: word(pick(numbers)); break;
        case 1: emit(pick(strings), Shape::literal); break;
        case 2: emit(pick(characters), Shape::literal); break;
        case 3:
        case 4:
            used_name();
            punct("(");
            arguments();
            punct(")");
            break;
        case 5:
            punct("(");
            // 30% of parentheses become a cast such as `(int *) x`.
            if (chance(30)) {  // a cast
                type_word();
                if (chance(30)) punct("*");
                punct(")");
                operand();
                break;
            }
            expression(false);
            punct(")");
            break;
        case 6:
            punct("{");
            arguments();
            punct("}");
            break;
        case 7:
            punct(pick(prefix_operators));
            operand();
            break;
        case 8:
            used_name();
            punct("[");
            expression(false);
            punct("]");
            break;
        case 9:
            used_name();
            punct(chance(50) ? "." : "->");
            member_name();
            break;
        case 10:
            used_name();
            punct(chance(50) ? "++" : "--");
            break;
        case 11:
            // The operand recurses before writing anything, and only the depth check ends it.
            operand();
            punct("?");
            expression(false);
            punct(":");
            operand();
            break;
        case 12:
            used_name();
            punct("::");
            used_name();
            break;
        case 13:  // a semicolon inside parentheses belongs to the expression
            punct("(");
            used_name();
            punct(";");
            used_name();
            punct(")");
            break;
        default: used_name(); break;
    }
    --depth_;
}

// arguments = (expression? ("," expression?)*)?
void SubsetGenerator::arguments() {
    // 20% of lists are empty; the rest hold 1 to 3 arguments, any of which may be empty, as in
    // `f(, x)`.
    if (chance(20)) return;
    int count = 1 + below(3);
    for (int i = 0; i < count; ++i) {
        if (i > 0) punct(",");
        expression(chance(5));
    }
}

// Any tokens at all, with parentheses, brackets, braces and conditionals balanced; ';' and
// ',' only inside brackets.
void SubsetGenerator::token_soup(int length) {
    for (int i = 0; i < length; ++i) {
        int roll = below(20);
        // 3 in 20 rolls open a bracket pair and 1 in 20 a `? :`; at depth budget_ + 2 both fall to
        // a single token.
        if (roll < 3 && depth_ < budget_ + 2) {
            constexpr std::string_view pairs[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
            const auto& pair = pairs[below(3)];
            ++depth_;
            punct(pair[0]);
            token_soup(below(4));
            // ';' or ',' goes only between an opener and its closer.
            if (chance(50)) punct(chance(50) ? ";" : ",");
            token_soup(below(3));
            if (chance(5)) {
                // Each counter counts only its own kind, so brackets may cross.
                punct("[");
                // With `(` the pair closes as `( ... [ ) ]`.
                punct(pair[1]);
                punct("]");
            } else {
                punct(pair[1]);
            }
            --depth_;
        } else if (roll < 4 && depth_ < budget_ + 2) {
            ++depth_;
            // `?` and `:` always come as a pair, with up to two tokens between them.
            punct("?");
            token_soup(below(3));
            punct(":");
            --depth_;
        } else {
            std::string_view token = pick(soup_tokens);
            bool is_word = is_word_char(token.front());
            // The token's first character decides its shape, so `"s"` and `'c'` count as literals.
            emit(token, is_word ? Shape::word : (token.front() == '"' || token.front() == '\'')
                                                    ? Shape::literal
                                                    : Shape::punct);
        }
    }
}

// Deep nesting: blocks inside blocks, with a declaration and a use at the bottom.
void SubsetGenerator::deep_block(int depth) {
    // Each level opens a brace, half the time after `if (name)`; depth closers follow the
    // innermost declaration and call.
    for (int i = 0; i < depth; ++i) {
        if (chance(50)) {
            word("if");
            punct("(");
            used_name();
            punct(")");
        }
        punct("{");
    }
    // The bottom holds a declaration and a call, such as `int x; f(x);`.
    type_word();
    declared_name();
    punct(";");
    used_name();
    punct("(");
    used_name();
    punct(")");
    punct(";");
    for (int i = 0; i < depth; ++i) punct("}");
}

void SubsetGenerator::deep_expression(int depth) {
    // closers records the match of each opener, so the reverse walk closes them in order, as in `(
    // [ ( x ) ] )`.
    std::string closers;
    for (int i = 0; i < depth; ++i) {
        bool bracket = chance(20);
        punct(bracket ? "[" : "(");
        closers += bracket ? ']' : ')';
    }
    used_name();
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) {
        punct(*closer == ']' ? "]" : ")");
    }
}

}  // namespace cullsrc::gen
