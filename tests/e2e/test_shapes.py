#!/usr/bin/env python3
"""Programs that shapes/gen.py writes from seeds, each of several files made of the shapes real
C is written in, with a known truth. Each is laid out in a fresh directory, built and run as
it is, read by the tool (--extended --fill=space --report=gcc --out-dir, over its sources and
in half the seeds its headers too), then built and run again with the copies laid over. A
program passes when the tool accepts every file, reports only declarations the truth calls
dead (at a path that declares them) and every plainly dead static function, every copy of a
file that loses nothing is the file byte for byte, and the copy builds and prints and exits
as the original does. Recall (dead declarations reported, of all dead ones) is printed, not
required.

Usage: test_shapes.py <cullsrc> [first-seed]
The number of seeds is CULLSRC_SHAPES_SEEDS (default 40); keep a failing seed's tree with
CULLSRC_SHAPES_KEEP=DIR.
"""
import collections
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from build_tree import build_and_run, find_compiler, lay_copies_over, lay_out, run_tool  # noqa: E402
from shapes.gen import generate  # noqa: E402

DEFAULT_SEEDS = 40
FINDING = re.compile(r"^(.*?):\d+:\d+: warning: unused (function|variable) '([^']+)'")


def check_findings(program, lines):
    """The problems of the report against the truth, and the dead (name, path) it found."""
    problems, found = [], set()
    for line in lines:
        match = FINDING.match(line)
        if not match:
            problems.append(f"a warning of no known form: {line}")
            continue
        path, name = match.group(1), match.group(3)
        if path in program.live.get(name, ()):
            problems.append(f"a live declaration reported: {line}")
        elif path not in program.dead.get(name, ()):
            problems.append(f"a finding the truth does not know: {line}")
        else:
            found.add((name, path))
    for name, path in sorted(program.must_find - found):
        problems.append(f"a plainly dead static function not reported: {name} in {path}")
    return problems, found


def dead_pairs(program):
    """The dead declarations recall counts: those of the sources (a header's prototype or
    extern declaration may be reported as well, but need not be)."""
    return {(name, path) for name, paths in program.dead.items() for path in paths
            if path.endswith(".c")}


def check_seed(exe, compiler, seed, tmp):
    """(problems, dead (name, path) found, all dead (name, path)) for the program of `seed`."""
    program = generate(seed)
    root = os.path.join(tmp, str(seed))
    original = os.path.join(root, "original")
    lay_out(original, program.files)
    message, want = build_and_run(compiler, original, program.sources, True, program.cflags)
    if message:
        return [f"the generated program {message}"], set(), dead_pairs(program)
    tree = os.path.join(root, "tree")
    lay_out(tree, program.files)
    status, lines, output = run_tool(exe, tree, program.operands)
    if status != 0:
        return [f"status {status}: {output[-1200:]}"], set(), dead_pairs(program)
    problems, found = check_findings(program, lines)
    problems += lay_copies_over(program.files, os.path.join(root, "cut"), tree,
                                {l.split(":")[0] for l in lines})
    message, got = build_and_run(compiler, tree, program.sources, True, program.cflags)
    if message:
        problems.append(f"the copy {message}")
    elif got != want:
        problems.append(f"the copy behaves otherwise: expected {want!r}, got {got!r}")
    return problems, found, dead_pairs(program)


def keep(tmp, seed):
    where = os.environ.get("CULLSRC_SHAPES_KEEP")
    if where:
        import shutil
        shutil.copytree(os.path.join(tmp, str(seed)), os.path.join(where, str(seed)),
                        dirs_exist_ok=True)
        print(f"     kept in {os.path.join(where, str(seed))}")


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: test_shapes.py <cullsrc> [first-seed]", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    compiler = find_compiler()
    if compiler is None:
        print("FAIL no C compiler on PATH (cc, gcc or clang): the copies cannot be checked; "
              "install one with scripts/deps.sh test")
        return 1
    first = int(sys.argv[2]) if len(sys.argv) == 3 else 1
    count = int(os.environ.get("CULLSRC_SHAPES_SEEDS", DEFAULT_SEEDS))
    failed, found_total, dead_total = 0, 0, 0
    missed = collections.Counter()
    with tempfile.TemporaryDirectory(prefix="cullsrc-shapes-") as tmp:
        for seed in range(first, first + count):
            problems, found, dead = check_seed(exe, compiler, seed, tmp)
            found &= dead
            found_total += len(found)
            dead_total += len(dead)
            missed.update(re.sub(r"\d+", "N", name) for name, _ in dead - found)
            for problem in problems:
                print(f"FAIL seed {seed}: {problem}")
            if problems:
                keep(tmp, seed)
            else:
                print(f"ok   seed {seed}: {len(found)} of {len(dead)} dead declarations reported")
            failed += bool(problems)
    recall = found_total / dead_total if dead_total else 1.0
    if missed:
        print("dead and kept: " + ", ".join(f"{name} x{n}" for name, n in sorted(missed.items())))
    print(f"recall {found_total}/{dead_total} = {recall:.1%} over {count} seed(s) from {first}")
    print(f"{failed} seed(s) failed" if failed else "all seeds passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
