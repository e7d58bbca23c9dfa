#!/usr/bin/env python3
"""Programs of one or more files, read as real code is written, whose copies must still build
and behave: each row is laid out in a fresh directory, built and run as it is, read by the tool
(--extended --fill=space --report=gcc --out-dir), then built and run again with the copies laid
over. A row passes when the tool reports exactly the row's findings, every copy of a file that
loses nothing is the file byte for byte, and the copy builds and prints and exits as the
original does.

The rows live in the modules of built/ (one per family of constructs), each a list ROWS of
Row. Usage: test_built_programs.py <cullsrc> [row-name-substring]
"""
import importlib
import os
import pkgutil
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from built.row import Row  # noqa: E402,F401  (re-exported for the row modules)
from build_tree import (build_and_run, find_compiler, lay_copies_over, lay_out,  # noqa: E402
                        run_tool)


def all_rows():
    import built
    rows = []
    for info in sorted(pkgutil.iter_modules(built.__path__), key=lambda i: i.name):
        if info.name == "row":
            continue
        rows += importlib.import_module(f"built.{info.name}").ROWS
    return rows


def check_row(exe, compiler, row, tmp):
    problems = []
    original = os.path.join(tmp, row.name, "original")
    lay_out(original, row.files)
    message, want = build_and_run(compiler, original, row.compiled(), row.links(), row.cflags)
    if message:
        return [f"the row's own program {message}"]
    tree = os.path.join(tmp, row.name, "tree")
    lay_out(tree, row.files)
    status, lines, output = run_tool(exe, tree, row.operands(), row.options)
    if status != 0:
        return [f"status {status}: {output[-1200:]}"]
    if lines != row.report:
        problems.append("report\n    expected " + "\n             ".join(row.report or ["(nothing)"])
                        + "\n    actual   " + "\n             ".join(lines or ["(nothing)"]))
    cut = os.path.join(tmp, row.name, "cut")
    problems += lay_copies_over(row.files, cut, tree, {l.split(":")[0] for l in lines})
    message, got = build_and_run(compiler, tree, row.compiled(), row.links(), row.cflags)
    if message:
        problems.append(f"the copy {message}")
    elif got != want:
        problems.append(f"the copy behaves otherwise: expected {want!r}, got {got!r}")
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: test_built_programs.py <cullsrc> [row-name-substring]", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    compiler = find_compiler()
    if compiler is None:
        print("FAIL no C compiler on PATH (cc, gcc or clang): the copies cannot be checked; "
              "install one with scripts/deps.sh test")
        return 1
    pick = sys.argv[2] if len(sys.argv) == 3 else ""
    failed = 0
    with tempfile.TemporaryDirectory(prefix="cullsrc-built-") as tmp:
        for row in all_rows():
            if pick not in row.name:
                continue
            problems = check_row(exe, compiler, row, tmp)
            for problem in problems:
                print(f"FAIL {row.name}: {problem}")
            if not problems:
                print(f"ok   {row.name}")
            failed += bool(problems)
    print(f"{failed} row(s) failed" if failed else "all rows passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
