#!/usr/bin/env python3
"""Writes, from a seed, a C program of several files made of the shapes real C is written in
(block-scope extern declarations, files included inside a struct, an initializer, an enum, a
table and a switch, definitions in branches the build skips, types and names written by
macros, headers in each branch of a condition, parenthesised names, declarations inside a
macro call, macro words before a declaration, names only a macro's body holds, prose and
stray quotes in branches never compiled), each instance live or dead at random, and knows
which functions and variables are dead.

A name is unique to the program, but for a definition that a skipped branch holds and another
file defines for real (the two share a name and a fate), and for static helpers, whose names
recur from file to file with fates of their own: the truth is per name and path.

Usage: gen.py SEED DIR   (lays the program out in DIR and prints its truth)
"""
import dataclasses
import os
import random
import re
import sys

LIBS = ["lib_a.c", "lib_b.c", "lib_c.c", "sub/lib_d.c"]


@dataclasses.dataclass
class Program:
    files: dict                  # path -> text
    live: dict                   # name -> the paths where a live declaration of it stands
    dead: dict                   # name -> the paths where a dead declaration of it stands
    must_find: set               # (name, path): dead plain static functions no macro names
    cflags: list
    sources: list                # the .c files, built together
    operands: list               # what the tool reads: the sources, and the headers at times

    def truth(self):
        lines = [f"cflags {' '.join(self.cflags)}", f"operands {' '.join(self.operands)}"]
        for name in sorted(self.live):
            lines.append(f"live {name} {' '.join(sorted(self.live[name]))}")
        for name in sorted(self.dead):
            paths = " ".join(p + ("!" if (name, p) in self.must_find else "")
                             for p in sorted(self.dead[name]))
            lines.append(f"dead {name} {paths}")
        return "\n".join(lines) + "\n(! must be found)"


class Writer:
    """The program as it grows: text per file, main's statements, the truth."""

    def __init__(self, rng):
        self.rng = rng
        self.libs = LIBS[:rng.randrange(2, len(LIBS) + 1)]
        self.files = {path: [] for path in ["main.c", *self.libs]}
        self.extra = {}
        self.common = []     # common.h: prototypes every file sees
        self.main = []       # main's statements
        self.live, self.dead, self.must_find = {}, {}, set()
        self.count = 0
        self.with_x = rng.random() < 0.5
        self.statics = {path: set() for path in self.files}
        self.entries = []    # calls of the entries written so far
        self.runs = []       # statements that run a function defined through a macro

    def static_name(self, path, n):
        """A static helper's name: the same in every file that has one, while it is free."""
        for name in ("clamp_value", "scale_value", "pick_value"):
            if name not in self.statics[path]:
                self.statics[path].add(name)
                return name
        return f"clamp_value_{n}"

    def head(self, kind, name, params):
        """A function's header up to its body's brace, in one of the ways real C writes it."""
        k = self.rng.randrange(8)
        if k == 0:
            return f"API_DECL({kind})\n{name}({params}) {{"
        if k == 1:
            return f"{kind} API({name})({params})\n{{"
        if k == 2:
            return f"{kind} ({name})({params}) {{"
        if k == 3:
            return f"#if WITH_X\n{kind} {name}({params})\n#else\n{kind}\n{name}({params})\n#endif\n{{"
        if k == 4:
            return f"EMPTY {kind} EMPTY {name}({params}) {{"
        if k == 5:
            return f"{kind}\t{name}({params}) /* it's {name}'s */\n// {{ not yet\n{{"
        return f"{kind} {name}({params}) {{"

    def noise(self, n):
        """Lines never built, inside a body or between declarations: often nothing."""
        k = self.rng.randrange(4)
        if k == 0:
            return (f"#if SOMETHING_UNDEFINED_{n}\n    Don't read this: it's prose {{ (\n#endif\n")
        if k == 1:
            return (f"#if 0\n    // it's a /* note\n    x = \"*/ }}\";\n#endif\n")
        return ""

    def fresh(self):
        self.count += 1
        return self.count

    def any_file(self):
        return self.rng.choice(list(self.files))

    def lib(self):
        return self.rng.choice(self.libs)

    def declare(self, name, live, *paths):
        table = self.live if live else self.dead
        table.setdefault(name, set()).update(paths)

    def add(self, path, text):
        self.files[path].append(text)

    def header(self, path, text):
        """A file the program includes (relative to the tree, -I.)."""
        self.extra[path] = text

    def show(self, expression):
        self.main.append(f'    printf("%d\\n", {expression});')

    def entry(self, expression, live):
        """A call of an entry: main's when it is live; dead code of other shapes may call it
        too, which changes nothing."""
        if live:
            self.show(expression)
        self.entries.append(expression)

    def include_line(self, path, header):
        """The include of `header` (relative to the tree) as `path` writes it."""
        return f'#include "{header}"' if "/" not in path else f'#include "../{header}"'


