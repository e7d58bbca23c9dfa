#!/usr/bin/env python3
"""--extended on the C that real programs write: one small whole program per fault or
construct, each compiled and run before and after the cut.

Usage: test_extended_real.py <cullsrc executable>

Each row of CASES runs `cullsrc --extended --fill=space` on one program and checks the
"unused ..." lines of the report, that the copy is the original with exactly the listed
pieces turned into spaces, and (where the row says so) that the report warns of no
undeclared name. Then the original and the copy are compiled with the first of `cc`, `gcc`
and `clang` on PATH and run: both must print the expected text and exit with the expected
status. Without a C compiler the test fails.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cut_harness  # noqa: E402

COMPILERS = ("cc", "gcc", "clang")

# (name, source, expected report lines, cut pieces as (1-based line, text), expected
#  standard output and exit status of the program, whether no warning may be printed)
CASES = [
    (
        # Every definition of main is a start: the one the compiler sees may be any.
        "several_mains",
        "#include <stdio.h>\n"
        "#ifdef ALT\n"
        "int main(void){return 1;}\n"
        "#else\n"
        "int main(void){puts(\"ok\");return 0;}\n"
        "#endif\n",
        [], [], ("ok\n", 0), False,
    ),
    (
        # A cleanup function runs when its variable goes out of scope: the declaration stays.
        "cleanup_attribute",
        "#include <stdio.h>\n"
        "static void bye(int*p){printf(\"bye %d\\n\",*p);}\n"
        "int main(void){ int x __attribute__((cleanup(bye))) = 1; return 0; }\n",
        ["unused variable: x from (2,20) to (2,55)"],
        [], ("bye 1\n", 0), False,
    ),
    (
        # An alias names its target in a string.
        "alias_attribute",
        "static int target(void){return 4;}\n"
        "int other(void) __attribute__((alias(\"target\")));\n"
        "int main(void){return other();}\n",
        [], [], ("", 4), False,
    ),
    (
        # A dead variable declared beside prototypes leaves them; only it and a comma go.
        "prototype_beside_dead_variable",
        "double f(void), a, g(void), b;\n"
        "int main(void){return (int)(f() + g());}\n"
        "double f(void){return 3.0;}\n"
        "double g(void){return 1.0;}\n",
        ["unused variable: a from (0,14) to (0,17)",
         "unused variable: b from (0,26) to (0,29)"],
        [(1, ", a"), (1, ", b")], ("", 4), False,
    ),
    (
        # `} ARGEND` with no semicolon, then a statement: a statement-like macro, and the
        # statement assigns the global instead of declaring a local of type ARGEND.
        "statement_macro_before_statement",
        "#define ARGBEGIN for(int once_ = 1; once_; once_ = 0) switch (0)\n"
        "#define ARGEND\n"
        "static int g;\n"
        "int parse(void){return 3;}\n"
        "int main(int argc, char *argv[]){\n"
        "(void)argc; (void)argv;\n"
        "ARGBEGIN {\n"
        "default:\n"
        "break;\n"
        "} ARGEND\n"
        "g = parse();\n"
        "return g;\n"
        "}\n",
        [], [], ("", 3), False,
    ),
    (
        # The same before if and else.
        "statement_macro_before_keyword",
        "#define ARGBEGIN for(int once_ = 1; once_; once_ = 0) switch (0)\n"
        "#define ARGEND\n"
        "int main(void){\n"
        "int r = 2;\n"
        "ARGBEGIN {\n"
        "default:\n"
        "break;\n"
        "} ARGEND\n"
        "if (r == 1) return 1;\n"
        "else r = 5;\n"
        "return r;\n"
        "}\n",
        [], [], ("", 5), False,
    ),
    (
        # A pasting helper invoked with known arguments uses the name it builds, there.
        "paste_invoked",
        "#define PASTE(a, b) a##b\n"
        "int cmd_quit(void){return 6;}\n"
        "int cmd_dead(void){return 1;}\n"
        "int main(void){return PASTE(cmd_, quit)();}\n",
        ["unused function: cmd_dead from (2,0) to (2,29)"],
        [(3, "int cmd_dead(void){return 1;}")], ("", 6), False,
    ),
    (
        # A pasting helper never invoked keeps nothing alive.
        "paste_never_invoked",
        "#define PASTE(a, b) a##b\n"
        "int cmd_quit(void){return 6;}\n"
        "int main(void){return 0;}\n",
        ["unused function: cmd_quit from (1,0) to (1,29)"],
        [(2, "int cmd_quit(void){return 6;}")], ("", 0), False,
    ),
    (
        # What #if 0 holds, and the branches after #if 1, need not be C.
        "dead_conditional_branches",
        "#if 0\n"
        "X\n"
        "#elif 0\n"
        "X\n"
        "#endif\n"
        "#if 1\n"
        "int x = 7;\n"
        "#else\n"
        "not C at all\n"
        "#endif\n"
        "int main(void){return x;}\n",
        [], [], ("", 7), False,
    ),
    (
        # _Generic, a label in a statement expression and old designators: colons that no
        # ? opened; type words in them are no names.
        "colons_in_brackets",
        "struct S {int a, b;};\n"
        "int main(void){\n"
        "int x = 1;\n"
        "struct S s = {a: 2, b: 3};\n"
        "int g = _Generic(x, int: 0, default: 1);\n"
        "int l = ({ L: s.b; });\n"
        "return g + l + s.a;\n"
        "}\n",
        [], [], ("", 5), False,
    ),
    (
        # $ and UTF-8 letters in names, form feeds between declarations.
        "gnu_identifiers_and_form_feed",
        "int a$b = 1;\n"
        "\f\n"
        "int \u00e9t\u00e9 = 2;\n"
        "int dead$ = 3;\n"
        "int main(void){return a$b + \u00e9t\u00e9;}\n",
        ["unused variable: dead$ from (3,0) to (3,14)"],
        [(4, "int dead$ = 3;")], ("", 3), True,
    ),
    (
        # Statement-like macros without a semicolon, the last one before the block's end.
        "statement_macros_at_block_end",
        "#include <stdio.h>\n"
        "#define SAY(a) puts(#a);\n"
        "int main(void){ if (1) { SAY(a) SAY(b) } return 0; }\n",
        [], [], ("a\nb\n", 0), False,
    ),
    (
        # A macro call that makes a type, before a declarator: the type may be defined
        # there, so only the declarator goes.
        "macro_call_type",
        "#define HEAD(name, type) struct name { struct type *first; }\n"
        "struct entry { int v; };\n"
        "static HEAD(head, entry) list;\n"
        "static HEAD(spare, entry) dead;\n"
        "int main(void){ return list.first == 0 ? 0 : 1; }\n",
        ["unused variable: dead from (3,26) to (3,30)"],
        [(4, "dead")], ("", 0), True,
    ),
    (
        # A for loop declares its variables in the loop, of any type; members are no names.
        "for_declarations_and_members",
        "typedef unsigned long size_type;\n"
        "struct buf { int len; int *data; };\n"
        "int main(void){\n"
        "int s = 0, v[3] = {1, 2, 3};\n"
        "struct buf b = {3, v};\n"
        "struct buf *p = &b;\n"
        "for (int i = 0; i < b.len; i++) s += p->data[i];\n"
        "for (size_type k = 0; k < 2; k++) s += (int)sizeof(int) * (int)k;\n"
        "int unused_here = 9;\n"
        "return s;\n"
        "}\n",
        ["unused variable: unused_here from (8,0) to (8,20)"],
        [(9, "int unused_here = 9;")], ("", 10), True,
    ),
    (
        # A macro call alone on its lines at file scope, with no semicolon: what it pastes
        # is used there, and the next declaration is read as usual.
        "file_scope_macro_call",
        "#define DEF(n) int f##n(void){return n-1;}\n"
        "DEF(1)\n"
        "DEF(3)\n"
        "static int dead(void){return 4;}\n"
        "int main(void){return f1();}\n",
        ["unused function: dead from (3,0) to (3,32)"],
        [(4, "static int dead(void){return 4;}")], ("", 0), False,
    ),
    (
        # Two statement-like macros with braces in a row, no semicolon between them.
        "statement_macro_blocks_in_a_row",
        "#define FOO if (k == 0)\n"
        "#define BAR switch (k)\n"
        "int main(void){\n"
        "int k = 1;\n"
        "for (int n = 0; n < 2; n++) { FOO { break; } BAR { case 1: k = 0; } }\n"
        "return k + 3;\n"
        "}\n",
        [], [], ("", 3), False,
    ),
    (
        # What #if 0 holds is skipped, but its names still count as uses: a function named
        # only there is kept.
        "dead_branch_names_are_uses",
        "static int old_helper(void){return 9;}\n"
        "static int gone(void){return 8;}\n"
        "int main(void){\n"
        "int r = 2;\n"
        "#if 0\n"
        "r = old_helper();\n"
        "#endif\n"
        "return r;\n"
        "}\n",
        ["unused function: gone from (1,0) to (1,32)"],
        [(2, "static int gone(void){return 8;}")], ("", 2), False,
    ),
    (
        # A branch under a condition the tool cannot know that cannot be read as C (here
        # one whose brackets do not pair up) is skipped, so that the rest is still read.
        "unreadable_branch_recovered",
        "#include <stdio.h>\n"
        "#ifdef NEVER_SET\n"
        "this is not C at all (\n"
        "#else\n"
        "static int y = 2;\n"
        "#endif\n"
        "static int dead = 1;\n"
        "int main(void){ printf(\"%d\\n\", y); return 0; }\n",
        ["unused variable: dead from (6,0) to (6,20)"],
        [(7, "static int dead = 1;")], ("2\n", 0), False,
    ),
    (
        # In C, delete and throw are names: a call of a function named delete keeps it.
        "c_function_named_delete",
        "#include <stdio.h>\n"
        "void delete(char *s) { s[0] = 'X'; }\n"
        "int throw(int v) { return v + 1; }\n"
        "static int dead(void) { return 0; }\n"
        "int main(void){ char s[] = \"ab\"; delete(s); printf(\"%s %d\\n\", s, throw(1)); return 0; }\n",
        ["unused function: dead from (3,0) to (3,35)"],
        [(4, "static int dead(void) { return 0; }")], ("Xb 2\n", 0), False,
    ),
]


def compile_and_run(compiler, source, directory, name):
    """(stdout, status) of the program, or a string saying why it could not run."""
    path = os.path.join(directory, name + ".c")
    exe = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(source)
    built = subprocess.run([compiler, "-std=gnu11", "-w", "-o", exe, path], capture_output=True)
    if built.returncode != 0:
        return "does not compile:\n" + built.stderr.decode(errors="replace")
    ran = subprocess.run([exe], capture_output=True, timeout=20)
    return (ran.stdout.decode(errors="replace"), ran.returncode)


def blanked(source, pieces):
    """The source with each piece, found on its line, turned into spaces."""
    lines = source.split("\n")
    for line, text in pieces:
        at = lines[line - 1].find(text)
        if at < 0:
            raise ValueError(f"piece {text!r} is not on line {line}")
        lines[line - 1] = lines[line - 1][:at] + " " * len(text) + lines[line - 1][at + len(text):]
    return "\n".join(lines)


def run_case(exe, compiler, case, tmp):
    name, source, report, pieces, expected_run, quiet = case
    failures = []
    input_path = os.path.join(tmp, name + ".in.c")
    output_path = os.path.join(tmp, name + ".out.c")
    with open(input_path, "wb") as f:
        f.write(source.encode())
    result = subprocess.run([exe, "--extended", "--fill=space", input_path, output_path],
                            capture_output=True)
    text = result.stdout.decode(errors="replace")
    if result.returncode != 0:
        return [f"{name}: status {result.returncode}: {text}"]
    lines = [l for l in text.splitlines() if l.startswith("unused ")]
    if lines != report:
        failures.append(f"{name}: report\n  expected {report}\n  actual   {lines}")
    warnings = [l for l in text.splitlines() if l.startswith("warning:")]
    if quiet and warnings:
        failures.append(f"{name}: warnings {warnings}")
    with open(output_path, "rb") as f:
        output = f.read()
    expected = (blanked(source, pieces) + "\n").encode()
    if output != expected:
        failures.append(f"{name}: copy\n  expected {expected!r}\n  actual   {output!r}")
    for label, program in (("original", source.encode()), ("copy", output)):
        outcome = compile_and_run(compiler, program, tmp, f"{name}_{label}")
        if outcome != expected_run:
            failures.append(f"{name}: the {label} ran {outcome!r}, expected {expected_run!r}")
    return failures


def main():
    return cut_harness.run_table("test_extended_real.py", COMPILERS, CASES, run_case)


if __name__ == "__main__":
    sys.exit(main())
