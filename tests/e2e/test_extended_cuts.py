#!/usr/bin/env python3
"""What --extended keeps and cuts: one small program per rule.

Usage: test_extended_cuts.py <cullsrc executable>

Each row of CASES runs `cullsrc --extended` on one C program and checks the
"unused ..." lines of the report and the bytes of the copy, where `@` in the
expected copy stands for a cut byte (0xFE). Then the original and the copy
with every cut byte turned into a space must both pass a C compiler's
`-fsyntax-only -Werror=implicit-function-declaration` (the first of `cc`, `gcc`
and `clang` on PATH): a cut must never leave a program that no longer compiles.
Without a C compiler the test fails.
"""
import os
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cut_harness  # noqa: E402

FILL = b"\xfe"

# (name, source, expected report lines, expected copy with '@' for cut bytes)
CASES = [
    (
        # A name in a macro body is a use, also on a continued line.
        "macro_body_names",
        "#include <stdio.h>\n"
        "#define CALL_BAR() do { bar(); } while (0)\n"
        "#define SHOW_TOTAL() \\\n"
        "    printf(\"%d\\n\", total)\n"
        "int total;\n"
        "void bar(void) { total = 1; }\n"
        "void baz(void) { }\n"
        "int main(void) {\n"
        "    CALL_BAR();\n"
        "    SHOW_TOTAL();\n"
        "    return 0;\n"
        "}\n",
        ["unused function: baz from (6,0) to (6,18)"],
        "#include <stdio.h>\n"
        "#define CALL_BAR() do { bar(); } while (0)\n"
        "#define SHOW_TOTAL() \\\n"
        "    printf(\"%d\\n\", total)\n"
        "int total;\n"
        "void bar(void) { total = 1; }\n"
        + "@" * 18 + "\n"
        "int main(void) {\n"
        "    CALL_BAR();\n"
        "    SHOW_TOTAL();\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # A block comment that opens in a directive continues it onto the next lines.
        "directive_with_comment_over_lines",
        "#define TWICE(x) \\\n"
        "    (double_it(x))   /* a comment\n"
        "                        over two lines */\n"
        "int double_it(int v) { return v + v; }\n"
        "int dead(void) { return 0; }\n"
        "int main(void) { return TWICE(1); }\n",
        ["unused function: dead from (4,0) to (4,28)"],
        "#define TWICE(x) \\\n"
        "    (double_it(x))   /* a comment\n"
        "                        over two lines */\n"
        "int double_it(int v) { return v + v; }\n"
        + "@" * 28 + "\n"
        "int main(void) { return TWICE(1); }\n",
    ),
    (
        # Pasting fixed pieces makes one name, used where the macro is.
        "paste_of_fixed_pieces",
        "#define OPEN on_ ## open\n"
        "void on_open(void) { }\n"
        "void on_close(void) { }\n"
        "int main(void) { OPEN(); return 0; }\n",
        ["unused function: on_close from (2,0) to (2,23)"],
        "#define OPEN on_ ## open\n"
        "void on_open(void) { }\n"
        + "@" * 23 + "\n"
        "int main(void) { OPEN(); return 0; }\n",
    ),
    (
        # A fixed piece before a parameter, invoked where the argument is another macro's
        # parameter: every name that begins with it.
        "paste_prefix",
        "#define HANDLER(n) on_ ## n\n"
        "#define ON(n) HANDLER(n)()\n"
        "void on_open(void) { }\n"
        "void on_close(void) { }\n"
        "void other(void) { }\n"
        "int main(void) { return 0; }\n",
        ["unused function: other from (4,0) to (4,20)"],
        "#define HANDLER(n) on_ ## n\n"
        "#define ON(n) HANDLER(n)()\n"
        "void on_open(void) { }\n"
        "void on_close(void) { }\n"
        + "@" * 20 + "\n"
        "int main(void) { return 0; }\n",
    ),
    (
        # A fixed piece after a parameter, the same way: every name that ends with it.
        "paste_suffix",
        "#define CALLBACK(n) n ## _cb\n"
        "#define RUN(n) CALLBACK(n)()\n"
        "void open_cb(void) { }\n"
        "void close_cb(void) { }\n"
        "void cb_other(void) { }\n"
        "int main(void) { return 0; }\n",
        ["unused function: cb_other from (4,0) to (4,23)"],
        "#define CALLBACK(n) n ## _cb\n"
        "#define RUN(n) CALLBACK(n)()\n"
        "void open_cb(void) { }\n"
        "void close_cb(void) { }\n"
        + "@" * 23 + "\n"
        "int main(void) { return 0; }\n",
    ),
    (
        # Parameters on both sides of a paste, both unknown where it is invoked: any
        # function or global at all.
        "paste_of_parameters",
        "#define CAT(a, b) a ## b\n"
        "#define ANY(x, y) CAT(x, y)\n"
        "void one(void) { }\n"
        "int two;\n"
        "int main(void) { return 0; }\n",
        [],
        "#define CAT(a, b) a ## b\n"
        "#define ANY(x, y) CAT(x, y)\n"
        "void one(void) { }\n"
        "int two;\n"
        "int main(void) { return 0; }\n",
    ),
    (
        # Locals named in a macro body, directly or by a paste, are used where it expands.
        "macro_names_keep_locals",
        "#include <stdio.h>\n"
        "#define SHOW() printf(\"%d\\n\", count)\n"
        "#define FRUIT(x) Big ## x\n"
        "int main(void) {\n"
        "    int count = 2;\n"
        "    int BigApple = 1;\n"
        "    int spare = 3;\n"
        "    SHOW();\n"
        "    return FRUIT(Apple) - 1;\n"
        "}\n",
        ["unused variable: spare from (6,4) to (6,18)"],
        "#include <stdio.h>\n"
        "#define SHOW() printf(\"%d\\n\", count)\n"
        "#define FRUIT(x) Big ## x\n"
        "int main(void) {\n"
        "    int count = 2;\n"
        "    int BigApple = 1;\n"
        "    " + "@" * 14 + "\n"
        "    SHOW();\n"
        "    return FRUIT(Apple) - 1;\n"
        "}\n",
    ),
    (
        # The names in a global's initializer are used once the global is; a dead global
        # takes them with it.
        "global_initializers",
        "typedef void (*handler)(void);\n"
        "void on_open(void) { }\n"
        "void on_close(void) { }\n"
        "void on_error(void) { }\n"
        "handler handlers[2] = { on_open, on_close };\n"
        "handler spare_handlers[1] = { on_error };\n"
        "int main(void) {\n"
        "    handlers[0]();\n"
        "    return 0;\n"
        "}\n",
        [
            "unused variable: spare_handlers from (5,0) to (5,41)",
            "unused function: on_error from (3,0) to (3,23)",
        ],
        "typedef void (*handler)(void);\n"
        "void on_open(void) { }\n"
        "void on_close(void) { }\n"
        + "@" * 23 + "\n"
        "handler handlers[2] = { on_open, on_close };\n"
        + "@" * 41 + "\n"
        "int main(void) {\n"
        "    handlers[0]();\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # A chain of globals, each initialized with the next.
        "global_initializer_chain",
        "int base = 7;\n"
        "int *first = &base;\n"
        "int **second = &first;\n"
        "int lonely = 1;\n"
        "int *orphan = &lonely;\n"
        "int main(void) { return **second; }\n",
        [
            "unused variable: lonely from (3,0) to (3,15)",
            "unused variable: orphan from (4,0) to (4,22)",
        ],
        "int base = 7;\n"
        "int *first = &base;\n"
        "int **second = &first;\n"
        + "@" * 15 + "\n"
        + "@" * 22 + "\n"
        "int main(void) { return **second; }\n",
    ),
    (
        # A function's range ends with its closing brace: the #endif after it stays.
        "function_ends_at_its_brace",
        "#include <stdio.h>\n"
        "int main(void) { return 0; }\n"
        "#ifdef DEBUG\n"
        "void debug_dump(void) { printf(\"debug\\n\"); }\n"
        "#endif\n"
        "int after;\n",
        [
            "unused variable: after from (5,0) to (5,10)",
            "unused function: debug_dump from (3,0) to (3,44)",
        ],
        "#include <stdio.h>\n"
        "int main(void) { return 0; }\n"
        "#ifdef DEBUG\n"
        + "@" * 44 + "\n"
        "#endif\n"
        + "@" * 10 + "\n",
    ),
    (
        # No cut overwrites a directive line, also one inside the cut range.
        "directive_lines_stay",
        "int main(void) { return 0; }\n"
        "int unused_fn(void) {\n"
        "#if 1\n"
        "    return 1;\n"
        "#else\n"
        "    return 2;\n"
        "#endif\n"
        "}\n"
        "int table[] = {\n"
        "#ifdef BIG\n"
        "    1000,\n"
        "#endif\n"
        "    1 };\n",
        [
            "unused variable: table from (8,0) to (12,8)",
            "unused function: unused_fn from (1,0) to (7,1)",
        ],
        "int main(void) { return 0; }\n"
        + "@" * 21 + "\n"
        "#if 1\n"
        + "@" * 13 + "\n"
        "#else\n"
        + "@" * 13 + "\n"
        "#endif\n"
        "@\n"
        + "@" * 15 + "\n"
        "#ifdef BIG\n"
        + "@" * 9 + "\n"
        "#endif\n"
        + "@" * 8 + "\n",
    ),
    (
        # A declaration whose declarators are all dead goes whole, specifiers and SEMICOLON
        # included: `struct node ;` left in a block would hide the global struct.
        "whole_declaration",
        "struct node { int value; };\n"
        "struct node *head;\n"
        "int main(void) {\n"
        "    struct node *t;\n"
        "    int a, b;\n"
        "    static int counter = 0;\n"
        "    return 0;\n"
        "}\n",
        [
            "unused variable: head from (1,0) to (1,18)",
            "unused variable: t from (3,4) to (3,19)",
            "unused variable: a from (4,4) to (4,11)",
            "unused variable: b from (4,9) to (4,13)",
            "unused variable: counter from (5,4) to (5,27)",
        ],
        "struct node { int value; };\n"
        + "@" * 18 + "\n"
        "int main(void) {\n"
        "    " + "@" * 15 + "\n"
        "    " + "@" * 9 + "\n"
        "    " + "@" * 23 + "\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # Specifiers that define a type stay; only the declarators go.
        "type_defining_specifiers_stay",
        "struct point { int x; int y; } *unused_point;\n"
        "enum color { RED, GREEN } unused_color;\n"
        "enum shade { DARK, LIGHT } first_shade, *second_shade, third_shade;\n"
        "int main(void) {\n"
        "    struct pair { int a; } spare;\n"
        "    return RED;\n"
        "}\n",
        [
            "unused variable: unused_point from (0,31) to (0,44)",
            "unused variable: unused_color from (1,26) to (1,38)",
            "unused variable: first_shade from (2,27) to (2,40)",
            "unused variable: second_shade from (2,40) to (2,55)",
            "unused variable: third_shade from (2,55) to (2,66)",
            "unused variable: spare from (4,27) to (4,32)",
        ],
        "struct point { int x; int y; } " + "@" * 13 + ";\n"
        "enum color { RED, GREEN } " + "@" * 12 + ";\n"
        "enum shade { DARK, LIGHT } " + "@" * 39 + ";\n"
        "int main(void) {\n"
        "    struct pair { int a; } " + "@" * 5 + ";\n"
        "    return RED;\n"
        "}\n",
    ),
    (
        # Each dead declarator goes with one comma: the one after it when no declarator
        # before it stays, else the one before it.
        "one_comma_per_declarator",
        "int main(void) {\n"
        "    int a = 1, b, c = 3;\n"
        "    int d, e, f;\n"
        "    int g, h, k;\n"
        "    return a + c + f + g;\n"
        "}\n",
        [
            "unused variable: b from (1,13) to (1,16)",
            "unused variable: d from (2,8) to (2,11)",
            "unused variable: e from (2,11) to (2,14)",
            "unused variable: h from (3,9) to (3,12)",
            "unused variable: k from (3,12) to (3,15)",
        ],
        "int main(void) {\n"
        "    int a = 1@@@, c = 3;\n"
        "    int @@@@@@f;\n"
        "    int g@@@@@@;\n"
        "    return a + c + f + g;\n"
        "}\n",
    ),
    (
        # A dead variable whose initializer may have an effect is reported, not cut.
        "initializer_effects_stay",
        "#include <stdio.h>\n"
        "int main(void) {\n"
        "    int i = 0, x;\n"
        "    int printed = printf(\"hi\\n\");\n"
        "    int next = i++;\n"
        "    int assigned = x = 3;\n"
        "    int shifted = i <<= 1;\n"
        "    int modded = i %= 3;\n"
        "    int plain = i + 1;\n"
        "    int compared = i != 2;\n"
        "    struct { int a; } designated = { .a = 1 };\n"
        "    return i + x;\n"
        "}\n",
        [
            "unused variable: printed from (3,8) to (3,32)",
            "unused variable: next from (4,8) to (4,18)",
            "unused variable: assigned from (5,8) to (5,24)",
            "unused variable: shifted from (6,8) to (6,25)",
            "unused variable: modded from (7,8) to (7,23)",
            "unused variable: plain from (8,4) to (8,22)",
            "unused variable: compared from (9,4) to (9,26)",
            "unused variable: designated from (10,22) to (10,45)",
        ],
        "#include <stdio.h>\n"
        "int main(void) {\n"
        "    int i = 0, x;\n"
        "    int printed = printf(\"hi\\n\");\n"
        "    int next = i++;\n"
        "    int assigned = x = 3;\n"
        "    int shifted = i <<= 1;\n"
        "    int modded = i %= 3;\n"
        "    " + "@" * 18 + "\n"
        "    " + "@" * 22 + "\n"
        "    struct { int a; } " + "@" * 23 + ";\n"
        "    return i + x;\n"
        "}\n",
    ),
    (
        # An object-like macro whose expansion calls, assigns or increments, directly or
        # through another macro (defined later, expanded at the use), is an effect where it is
        # named; one that only computes is not.
        "macro_effects_stay",
        "#include <stdio.h>\n"
        "static int counter;\n"
        "static int next_id(void) { return ++counter; }\n"
        "#define NEXT next_id()\n"
        "#define BUMP (counter++)\n"
        "#define FIRST SECOND\n"
        "#define SECOND NEXT\n"
        "#define SIZE (4 * 2)\n"
        "int main(void) {\n"
        "    int called = NEXT;\n"
        "    int bumped = BUMP;\n"
        "    int chained = FIRST;\n"
        "    int sized = SIZE;\n"
        "    printf(\"%d\\n\", counter);\n"
        "    return 0;\n"
        "}\n",
        [
            "unused variable: called from (9,8) to (9,21)",
            "unused variable: bumped from (10,8) to (10,21)",
            "unused variable: chained from (11,8) to (11,23)",
            "unused variable: sized from (12,4) to (12,21)",
        ],
        "#include <stdio.h>\n"
        "static int counter;\n"
        "static int next_id(void) { return ++counter; }\n"
        "#define NEXT next_id()\n"
        "#define BUMP (counter++)\n"
        "#define FIRST SECOND\n"
        "#define SECOND NEXT\n"
        "#define SIZE (4 * 2)\n"
        "int main(void) {\n"
        "    int called = NEXT;\n"
        "    int bumped = BUMP;\n"
        "    int chained = FIRST;\n"
        "    " + "@" * 17 + "\n"
        "    printf(\"%d\\n\", counter);\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # A variable-length array's size is evaluated where it is declared: one whose size
        # may have an effect stays; a constant size is cut with its array.
        "array_size_effects_stay",
        "static int counter;\n"
        "static int next_id(void) { return ++counter; }\n"
        "int main(void) {\n"
        "    int n = 2;\n"
        "    int called[next_id()];\n"
        "    int bumped[n++], fixed[4];\n"
        "    int plain[8];\n"
        "    return counter + n;\n"
        "}\n",
        [
            "unused variable: called from (4,8) to (4,25)",
            "unused variable: bumped from (5,8) to (5,21)",
            "unused variable: fixed from (5,19) to (5,29)",
            "unused variable: plain from (6,4) to (6,17)",
        ],
        "static int counter;\n"
        "static int next_id(void) { return ++counter; }\n"
        "int main(void) {\n"
        "    int n = 2;\n"
        "    int called[next_id()];\n"
        "    int bumped[n++]" + "@" * 10 + ";\n"
        "    " + "@" * 13 + "\n"
        "    return counter + n;\n"
        "}\n",
    ),
    (
        # Constructors and destructors run although nothing calls them, and what is marked
        # used must stay, whether the attribute is on the definition or on a prototype.
        "entry_attributes_keep",
        "#include <stdio.h>\n"
        "__attribute__((constructor)) static void init(void) { puts(\"init\"); }\n"
        "static void __attribute__((destructor)) fini(void) { puts(\"fini\"); }\n"
        "static void done(void) __attribute__((destructor));\n"
        "static void done(void) { puts(\"done\"); }\n"
        "static int kept_table[] __attribute__((used)) = { 1, 2 };\n"
        "static int helper(void) { return 1; }\n"
        "int main(void) { return 0; }\n",
        ["unused function: helper from (6,0) to (6,37)"],
        "#include <stdio.h>\n"
        "__attribute__((constructor)) static void init(void) { puts(\"init\"); }\n"
        "static void __attribute__((destructor)) fini(void) { puts(\"fini\"); }\n"
        "static void done(void) __attribute__((destructor));\n"
        "static void done(void) { puts(\"done\"); }\n"
        "static int kept_table[] __attribute__((used)) = { 1, 2 };\n"
        + "@" * 37 + "\n"
        "int main(void) { return 0; }\n",
    ),
    (
        # Parameters are never cut; a prototype stays behind its cut definition.
        "parameters_and_prototypes",
        "int helper(int value);\n"
        "int unused_param(int value, int spare) { return value; }\n"
        "int helper(int value) { return value * 2; }\n"
        "int main(void) { return unused_param(1, 2); }\n",
        ["unused function: helper from (2,0) to (2,43)"],
        "int helper(int value);\n"
        "int unused_param(int value, int spare) { return value; }\n"
        + "@" * 43 + "\n"
        "int main(void) { return unused_param(1, 2); }\n",
    ),
    (
        # Two definitions of a name (branches of an #if, an extern and its definition):
        # a use keeps them all.
        "same_name_declared_twice",
        "#ifdef USE_FAST\n"
        "int speed = 2;\n"
        "int pick(void) { return speed; }\n"
        "#else\n"
        "int speed = 1;\n"
        "int pick(void) { return speed + 1; }\n"
        "#endif\n"
        "extern int shared;\n"
        "int shared = 5;\n"
        "int main(void) { return pick() + shared; }\n",
        [],
        "#ifdef USE_FAST\n"
        "int speed = 2;\n"
        "int pick(void) { return speed; }\n"
        "#else\n"
        "int speed = 1;\n"
        "int pick(void) { return speed + 1; }\n"
        "#endif\n"
        "extern int shared;\n"
        "int shared = 5;\n"
        "int main(void) { return pick() + shared; }\n",
    ),
]


COMPILERS = ("cc", "gcc", "clang")
SYNTAX_CHECK = ["-x", "c", "-fsyntax-only", "-Werror=implicit-function-declaration"]


def run_case(exe, compiler, case, tmp):
    name, source, report, copy = case
    failures, output = cut_harness.run_and_compare(exe, ["--extended"], tmp, name, ".c", source,
                                                   report, copy, FILL)
    if output is None:
        return failures
    for what, text, file in (("the case itself", source.encode(), ".orig.c"),
                             ("the copy with spaces", output.replace(FILL, b" "), ".blank.c")):
        error = cut_harness.compile_source([compiler] + SYNTAX_CHECK, text, tmp, name + file)
        if error is not None:
            failures.append(f"{name}: {what} does not compile:\n{error}")
    return failures


if __name__ == "__main__":
    sys.exit(cut_harness.run_table("test_extended_cuts.py", COMPILERS, CASES, run_case))