# Each shape writes one instance into the program: live (main reaches it) or dead.

def plain_statics(w, n, live):
    """Plain static functions (the helper's name recurs from file to file), the entry that
    reaches the live ones, and a dead chain."""
    path = w.lib()
    k = w.rng.randrange(1, 9)
    entry, leaf = f"plain_entry_{n}", w.static_name(path, n)
    w.add(path, f"static int {leaf}(int x) {{ return x + {k}; }}\n"
                f"static int plain_dead_{n}(int x) {{ return {leaf}(x) * 2; }}\n"
                f"static int plain_dead_tail_{n}(int x) {{ return x - {k}; }}\n"
                f"static int plain_dead_head_{n}(int x) {{\n{w.noise(n)}"
                f"    return plain_dead_tail_{n}(x);\n}}\n"
                f"int {entry}(int x) {{\n{w.noise(n)}    return {leaf}(x) + 1;\n}}\n")
    w.common.append(f"int {entry}(int x);")
    for name in (f"plain_dead_{n}", f"plain_dead_tail_{n}", f"plain_dead_head_{n}"):
        w.declare(name, False, path)
        w.must_find.add((name, path))
    w.declare(entry, live, path)
    w.declare(leaf, live, path)
    w.entry(f"{entry}({k})", live)
    if not live:
        w.must_find.add((leaf, path))


def block_extern(w, n, live):
    """A block-scope extern declaration of a file-scope variable another file defines."""
    home, user = w.lib(), w.any_file()
    kind = w.rng.choice(["scalar", "array", "nested"])
    var, fn = f"ext_var_{n}", f"ext_use_{n}"
    if kind == "array":
        w.add(home, f"int {var}[3] = {{{n}, {n + 1}, {n + 2}}};\n")
        body = f"    extern int {var}[];\n    return {var}[1];\n"
    else:
        w.add(home, f"long {var} = {n * 3};\n")
        if kind == "scalar":
            body = f"    extern long {var};\n    return (int){var};\n"
        else:
            body = (f"    int r = 0;\n    if (x > 0) {{\n        {{\n"
                    f"            extern long {var};\n            r = (int){var} + x;\n"
                    f"        }}\n    }}\n    return r;\n")
    w.add(user, f"{w.head('int', fn, 'int x')}\n    (void)x;\n{w.noise(n)}{body}}}\n")
    w.common.append(f"int {fn}(int x);")
    others = [p for p in w.files if p not in (home, user)]
    if others and w.rng.random() < 0.5:
        # Another file's static of the same name, with a fate of its own.
        third, own = w.rng.choice(others), w.rng.random() < 0.5
        w.add(third, f"static long {var}[2] = {{{n}, 1}};\n"
                     f"int ext_own_{n}(void) {{ return (int){var}[0]; }}\n")
        w.common.append(f"int ext_own_{n}(void);")
        w.declare(var, own, third)
        w.declare(f"ext_own_{n}", own, third)
        w.entry(f"ext_own_{n}()", own)
    w.declare(var, live, home)
    w.declare(fn, live, user)
    w.entry(f"{fn}(2)", live)


