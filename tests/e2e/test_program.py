#!/usr/bin/env python3
"""Several files as one program: what crosses files, what each start keeps, and the rules
for operands and copies. Every row runs the tool once in a fresh directory.

Usage: test_program.py <cullsrc>
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ABSENT = harness.ABSENT
GCC = ["--extended", "--report=gcc"]
# Told once on standard error by a run in which nothing starts.
NO_START_NOTE = ("no start found: no file defines main; for a library, --library starts from "
                 "every definition that is not static, and --root=NAME from a function called "
                 "from outside")
NO_START = f"cullsrc: warning: {NO_START_NOTE}\n"


def unused(path, line, name, kind="function"):
    return f"{path}:{line}:1: warning: unused {kind} '{name}' [unused-{kind}]\n"


CHAIN = {
    "a.c": b"int f(void);\nint main(void) { return f(); }\n",
    "b.c": b"int g(void);\nint f(void) { return g(); }\n",
    "c.c": b"int g(void) { return 1; }\nint h(void) { return 2; }\n",
}
STATICS = {
    "a.c": b"static int helper(void) { return 1; }\nint main(void) { return helper(); }\n",
    "b.c": b"static int helper(void) { return 2; }\nint api(void) { return 0; }\n",
}
HEADER = {
    "h.h": b"static inline int sq(int x) { return x * x; }\n"
           b"static inline int cube(int x) { return x * x * x; }\n",
    "a.c": b'#include "h.h"\nint main(void) { return sq(2); }\n',
    "b.c": b'#include "h.h"\nint other(void) { return 0; }\n',
}
GLOBALS = {
    "a.c": b"extern int count;\nint main(void) { return count; }\n",
    "b.c": b"int count = 1;\nint spare = 2;\n",
}
MAINS = {
    "app.c": b"int run(void);\nint main(void) { return run(); }\n",
    "test.c": b"int check(void);\nint main(void) { return check(); }\n",
    "lib.c": b"int run(void) { return 0; }\nint check(void) { return 0; }\n"
             b"int never(void) { return 0; }\n",
}
LIBRARY = {
    "lib.c": b"static int inner(void) { return 1; }\nstatic int idle(void) { return 2; }\n"
             b"int api(void) { return inner(); }\n",
}
KEEP = {
    "a.c": b"int main(void) { return 0; }\n/* cullsrc: keep */\nint hook(void) { return 1; }\n"
           b"// cullsrc: keep\nint table = 3;\nint dropped(void) { return 2; }\n",
}
ROOT = {
    "a.c": b"int main(void) { return 0; }\n",
    "b.c": b"int on_event(int x) { return helper2(x); }\nstatic int helper2(int x) { return x; }\n"
           b"int unrelated(void) { return 0; }\n",
}
DEAD_CHAIN = {
    "a.c": b"int f(void);\nint main(void) { return f(); }\n",
    "b.c": b"int z(void);\nint f(void) { return 0; }\nint spare(void) { return z(); }\n",
    "c.c": b"int z(void) { return 1; }\n",
}
HOOKS = {
    "a.c": b"extern int (*hook)(void);\nint main(void) { return hook(); }\n",
    "b.c": b"int target(void);\nint other(void);\nint (*hook)(void) = target;\n"
           b"int (*idle)(void) = other;\n",
    "c.c": b"int target(void) { return 0; }\nint other(void) { return 1; }\n",
}
SPLICED = {
    "a.c": b"int f(void);\nint main(void) { return f(); }\n",
    "b.c": b"int f(void) { return \\\n1; }\nint g(void) \\\n  \\\n{ return 2; }\n",
}
WHY = {
    "cat.c": b"int estrtonum(void);\nint main(void) { return estrtonum(); }\n",
    "lib/strtonum.c": b"int estrtonum(void) { return 0; }\n",
}

# A header's macros, named by code of other files: a call through a macro, and a function
# that a macro names in a global's initializer.
WHY_MACROS = {
    "check.h": b"#define ASSERT_EQ(a, b) assert_equal((a), (b))\n"
               b"#define HOOK hook_fn\nvoid assert_equal(int a, int b);\nint hook_fn(void);\n",
    "t.c": b"#include \"check.h\"\n"
           b"int (*const hooks[])(void) = { HOOK };\n"
           b"int main(void) { ASSERT_EQ(hooks[0](), 0); return 0; }\n",
    "lib.c": b"void assert_equal(int a, int b) { (void)a; (void)b; }\n"
             b"int hook_fn(void) { return 0; }\n",
}
# Names that the program's own files declare: a header's typedef, enumerator and macro, and
# another file's static function; and a library call made three times.
DECLARED_ELSEWHERE = {
    "lib.h": b"typedef struct node { struct node *next; } node;\nenum color { RED, GREEN };\n"
             b"#define CHECK(x) check_it(x)\n",
    "a.c": b'#include "lib.h"\nint main(void) { CHECK(RED); puts("a"); puts("b"); puts("c");\n'
           b"  return (int)sizeof(node) + helper(); }\n",
    "b.c": b"void check_it(int x) { (void)x; }\nstatic int helper(void) { return GREEN; }\n",
}


def program_page(*fragments):
    """A check of one HTML page for several files: it holds every fragment, in order, and no
    id twice (each file's anchors are its own)."""
    def check(page):
        problems = []
        at = 0
        for fragment in fragments:
            found = page.find(fragment, at)
            if found < 0:
                problems.append(f"page lacks, in order: {fragment!r}")
            else:
                at = found + len(fragment)
        ids = re.findall(rb"\bid=\"?([^\s\">]+)", page)
        twice = sorted({i for i in ids if ids.count(i) > 1})
        if twice:
            problems.append(f"ids used twice: {twice[:5]}")
        return problems
    return check


# name, files, arguments, expected standard output, exit status, files afterwards
# (path -> bytes, ABSENT, or a pair (texts that stay, texts that go) for a copy), and
# optionally standard error (empty when not given)
ROWS = [
    ("a chain of calls across three files", CHAIN, GCC + ["a.c", "b.c", "c.c"],
     unused("c.c", 2, "h"), 0, {}),
    ("no operand is ever written", CHAIN, GCC + ["a.c", "b.c", "c.c"], unused("c.c", 2, "h"), 0,
     dict(CHAIN)),
    ("same-named statics in two files", STATICS, GCC + ["a.c", "b.c"],
     unused("b.c", 1, "helper") + unused("b.c", 2, "api"), 0, {}),
    ("a header's static inline function used by one of two includers", HEADER,
     GCC + ["a.c", "b.c", "--out-dir=out"],
     unused("b.c", 2, "other") + unused("h.h", 2, "cube"), 0,
     {"out/h.h": ([b"int sq(int x)"], [b"cube"]), "out/a.c": ([b"sq(2)"], [])}),
    ("a global defined in one file and used in another", GLOBALS, GCC + ["a.c", "b.c"],
     unused("b.c", 2, "spare", "variable"), 0, {}),
    ("what only dead code names in another file is dead", DEAD_CHAIN,
     GCC + ["a.c", "b.c", "c.c"], unused("b.c", 3, "spare") + unused("c.c", 1, "z"), 0, {}),
    ("a global's initializer keeps a function of another file once the global is used", HOOKS,
     GCC + ["a.c", "b.c", "c.c"],
     unused("b.c", 4, "idle", "variable") + unused("c.c", 2, "other"), 0, {}),
    ("a backslash at the end of a line splices code across lines", SPLICED,
     GCC + ["a.c", "b.c"], unused("b.c", 3, "g"), 0, {}),
    ("a backslash that ends no line is the fault, at its place",
     dict(SPLICED, **{"b.c": b"int h \\ (void);\n"}), GCC + ["a.c", "b.c"],
     "b.c:1:7: error: unexpected character '\\'\n", 1, {}),
    ("every main is a start", MAINS, GCC + ["app.c", "test.c", "lib.c"],
     unused("lib.c", 3, "never"), 0, {}),
    ("a directory operand", MAINS, GCC + ["."], unused("./lib.c", 3, "never"), 0, {}),
    ("--library keeps what is not static", LIBRARY, GCC + ["--library", "lib.c"],
     unused("lib.c", 2, "idle"), 0, {}),
    ("keep comments", KEEP, GCC + ["a.c"], unused("a.c", 6, "dropped"), 0, {}),
    ("--root", ROOT, GCC + ["--root=on_event", "a.c", "b.c"], unused("b.c", 3, "unrelated"), 0,
     {}),
    ("--why across files", WHY, ["--extended", "--why=estrtonum", "cat.c", "lib/strtonum.c"],
     b"main (cat.c) -> estrtonum (lib/strtonum.c)\n", 0, {}),
    ("--why through another file's macro", WHY_MACROS,
     ["--extended", "--why=assert_equal", "t.c", "lib.c"],
     b"main (t.c) -> assert_equal (lib.c)\n", 0, {}),
    ("--why names another file's macro and the declaration that names it", WHY_MACROS,
     ["--extended", "--why=hook_fn", "t.c", "lib.c"],
     b"hook_fn: used (named by macro HOOK, check.h:2, used by the declaration of hooks, t.c:2)\n",
     0, {}),
    ("a name no file defines is noted once, in the file that uses it",
     {"a.c": b"int main(void) { return puts(); }\n", "b.c": b"int x;\n"},
     GCC + ["--warnings", "a.c", "b.c"],
     "a.c:1:25: note: 'puts' is not declared in this file (1 use)\n" +
     unused("b.c", 1, "x", "variable"), 0, {}),
    ("a name some file of the program declares is never noted; each use is counted",
     DECLARED_ELSEWHERE, GCC + ["--warnings", "a.c", "b.c"],
     "a.c:2:30: note: 'puts' is not declared in this file (3 uses)\n" +
     unused("b.c", 2, "helper"), 0, {}),
    ("a program without a start says so once, on standard error, and notes no main",
     {"a.c": b"int api(void) { return 0; }\n", "b.c": b"int other(void) { return 1; }\n"},
     GCC + ["--warnings", "a.c", "b.c"], unused("a.c", 1, "api") + unused("b.c", 1, "other"), 0,
     {}, NO_START),
    ("a keep comment is a start: no word of a missing one",
     {"k.c": b"/* cullsrc: keep */\nint api(void) { return 0; }\nint other(void) { return 1; }\n"},
     GCC + ["k.c"], unused("k.c", 3, "other"), 0, {}),
    ("--why without a start says so too",
     {"a.c": b"int api(void) { return 0; }\n", "b.c": b"int other(void) { return 1; }\n"},
     ["--extended", "--why=api", "a.c", "b.c"], "api: unused (never named)\n", 0, {}, NO_START),

    ("one HTML page for several files: an index, a call tree naming files, each file's source",
     CHAIN, ["--extended", "--report=html", "a.c", "b.c", "c.c"],
     program_page(b'<a href="#f3">c.c</a></td><td class=n>48.1 %</td><td class=n>1</td>',
                  b'<a href="#f1">a.c</a></td><td class=n>0.0 %',
                  b'href="#f1-L2">main</a> <span class=file>(a.c)</span>',
                  b'href="#f2-L2">f</a> <span class=file>(b.c)</span>',
                  b'href="#f3-L1">g</a> <span class=file>(c.c)</span>',
                  b'<section class=file id=f3>', b'href="#f3-u1">unused function &#39;h&#39;',
                  b'<span class=u-fn id=f3-u1 title="unused function &#39;h&#39;">'
                  b"int h(void) { return 2; }\n</span>",
                  b"<section class=file id=f1>", b"int main(void) { return f(); }",
                  b"</html>\n"), 0, {}),
    # Where the dead code is comes first, in the index and in the sections: by dead share,
    # then by number unused (both descending), then by path; a path wraps after its '/'.
    ("the HTML page of several files shows the files with dead code first",
     {"lib": harness.DIRECTORY,
      "a.c": b"int f(void);\nint main(void) { return f(); }\n",
      "lib/big.c": b"int f(void) { return 0; }\nint g(void) { return 1; }\n"
                   b"int h(void) { return 2; }\nint i(void) { return 3; }\n",
      "lib/two.c": b"int j(void) { return 4; }\nint k(void) { return 5; }\n",
      "z.c": b"int m(void) { return 6; }\nint n(void) { return 7; }\n",
      "zz.c": b"int o(void) { return 6; }\nint p(void) { return 7; }\n"
              b"int q(void) { return 8; }\nint r(void) { return 9; }\n"},
     ["--extended", "--report=html", "a.c", "lib/big.c", "lib/two.c", "z.c", "zz.c"],
     program_page(b'<a href="#f5">zz.c</a></td><td class=n>96.2 %</td><td class=n>4<',
                  b'<a href="#f3">lib/<wbr>two.c</a></td><td class=n>96.2 %</td><td class=n>2<',
                  b'<a href="#f4">z.c</a></td><td class=n>96.2 %</td><td class=n>2<',
                  b'<a href="#f2">lib/<wbr>big.c</a></td><td class=n>72.1 %</td><td class=n>3<',
                  b'<a href="#f1">a.c</a></td><td class=n>0.0 %</td><td class=n>0<',
                  b"<section class=file id=f5>", b"<section class=file id=f3>",
                  b"<section class=file id=f4>", b"<section class=file id=f2>",
                  b"<section class=file id=f1>"), 0, {}),
    # -j N reads N files at once; what is told stays in the files' order
    ("-j 2 finds what one worker finds", MAINS, GCC + ["-j", "2", "app.c", "test.c", "lib.c"],
     unused("lib.c", 3, "never"), 0, {}),
    ("-j 3 tells failures in the files' order",
     {"x.c": b"int f( {\n", "y.c": b"int main(void) { return 0; }\n", "z.c": b"int g( {\n"},
     GCC + ["-j", "3", "x.c", "y.c", "z.c"],
     "x.c:1:9: error: unexpected end of input\nz.c:1:9: error: unexpected end of input\n", 1, {}),
    ("-j2, as make takes it", MAINS, GCC + ["-j2", "app.c", "test.c", "lib.c"],
     unused("lib.c", 3, "never"), 0, {}),
    ("-j needs a number of workers", CHAIN, GCC + ["-j", "0", "a.c"], "", 1, {},
     "cullsrc: invalid value '0' for '-j'\nUsage: cullsrc --report=FORMAT|--why=NAME [OPTION]... "
     "INPUT... [-o FILE|--out-dir=DIR]\n"),

    # copies
    ("-o writes the copy of one input", CHAIN, GCC + ["c.c", "-o", "copy.c"],
     unused("c.c", 1, "g") + unused("c.c", 2, "h"), 0, {"copy.c": ([], [b"int g", b"int h"])},
     NO_START),
    ("an old-style output operand that is missing says how to write a copy", CHAIN,
     GCC + ["c.c", "out.c"], "", 1, {"out.c": ABSENT},
     "cullsrc: cannot open input file 'out.c': No such file or directory "
     "(to write a copy, use -o FILE)\n"),
    ("a missing input among others is only missing", CHAIN, GCC + ["c.c", "b.c", "out.c"], "", 1,
     {"out.c": ABSENT}, "cullsrc: cannot open input file 'out.c': No such file or directory\n"),
    ("-o takes one input", CHAIN, GCC + ["a.c", "b.c", "-o", "copy.c"],
     "", 1, {"copy.c": ABSENT}, "cullsrc: -o takes one input; use --out-dir\n"),
    ("-o into a missing folder is refused, as the output operand is", CHAIN,
     GCC + ["c.c", "-o", "nodir/copy.c"], "", 1, {"nodir": ABSENT},
     "cullsrc: cannot open output file 'nodir/copy.c': No such file or directory\n"),
    ("-o never names an input", CHAIN, GCC + ["a.c", "-o", "a.c"],
     "", 1, dict(CHAIN), "cullsrc: input and output are the same file: 'a.c'\n"),
    ("--out-dir mirrors the operands", CHAIN, GCC + ["--out-dir=out/new", "a.c", "b.c", "c.c"],
     unused("c.c", 2, "h"), 0,
     {"out/new/c.c": ([b"int g(void)"], [b"int h"]), "out/new/a.c": CHAIN["a.c"]}),
    ("--out-dir that holds an input", dict(CHAIN, **{"sub": harness.DIRECTORY,
                                                     "sub/d.c": b"int d;\n"}),
     GCC + ["--out-dir=sub", "a.c", "b.c", "c.c", "sub/d.c"],
     "", 1, {"sub/a.c": ABSENT, "sub/d.c": b"int d;\n"},
     "cullsrc: the output directory holds inputs: 'sub'\n"),
    ("--out-dir=. with inputs in it", CHAIN, GCC + ["--out-dir=.", "a.c", "b.c", "c.c"],
     "", 1, dict(CHAIN), "cullsrc: the output directory holds inputs: '.'\n"),
    # a copy replaces only an earlier copy of its input (or anything with --force)
    ("--out-dir never replaces a file the tool did not write",
     dict(CHAIN, **{"out/c.c": b"mine\n"}), GCC + ["--out-dir=out", "a.c", "b.c", "c.c"],
     "", 1, {"out/c.c": b"mine\n", "out/a.c": ABSENT},
     "cullsrc: will not replace 'out/c.c': it is not a copy of 'c.c' (--force replaces it)\n"),
    ("-o never replaces a file the tool did not write",
     dict(CHAIN, **{"copy.c": b"int g(void) { return 1; }\n"}), GCC + ["c.c", "-o", "copy.c"],
     "", 1, {"copy.c": b"int g(void) { return 1; }\n"},
     "cullsrc: will not replace 'copy.c': it is not a copy of 'c.c' (--force replaces it)\n"),
    ("--force replaces it", dict(CHAIN, **{"out/c.c": b"mine\n"}),
     GCC + ["--force", "--out-dir=out", "a.c", "b.c", "c.c"], unused("c.c", 2, "h"), 0,
     {"out/c.c": ([b"int g(void)"], [b"int h", b"mine"]), "out/a.c": CHAIN["a.c"]}),
    ("an earlier copy of the same input is replaced, whatever its fill",
     dict(CHAIN, **{"out/c.c": b"int g(void) { return 1; }\n" + b" " * 25 + b"\n",
                    "out/a.c": CHAIN["a.c"]}),
     GCC + ["--out-dir=out", "a.c", "b.c", "c.c"], unused("c.c", 2, "h"), 0,
     {"out/c.c": b"int g(void) { return 1; }\n" + b"\xfe" * 25 + b"\n", "out/a.c": CHAIN["a.c"]}),
    ("a copy with a line end overwritten is no copy",
     dict(CHAIN, **{"out/c.c": b"int g(void) { return 1; } " + b" " * 25 + b"\n"}),
     GCC + ["--out-dir=out", "a.c", "b.c", "c.c"], "", 1,
     {"out/c.c": b"int g(void) { return 1; } " + b" " * 25 + b"\n"},
     "cullsrc: will not replace 'out/c.c': it is not a copy of 'c.c' (--force replaces it)\n"),
    # the outputs under a directory operand are never read, so the same command runs again
    ("the copies' folder under a directory operand is never read",
     dict(MAINS, **{"cut/lib.c": MAINS["lib.c"].replace(b"int never(void) { return 0; }",
                                                        b"\xfe" * 29)}),
     GCC + ["--out-dir=cut", "."], unused("./lib.c", 3, "never"), 0,
     {"cut/lib.c": ([b"int run(void)"], [b"never"]), "cut/app.c": MAINS["app.c"]}),
    ("-o's file under a directory operand is never read",
     {"src/a.c": KEEP["a.c"], "src/a.cut.c": KEEP["a.c"]}, GCC + ["src", "-o", "src/a.cut.c"],
     unused("src/a.c", 6, "dropped"), 0, {"src/a.cut.c": ([b"hook"], [b"dropped"])}),
    ("an output folder that cannot be made is told with its cause", CHAIN,
     GCC + ["--out-dir=a.c/cut", "a.c", "b.c", "c.c"], unused("c.c", 2, "h"), 1, dict(CHAIN),
     "cullsrc: cannot create output directory 'a.c/cut': Not a directory\n"),
    ("a broken file writes no copy at all",
     {"a.c": b"int main(void) { return 0; }\n", "b.c": b"int f( {\n"},
     GCC + ["--out-dir=out", "a.c", "b.c"], None, 1, {"out": ABSENT}),
    ("--compile-commands", dict(CHAIN, **{"build": harness.DIRECTORY,
                                          "build/compile_commands.json":
                                          b'[{"directory": "..", "file": "a.c"},'
                                          b' {"directory": "..", "file": "b.c"},'
                                          b' {"directory": "..", "file": "c.c"}]'}),
     GCC + ["--compile-commands=build/compile_commands.json"], unused("../c.c", 2, "h"), 0, {}),
    # The build's -D and -U decide the conditionals on those macros; a file the database
    # builds twice, each time otherwise (port.c), is decided by neither.
    ("--compile-commands with the build's -D and -U",
     {"build": harness.DIRECTORY,
      "m.c": b"void win(void) {}\nvoid lin(void) {}\nvoid verbose(void) {}\nvoid port(void);\n"
             b"int main(void) {\n#ifdef _WIN32\n  win();\n#else\n  lin();\n#endif\n"
             b"#if LEVEL > 1\n  verbose();\n#endif\n  port();\n  return 0;\n}\n",
      "port.c": b"void on_win(void) {}\nvoid on_posix(void) {}\n"
                b"void port(void) {\n#ifdef _WIN32\n  on_win();\n#else\n  on_posix();\n#endif\n}\n",
      "build/compile_commands.json":
      b'[{"directory": "..", "file": "m.c", "command": "cc -DLEVEL=1 -U _WIN32 -c m.c"},'
      b' {"directory": "..", "file": "port.c", "arguments": ["cc", "-U_WIN32", "-c", "port.c"]},'
      b' {"directory": "..", "file": "port.c", "arguments": ["cc", "-D_WIN32", "-c", "port.c"]}]'},
     GCC + ["--compile-commands=build/compile_commands.json"],
     unused("../m.c", 1, "win") + unused("../m.c", 3, "verbose"), 0, {}),
]


def copy_problems(tmp, after):
    problems = []
    for path, want in after.items():
        if not isinstance(want, tuple):
            continue
        full = os.path.join(tmp, path)
        if not os.path.isfile(full):
            problems.append(f"{path} is missing")
            continue
        with open(full, "rb") as f:
            data = f.read()
        problems += [f"{path} lost {text!r}" for text in want[0] if text not in data]
        problems += [f"{path} still holds {text!r}" for text in want[1] if text in data]
    return problems


def run_row(exe, row):
    name, layout, args, want_stdout, want_status, after = row[:6]
    want_stderr = row[6].encode() if len(row) > 6 else b""
    layout = dict(layout)
    with harness.laid_out(_with_dirs(layout), prefix="cullsrc-program-") as tmp:
        cwd = os.path.join(tmp, "build") if name.startswith("--compile-commands") else tmp
        if name.startswith("--compile-commands"):
            args = [a.replace("build/", "") for a in args]
        proc = harness.run_tool(exe, args, cwd)
        exact = {p: c for p, c in after.items() if not isinstance(c, tuple)}
        problems = harness.status_problems(proc, want_status)
        if proc.stderr != want_stderr:
            problems.append(f"standard error: expected {want_stderr!r}\n"
                            f"  got {proc.stderr[:300]!r}")
        for path, content in exact.items():
            full = os.path.join(tmp, path)
            if content is ABSENT:
                if os.path.lexists(full):
                    problems.append(f"{path} should not exist")
            elif not os.path.isfile(full) or open(full, "rb").read() != content:
                problems.append(f"{path} is not as expected")
        problems += copy_problems(tmp, after)
        leftovers = [f for _, _, files in os.walk(tmp) for f in files if f.startswith(".cullsrc-")]
        if leftovers:
            problems.append(f"temporary files left: {leftovers}")
    if isinstance(want_stdout, str):
        want_stdout = want_stdout.encode()
    if callable(want_stdout):
        problems += want_stdout(proc.stdout)
    elif want_stdout is not None and proc.stdout != want_stdout:
        problems.append(f"standard output: expected {want_stdout!r}\n  got {proc.stdout!r}")
    return problems


def low_memory(row):
    """The row with --low-memory added to its arguments."""
    return (row[0], row[1], ["--low-memory", *row[2]], *row[3:])


def _with_dirs(layout):
    """The layout with every parent directory created before its files."""
    result = {}
    for path, content in layout.items():
        parts = path.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            result.setdefault("/".join(parts[:i]), harness.DIRECTORY)
        result[path] = content
    return result


def interrupted(exe):
    """A run killed while it writes leaves, under the copies' names, only whole copies."""
    problems = []
    body = b"".join(b"int f%d(void) { return %d; }\n" % (i, i) for i in range(20000))
    with tempfile.TemporaryDirectory(prefix="cullsrc-program-") as tmp:
        names = []
        for i in range(40):
            name = f"f{i}.c"
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(body + (b"int main(void) { return f1(); }\n" if i == 0 else b""))
            names.append(name)
        whole = subprocess.run([exe, *GCC, "--out-dir=whole", *names], cwd=tmp,
                               capture_output=True, timeout=120)
        if whole.returncode != 0:
            return [f"the uninterrupted run failed: {whole.stdout[:200]!r}"]
        for delay in (0.05, 0.2, 0.5):
            out = f"cut{delay}"
            proc = subprocess.Popen([exe, *GCC, f"--out-dir={out}", *names], cwd=tmp,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            for root, _, files in os.walk(os.path.join(tmp, out)):
                for name in files:
                    if name.startswith(".cullsrc-"):
                        continue
                    with open(os.path.join(root, name), "rb") as f, \
                            open(os.path.join(tmp, "whole", name), "rb") as g:
                        if f.read() != g.read():
                            problems.append(f"killed after {delay} s: {name} is not whole")
    return problems


def inputs_outside(exe):
    """Inputs outside the current directory, by a relative or an absolute path: every copy goes
    at its path from the deepest directory that holds them and the current directory, so that
    app/copy.c and lib/copy.c keep apart, and the file given by absolute path too."""
    layout = {"app": harness.DIRECTORY, "lib": harness.DIRECTORY,
              "app/copy.c": b"int copy_lines(int n);\nint main(void) { return copy_lines(1); }\n",
              "lib/copy.c": b"int copy_lines(int n) { return n; }\nint spare(void) { return 0; }\n",
              "lib/more.c": b"int more(void) { return 0; }\n"}
    with harness.laid_out(layout, prefix="cullsrc-program-") as tmp:
        app = os.path.join(tmp, "app")
        proc = harness.run_tool(exe, GCC + ["--out-dir=cut", "copy.c", "../lib/copy.c",
                                            os.path.join(tmp, "lib", "more.c")], app)
        problems = harness.status_problems(proc, 0)
        if proc.stdout != unused("../lib/copy.c", 2, "spare").encode() + unused(
                os.path.join(tmp, "lib", "more.c"), 1, "more").encode():
            problems.append(f"standard output: {proc.stdout!r}")
        copies = sorted(os.path.relpath(os.path.join(root, f), os.path.join(app, "cut"))
                        for root, _, files in os.walk(os.path.join(app, "cut")) for f in files)
        if copies != ["app/copy.c", "lib/copy.c", "lib/more.c"]:
            problems.append(f"copies at {copies}")
        elif open(os.path.join(app, "cut", "app", "copy.c"), "rb").read() != layout["app/copy.c"]:
            problems.append("app/copy.c is not its input")
    return problems


def replaced_modes(exe):
    """A copy keeps the mode of the file it replaces (0640 stays 0640), and never replaces a
    file that the user cannot write (0444), run as a user whom permissions stop."""
    problems = []
    source = CHAIN["c.c"]
    for mode, want_status in ((0o640, 0), (0o444, 1)):
        with harness.laid_out({"c.c": source, "copy.c": source}, prefix="cullsrc-program-") as tmp:
            os.chmod(os.path.join(tmp, "copy.c"), mode)
            args = GCC + ["c.c", "-o", "copy.c"]
            if want_status == 0:
                proc = harness.run_tool(exe, args, tmp)
            else:
                proc, why_not = harness.run_unprivileged(exe, args, tmp)
                if why_not:
                    return [why_not]
            label = f"over a {mode:04o} file"
            problems += [f"{label}: {p}" for p in harness.status_problems(proc, want_status)]
            with open(os.path.join(tmp, "copy.c"), "rb") as f:
                replaced = f.read() != source
            kept = os.stat(os.path.join(tmp, "copy.c")).st_mode & 0o777
            if kept != mode:
                problems.append(f"{label}: the file's mode became {kept:04o}")
            if replaced != (want_status == 0):
                problems.append(f"{label}: the file was {'' if replaced else 'not '}replaced")
            want_stderr = (NO_START.encode() if want_status == 0 else
                           b"cullsrc: cannot open output file 'copy.c': Permission denied\n")
            if proc.stderr != want_stderr:
                problems.append(f"{label}: standard error {proc.stderr!r}")
    return problems


def caught_writing(exe, cwd, names, out):
    """A run over `names` into --out-dir=`out`, caught once its first temporary file is there
    (None when it ended before)."""
    # As from a terminal, whatever the test runner ignores (a background job ignores SIGINT).
    def default_signals():
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, signal.SIG_DFL)
    proc = subprocess.Popen([exe, *GCC, f"--out-dir={out}", *names], cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=default_signals)
    folder = os.path.join(cwd, out)
    while proc.poll() is None:
        if os.path.isdir(folder) and any(n.startswith(".cullsrc-") for n in os.listdir(folder)):
            return proc
        time.sleep(0.001)
    return None


def temporaries(folder):
    return sorted(n for _, _, files in os.walk(folder) for n in files if n.startswith(".cullsrc-"))


def signalled(exe):
    """SIGINT, SIGTERM or SIGHUP sent to a run while it writes its copies: the run ends by that
    signal and leaves no temporary file. A run killed outright (SIGKILL) leaves its own; the
    next run into that folder removes them, and leaves a live process's and other names."""
    problems = []
    body = b"".join(b"int f%d(void) { return %d; }\n" % (i, i) for i in range(20000))
    with tempfile.TemporaryDirectory(prefix="cullsrc-program-") as tmp:
        names = [f"f{i}.c" for i in range(12)]
        for i, name in enumerate(names):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(body + (b"int main(void) { return f1(); }\n" if i == 0 else b""))
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            proc = caught_writing(exe, tmp, names, f"cut-{sig.name}")
            if proc is None:
                problems.append(f"{sig.name}: the run ended before it could be interrupted")
                continue
            proc.send_signal(sig)
            if proc.wait(timeout=120) != -sig:
                problems.append(f"{sig.name}: the run ended with {proc.returncode}")
            left = temporaries(os.path.join(tmp, f"cut-{sig.name}"))
            if left:
                problems.append(f"{sig.name}: {len(left)} temporary files left: {left[:3]}")
        proc = caught_writing(exe, tmp, names, "cut")
        if proc is None:
            return problems + ["SIGKILL: the run ended before it could be killed"]
        proc.kill()
        proc.wait()
        stale = temporaries(os.path.join(tmp, "cut"))
        if not stale:
            return problems + ["SIGKILL left no temporary file: nothing to show"]
        kept = [".cullsrc-notours", f".cullsrc-{os.getpid()}-abc123"]
        for name in kept:
            with open(os.path.join(tmp, "cut", name), "wb") as f:
                f.write(b"not a stale copy\n")
        again = subprocess.run([exe, *GCC, "--out-dir=cut", *names], cwd=tmp,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        if again.returncode != 0:
            problems.append(f"the run after SIGKILL: status {again.returncode} {again.stderr!r}")
        left = temporaries(os.path.join(tmp, "cut"))
        if left != sorted(kept):
            problems.append(f"after the next run, temporary files {left} (killed run's: {stale})")
    return problems


def unwritable_folder(exe):
    """An output folder that the user may not write is told with its cause, not as a missing
    file: run as a user whom permissions stop."""
    layout = dict(CHAIN, ro=harness.DIRECTORY)
    with harness.laid_out(layout, prefix="cullsrc-program-") as tmp:
        os.chmod(os.path.join(tmp, "ro"), 0o555)
        proc, why_not = harness.run_unprivileged(
            exe, GCC + ["--out-dir=ro/cut", "a.c", "b.c", "c.c"], tmp)
        if why_not:
            return [why_not]
        problems = harness.status_problems(proc, 1)
        want = b"cullsrc: cannot create output directory 'ro/cut': Permission denied\n"
        if proc.stderr != want:
            problems.append(f"standard error: expected {want!r}\n  got {proc.stderr!r}")
    return problems


def one_sarif_log(exe):
    """Several files make one SARIF run with one artifact per file, each result pointing at its
    file's artifact."""
    import json
    with harness.laid_out(HEADER, prefix="cullsrc-program-") as tmp:
        proc = harness.run_tool(exe, ["--extended", "--report=sarif", "a.c", "b.c"], tmp)
    try:
        log = json.loads(proc.stdout)
    except ValueError as error:
        return [f"not one JSON document: {error}"]
    runs = log.get("runs", [])
    if len(runs) != 1:
        return [f"expected one run, got {len(runs)}"]
    uris = [a["location"]["uri"] for a in runs[0].get("artifacts", [])]
    got = sorted((r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
                  r["locations"][0]["physicalLocation"]["artifactLocation"]["index"],
                  r["message"]["text"]) for r in runs[0]["results"])
    want = [("b.c", 1, "unused function 'other'"), ("h.h", 2, "unused function 'cube'")]
    problems = [] if uris == ["a.c", "b.c", "h.h"] else [f"artifacts: {uris}"]
    return problems + ([] if got == want else [f"results: {got}"])


def no_start_sarif(exe):
    """A SARIF run without a start tells it once as a warning notification at no place, and
    lists no 'main' among the names it does not find."""
    import json
    layout = {"a.c": b"int api(void) { return 0; }\n", "b.c": b"int other(void) { return 1; }\n"}
    with harness.laid_out(layout, prefix="cullsrc-program-") as tmp:
        proc = harness.run_tool(exe, ["--extended", "--report=sarif", "a.c", "b.c"], tmp)
    problems = [] if proc.stderr == NO_START.encode() else [f"standard error: {proc.stderr!r}"]
    notes = json.loads(proc.stdout)["runs"][0]["invocations"][0].get("toolExecutionNotifications", [])
    want = [{"level": "warning", "message": {"text": NO_START_NOTE}}]
    return problems + ([] if notes == want else [f"notifications: {notes}"])


def compile_commands_paths(exe):
    """A compile database's absolute paths under the current directory are told from there,
    in gcc lines and in SARIF, whose relative URIs start from SRCROOT, the run's directory."""
    import json
    import urllib.parse
    problems = []
    with harness.laid_out(_with_dirs(dict(CHAIN, **{"build/x": b""})),
                          prefix="cullsrc-program-") as tmp:
        here = os.path.realpath(tmp)
        entries = [{"directory": here, "file": name} for name in ("a.c", "b.c", "c.c")]
        with open(os.path.join(tmp, "build", "compile_commands.json"), "w") as f:
            json.dump(entries, f)
        database = "--compile-commands=build/compile_commands.json"
        gcc = harness.run_tool(exe, GCC + [database], here)
        sarif = harness.run_tool(exe, ["--extended", "--report=sarif", database], here)
    if gcc.stdout != unused("c.c", 2, "h").encode():
        problems.append(f"gcc lines: {gcc.stdout!r}")
    run = json.loads(sarif.stdout)["runs"][0]
    root = run.get("originalUriBaseIds", {}).get("SRCROOT", {}).get("uri")
    if root != "file://" + urllib.parse.quote(here) + "/":
        problems.append(f"SRCROOT: {root!r}")
    artifact = run["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]
    if (artifact.get("uri"), artifact.get("uriBaseId")) != ("c.c", "SRCROOT"):
        problems.append(f"result's artifact: {artifact}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: test_program.py <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    checks = [(row[0], lambda row=row: run_row(exe, row)) for row in ROWS]
    # A low-memory run (files summarised, then read again) tells and writes the same; --why
    # and the HTML page hold the whole program anyway.
    checks += [(row[0] + " (--low-memory)", lambda row=row: run_row(exe, low_memory(row)))
               for row in ROWS if not any(a == "--report=html" or a.startswith("--why")
                                          for a in row[2])]
    checks.append(("one SARIF run for several files", lambda: one_sarif_log(exe)))
    checks.append(("a SARIF run without a start says so in a notification",
                   lambda: no_start_sarif(exe)))
    checks.append(("--compile-commands tells paths from the current directory",
                   lambda: compile_commands_paths(exe)))
    checks.append(("copies of inputs outside the current directory", lambda: inputs_outside(exe)))
    checks.append(("an output folder the user may not write is told with its cause",
                   lambda: unwritable_folder(exe)))
    checks.append(("a copy keeps the mode of what it replaces, and never replaces what the user "
                   "cannot write", lambda: replaced_modes(exe)))
    checks.append(("an interrupted run leaves whole copies or none", lambda: interrupted(exe)))
    checks.append(("SIGINT, SIGTERM, SIGHUP leave no temporary file; a later run removes a "
                   "killed run's", lambda: signalled(exe)))
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