def struct_members(w, n, live):
    """A file included among a struct's members."""
    path = w.any_file()
    fields = f"inc/fields_{n}.h"
    w.header(fields, f"int width_{n};\nint height_{n};\n")
    w.add(path, f"struct box_{n} {{\n{w.include_line(path, fields)}\n}};\n"
                f"{w.head('static int', f'box_area_{n}', 'int w')}\n    struct box_{n} b = {{w, {n}}};\n"
                f"    return b.width_{n} * b.height_{n};\n}}\n"
                f"{w.head('int', f'box_entry_{n}', 'void')} return box_area_{n}(3); }}\n")
    w.common.append(f"int box_entry_{n}(void);")
    w.declare(f"box_area_{n}", live, path)
    w.declare(f"box_entry_{n}", live, path)
    w.entry(f"box_entry_{n}()", live)


def initializer_values(w, n, live):
    """Files included inside initializers: numbers, and the functions of a table."""
    path = w.any_file()
    values, ops = f"inc/values_{n}.inc", f"inc/ops_{n}.inc"
    w.header(values, f"{n}, {n + 1},\n{n + 2}\n")
    w.header(ops, f"op_add_{n},\nop_mul_{n}\n")
    ops_home = w.any_file()
    functions = (f"int op_add_{n}(int x) {{ return x + {n}; }}\n"
                 f"int op_mul_{n}(int x) {{ return x * 2; }}\n")
    if ops_home == path:
        functions = "static " + functions.replace("\nint", "\nstatic int")
    else:
        w.add(ops_home, functions)
        w.common.append(f"int op_add_{n}(int x);\nint op_mul_{n}(int x);")
        functions = ""
    w.add(path, f"static const int vals_{n}[] = {{\n{w.include_line(path, values)}\n}};\n"
                f"{functions}"
                f"static int (*const ops_{n}[])(int) = {{\n{w.include_line(path, ops)}\n}};\n"
                f"{w.head('int', f'vals_entry_{n}', 'void')}\n{w.noise(n)}"
                f"    return ops_{n}[1](vals_{n}[2]) + ops_{n}[0](1);\n}}\n")
    w.common.append(f"int vals_entry_{n}(void);")
    for name in (f"vals_{n}", f"ops_{n}", f"vals_entry_{n}"):
        w.declare(name, live, path)
    for name in (f"op_add_{n}", f"op_mul_{n}"):
        w.declare(name, live, ops_home)
    w.entry(f"vals_entry_{n}()", live)


def xmacro_list(w, n, live):
    """An X-macro list included in an enum, a table and a switch under different ENTRY; the
    handlers are named only by the pastes of one of them, and one is in no list."""
    path = w.any_file()
    listing = f"inc/list_{n}.h"
    colours = w.rng.sample(["red", "green", "blue", "cyan", "grey"], 3)
    w.header(listing, "/* included once per use; it's a list */\n" + "".join(
        f"ENTRY({c}, {i + 1})\n" for i, c in enumerate(colours)))
    inc = w.include_line(path, listing)
    handlers = "".join(f"static int on_{c}_{n}(void) {{ return {i + 10}; }}\n"
                       for i, c in enumerate(colours))
    w.add(path, f"enum colour_{n} {{\n#define ENTRY(name, value) K_##name##_{n},\n{inc}\n"
                f"#undef ENTRY\n    K_COUNT_{n}\n}};\n"
                f"static const int weights_{n}[] = {{\n#define ENTRY(name, value) value,\n{inc}\n"
                f"#undef ENTRY\n}};\n"
                f"{handlers}static int on_white_{n}(void) {{ return 99; }}\n"
                f"static int (*const handlers_{n}[])(void) = {{\n"
                f"#define ENTRY(name, value) on_##name##_{n},\n{inc}\n#undef ENTRY\n}};\n"
                f"static const char *name_of_{n}(int k) {{\n    switch (k) {{\n"
                f"#define ENTRY(name, value) case K_##name##_{n}: return #name;\n{inc}\n"
                f"#undef ENTRY\n    default: return \"?\";\n    }}\n}}\n"
                f"{w.head('int', f'colours_{n}', 'void')}\n    int s = 0;\n{w.noise(n)}"
                f"    for (int k = 0; k < K_COUNT_{n}; ++k)\n"
                f"        s += weights_{n}[k] * handlers_{n}[k]() + name_of_{n}(k)[0];\n"
                f"    return s;\n}}\n")
    w.common.append(f"int colours_{n}(void);")
    names = [f"weights_{n}", f"handlers_{n}", f"name_of_{n}", f"colours_{n}",
             *(f"on_{c}_{n}" for c in colours)]
    for name in names:
        w.declare(name, live, path)
    w.declare(f"on_white_{n}", False, path)
    w.entry(f"colours_{n}()", live)


def xmacro_across_files(w, n, live):
    """An X-macro list that the common header expands into an enum and the handlers'
    prototypes, one file into a table of the handlers, which another file defines, and a
    third into a switch."""
    table_file, home, switch_file = (w.any_file() for _ in range(3))
    listing = f"inc/cmds_{n}.h"
    cmds = w.rng.sample(["open", "close", "read", "write", "seek"], 3)
    w.header(listing, "".join(f"CMD({c})\n" for c in cmds))
    w.common.append(f"enum command_{n} {{\n#define CMD(name) CMD_##name##_{n},\n"
                    f'#include "{listing}"\n#undef CMD\n    CMD_COUNT_{n}\n}};\n'
                    f"#define CMD(name) int cmd_##name##_{n}(void);\n"
                    f'#include "{listing}"\n#undef CMD\n'
                    f"int run_cmds_{n}(void);\nint cmd_letters_{n}(void);")
    w.add(home, "".join(f"int cmd_{c}_{n}(void) {{ return {i + 3}; }}\n"
                        for i, c in enumerate(cmds)))
    w.add(table_file, f"static int (*const cmd_table_{n}[])(void) = {{\n"
                      f"#define CMD(name) cmd_##name##_{n},\n"
                      f"{w.include_line(table_file, listing)}\n#undef CMD\n}};\n"
                      f"{w.head('int', f'run_cmds_{n}', 'void')}\n    int s = 0;\n"
                      f"    for (int k = 0; k < CMD_COUNT_{n}; ++k) s = s * 10 + cmd_table_{n}[k]();\n"
                      f"    return s;\n}}\n")
    switch_live = w.rng.random() < 0.5
    w.add(switch_file, f"static const char *cmd_name_{n}(int k) {{\n    switch (k) {{\n"
                       f"#define CMD(name) case CMD_##name##_{n}: return #name;\n"
                       f"{w.include_line(switch_file, listing)}\n#undef CMD\n"
                       f'    default: return "?";\n    }}\n}}\n'
                       f"int cmd_letters_{n}(void) {{\n    int s = 0;\n"
                       f"    for (int k = 0; k < CMD_COUNT_{n}; ++k) s += cmd_name_{n}(k)[1];\n"
                       f"    return s;\n}}\n")
    for c in cmds:
        w.declare(f"cmd_{c}_{n}", live, home)
    w.declare(f"cmd_table_{n}", live, table_file)
    w.declare(f"run_cmds_{n}", live, table_file)
    w.declare(f"cmd_name_{n}", switch_live, switch_file)
    w.declare(f"cmd_letters_{n}", switch_live, switch_file)
    w.entry(f"run_cmds_{n}()", live)
    w.entry(f"cmd_letters_{n}()", switch_live)


def solo_definition(w, n, live):
    """A definition under #ifdef SOLO in one file, the real one in another."""
    solo, real = w.rng.sample(list(w.files), 2)
    fn, var = f"write_all_{n}", f"mode_{n}"
    storage = w.rng.choice(["", "static "])
    w.add(solo, f"#ifdef SOLO\n{storage}int {fn}(int f) {{ return f + 100; }}\n"
                f"{storage}int {var} = 7;\n#endif\n")
    w.add(real, f"int {fn}(int f) {{ return f + {n}; }}\nint {var} = {n};\n")
    w.common.append(f"int {fn}(int f);\nextern int {var};")
    # A static copy serves only its own file's calls: main's, when it stands in main.c.
    solo_live = live and (storage == "" or solo == "main.c")
    for name in (fn, var):
        w.declare(name, live, real)
        w.declare(name, solo_live, solo)
    w.entry(f"{fn}(1) + {var}", live)


def type_on_line_before(w, n, live):
    """A return type written by a header's macro call on the line before the name."""
    path = w.any_file()
    fn = f"get_input_{n}"
    static = w.rng.random() < 0.5
    kind = "static int" if static else "int"
    w.add(path, f"API_DECL({kind})\n{fn}(int x) {{ return x * {n}; }}\n"
                f"API_DECL(void)\nset_input_{n}(int *p, int x) {{ *p = x; }}\n"
                f"{w.head('int', f'input_entry_{n}', 'void')} int v = 0; set_input_{n}(&v, 4); "
                f"return {fn}(v); }}\n")
    w.common.append(f"int input_entry_{n}(void);\nvoid set_input_{n}(int *p, int x);")
    for name in (fn, f"set_input_{n}", f"input_entry_{n}"):
        w.declare(name, live, path)
    w.entry(f"input_entry_{n}()", live)


def defined_through_macro(w, n, live):
    """Functions defined through macros (a paste, and API(name) chosen per platform in a
    header), reached through a runner macro."""
    path = w.any_file()
    group, fn = f"grp{n}", f"api_fn_{n}"
    w.add(path, f'TEST_SETUP({group}) {{ printf("setup {group}\\n"); }}\n'
                f"int API({fn})(int x)\n{{\n    return x + {n};\n}}\n")
    w.common.append(f"TEST_SETUP({group});\nint {fn}(int x);")
    w.declare(f"TEST_{group}_SETUP", live, path, "common.h")
    w.declare(fn, live, path)
    if live:
        w.main.append(f"    RUN_SETUP({group});")
    w.runs.append(f"RUN_SETUP({group});")
    w.entry(f"{fn}(1)", live)


def prose_in_dead_branch(w, n, live):
    """Prose that is not C, in a branch of a condition no build sets."""
    del live
    w.add(w.any_file(), f"#if SOMETHING_UNDEFINED_{n}\nThis isn't C: it's a note {{ on what\n"
                        f"the code (once) did; \"unbalanced too.\n#endif\n")


def header_per_branch(w, n, live):
    """A function header written once in each branch of #if WITH_X / #else, one body after."""
    path = w.any_file()
    fn = f"handler_{n}"
    k = w.rng.randrange(4)
    if k == 0:
        heads = (f"static int {fn}(int a, int b)\n", f"static int {fn}(int a)\n")
        lead = ""
    elif k == 1:
        heads = (f"{fn}(int a, int b)\n", f"{fn}(int a)\n")
        lead = "static int\n"
    elif k == 2:
        heads = (f"{fn}(int a, int b)\n", f"{fn}(int a)\n")
        lead = "API_DECL(static int)\n"
    else:
        heads = (f"static int API({fn})(int a, int b)\n", f"static int API({fn})(int a)\n")
        lead = ""
    w.add(path, f"{lead}#if WITH_X\n{heads[0]}#else\n{heads[1]}#endif\n{{\n"
                f"#if WITH_X\n    return a + b;\n#else\n    return a;\n#endif\n}}\n"
                f"int handler_entry_{n}(void) {{\n#if WITH_X\n    return {fn}({n}, 1);\n"
                f"#else\n    return {fn}({n});\n#endif\n}}\n")
    w.common.append(f"int handler_entry_{n}(void);")
    w.declare(fn, live, path)
    w.declare(f"handler_entry_{n}", live, path)
    w.entry(f"handler_entry_{n}()", live)


def parenthesised_name(w, n, live):
    """A declarator name in parentheses, beside a function-like macro of the same name."""
    path = w.any_file()
    fn, var = f"pmax_{n}", f"pcount_{n}"
    macro = f"#define {fn}(a, b) ((a) > (b) ? (a) : (b))"
    if w.rng.random() < 0.5:
        w.common.append(macro)
        macro = ""
    else:
        macro += "\n"
    w.add(path, f"{macro}int ({fn})(int a, int b) {{ return a > b ? a : b; }}\n"
                f"static int ({var}) = {n};\n"
                f"{w.head('int', f'pmax_entry_{n}', 'void')} return ({fn})({var}, 2) + {fn}(1, 0); }}\n")
    w.common.append(f"int pmax_entry_{n}(void);")
    for name in (fn, var, f"pmax_entry_{n}"):
        w.declare(name, live, path)
    w.entry(f"pmax_entry_{n}()", live)


def declaration_in_macro_call(w, n, live):
    """Declarations written inside a macro call: DDEC(const unsigned char table[4];)."""
    path = w.any_file()
    table, count = f"ddtab_{n}", f"ddcount_{n}"
    w.add(path, f"DDEC(const unsigned char {table}[4];)\nDDEC(static int {count};)\n"
                f"const unsigned char {table}[4] = {{1, 2, {n % 200}, 4}};\n"
                f"static int {count} = {n};\n"
                f"{w.head('int', f'ddec_entry_{n}', 'void')} return {table}[2] + {count}; }}\n")
    w.common.append(f"int ddec_entry_{n}(void);")
    for name in (table, count, f"ddec_entry_{n}"):
        w.declare(name, live, path)
    w.entry(f"ddec_entry_{n}()", live)


def macro_words_before(w, n, live):
    """Several macro words before a declaration (DEPR("x") PUBLIC int old(int x);)."""
    path = w.any_file()
    old, older = f"old_{n}", f"older_{n}"
    w.add(path, f'DEPR("use new_{n}") PUBLIC int {old}(int x);\n'
                f'DEPR("use new_{n}") EMPTY int {older}(int x) DEPR("use new_{n}");\n'
                f"PUBLIC int new_{n}(int x);\n"
                f"int {old}(int x) {{ return new_{n}(x); }}\n"
                f"int {older}(int x) {{ return {old}(x) + 1; }}\n"
                f"int new_{n}(int x) {{ return x + {n}; }}\n")
    w.common.append(f"int {older}(int x);\nint new_{n}(int x);")
    # new_ is what older calls through old: it lives with them, or alone when main calls it.
    direct = w.rng.random() < 0.5
    w.declare(old, live, path)
    w.declare(older, live, path)
    w.declare(f"new_{n}", live or direct, path)
    w.entry(f"{older}(1)", live)
    if direct:
        w.show(f"new_{n}(2)")


def named_in_macro_body(w, n, live):
    """A function and a string named only inside a #define's body, the macro invoked by live
    code, or only by dead code."""
    path = w.any_file()
    fail, msg = f"check_fail_{n}", f"message_{n}"
    # The macro invoked by checked_ (then its names share checked_'s fate), or by nobody.
    invoked = w.rng.random() < 0.7
    check = f"CHECK_{n}(v > 100)" if invoked else "v > 100"
    w.add(path, f"static const char {msg}[] = \"checked {n}\";\n"
                f"static int {fail}(int line) {{ return line > 0 ? {msg}[0] : 0; }}\n"
                f"#define CHECK_{n}(x) ((x) ? 1 : {fail}(__LINE__))\n"
                f"{w.head('int', f'checked_{n}', 'int v')}\n{w.noise(n)}    return {check};\n}}\n")
    w.common.append(f"int checked_{n}(int v);")
    for name in (fail, msg):
        w.declare(name, live and invoked, path)
    w.declare(f"checked_{n}", live, path)
    w.entry(f"checked_{n}(3)", live)


def dead_branch_quotes(w, n, live):
    """An #if 0 block holding a string with a comment opener and apostrophes in // comments."""
    del live
    path = w.any_file()
    # Never built: a finding there is a dead declaration, and so is its cut.
    w.declare(f"accept_{n}", False, path)
    w.declare(f"quote_{n}", False, path)
    w.add(path, f"#if 0\n// it's a /* note, and that's all\n"
                        f"static const char *accept_{n} = \"Accept: */*\\r\\n\";\n"
                        f"char quote_{n} = '\"'; // don't\n#endif\n")


def dead_caller(w, n, live):
    """Dead code that calls entries of other shapes, live or dead: it changes no fate."""
    del live
    path = w.any_file()
    calls = w.rng.sample(w.entries, min(len(w.entries), 2)) or ["0"]
    static = w.rng.random() < 0.5
    name = f"dead_caller_{n}"
    runs = " ".join(w.rng.sample(w.runs, min(len(w.runs), 1)))
    w.add(path, f"{'static ' if static else ''}int {name}(void) {{ {runs} "
                f"return {' + '.join(calls)}; }}\n")
    w.declare(name, False, path)
    if static and not runs:
        w.must_find.add((name, path))


def macro_in_header(w, n, live):
    """A header's macro names a function and a string another file defines; a third file
    invokes it, from live code or only from dead code."""
    home, user = w.lib(), w.any_file()
    impl, text = f"log_impl_{n}", f"banner_{n}"
    w.common.append(f"int {impl}(const char *s);\nextern const char {text}[];\n"
                    f"#define LOG_{n}(x) ({impl}({text}) + (x))")
    w.add(home, f"const char {text}[] = \"banner {n}\";\n"
                f"int {impl}(const char *s) {{ return s[0]; }}\n")
    w.add(user, f"{w.head('int', f'logged_{n}', 'int v')}\n{w.noise(n)}    return LOG_{n}(v);\n}}\n")
    w.common.append(f"int logged_{n}(int v);")
    for name in (impl, text):
        w.declare(name, live, home, "common.h")
    w.declare(f"logged_{n}", live, user)
    w.entry(f"logged_{n}(5)", live)


SHAPES = [plain_statics, block_extern, struct_members, initializer_values, xmacro_list,
          xmacro_across_files,
          solo_definition, type_on_line_before, defined_through_macro, prose_in_dead_branch,
          header_per_branch, parenthesised_name, declaration_in_macro_call, macro_words_before,
          named_in_macro_body, dead_branch_quotes, dead_caller, macro_in_header]

MACROS = """#ifndef MACROS_H
#define MACROS_H
#ifdef _WIN32
#   define API(f) __stdcall f
#else
#   define API(f) f
#endif
#define API_DECL(t) t
#define DDEC(dec) dec
#define TEST_SETUP(g) void TEST_##g##_SETUP(void)
#define RUN_SETUP(g) TEST_##g##_SETUP()
#define DEPR(m) __attribute__((deprecated(m)))
#define EMPTY
#endif
"""


def line_ends(rng, text):
    """A source as editors leave them: at times CR LF throughout, or no line end at the last."""
    if rng.random() < 0.2:
        text = text.replace("\n", "\r\n")
    if rng.random() < 0.2:
        text = text.rstrip("\r\n")
    return text


def generate(seed, shapes=None):
    """The program of `seed`; `shapes`, when given, the shapes it may use."""
    rng = random.Random(seed)
    w = Writer(rng)
    pool = shapes or SHAPES
    picked = [rng.choice(pool) for _ in range(rng.randrange(6, 14))]
    picked.append(plain_statics)
    rng.shuffle(picked)
    for shape in picked:
        shape(w, w.fresh(), rng.random() < 0.6)
    attribute = rng.random() < 0.5
    api = '__attribute__((visibility("default")))' if attribute else ""
    files = {"macros.h": MACROS,
             "common.h": "#ifndef COMMON_H\n#define COMMON_H\n#include \"macros.h\"\n"
                         f"#define PUBLIC {api}\n" + "\n".join(w.common) + "\n#endif\n"}
    files.update(w.extra)
    for path, chunks in w.files.items():
        head = "#include <stdio.h>\n" + w.include_line(path, "common.h") + "\n"
        text = head + "".join(chunks)
        if path == "main.c":
            text += "int main(void) {\n" + "\n".join(w.main) + "\n    return 0;\n}\n"
        files[path] = line_ends(rng, text)
    # common.h's prototypes and extern declarations declare the names too.
    for table in (w.live, w.dead):
        for name, paths in table.items():
            if re.search(rf"\b{name}\b", files["common.h"]):
                paths.add("common.h")
    cflags = ["-DWITH_X=1"] if w.with_x else []
    sources = sorted(p for p in files if p.endswith(".c"))
    # The headers too, as a user names every file of a tree.
    operands = sorted(files) if rng.random() < 0.5 else sources
    return Program(files, w.live, w.dead, w.must_find, cflags, sources, operands)


def main():
    if len(sys.argv) != 3:
        print("usage: gen.py SEED DIR", file=sys.stderr)
        return 2
    program = generate(int(sys.argv[1]))
    for path, text in program.files.items():
        full = os.path.join(sys.argv[2], path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    print(program.truth())
    return 0


if __name__ == "__main__":
    sys.exit(main())
