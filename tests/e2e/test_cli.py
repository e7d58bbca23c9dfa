#!/usr/bin/env python3
"""Command-line behaviours of cullsrc: argument count and file failures.

Usage: test_cli.py <cullsrc executable>

Each row of CASES runs the tool once in a fresh temporary directory (the
working directory), then checks standard output, the exit status, empty
standard error, which files exist afterwards and that no other file appeared.
Permission-denied cases are left out: the tests run as root, where permissions
do not stop the tool.
"""
import os
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
import harness  # noqa: E402
from harness import ABSENT, DIRECTORY  # noqa: E402

USAGE = b"Usage: cullsrc input.cpp output.cpp\n"
MISSING_OUTPUT = (b"cullsrc: missing the output file "
                  b"(or choose --report=gcc|sarif|html to only check)\n")

SMALL_INPUT = b"int main() { return 0; }\n"
SMALL_STDOUT = (
    b"CONTEXT  EXECUTED {\n"
    b"  VARIABLES: \n"
    b"  REFERENCES: \n"
    b"  CALLS: \n"
    b"  CONTEXT main EXECUTED {\n"
    b"    VARIABLES: \n"
    b"    REFERENCES: \n"
    b"    CALLS: \n"
    b"    CONTEXT  EXECUTED {\n"
    b"      VARIABLES: \n"
    b"      REFERENCES: \n"
    b"      CALLS: \n"
    b"    }\n"
    b"  }\n"
    b"}\n"
)
SMALL_OUTPUT = SMALL_INPUT + b"\n"

def make_link(tmp):
    os.link(os.path.join(tmp, "in.cpp"), os.path.join(tmp, "alias.cpp"))


# The text report reads one input, and says on standard error what it left.
IGNORED_NOTE = (
    b"cullsrc: note: the text report reads one input and writes its copy to the second "
    b"operand; ignored: 'third.cpp' '--fourth' (use --report=gcc, sarif or html with "
    b"--out-dir for several inputs)\n")


# Each row: name, files to lay out before the run (path -> bytes or DIRECTORY),
# an optional extra set-up step, the arguments, the expected standard output
# (exact bytes, or a tuple of accepted alternatives), whether only the last
# line of standard output is compared, the expected status, the files to
# check afterwards (path -> exact bytes, or ABSENT), and optionally standard
# error (exact bytes; empty when not given).
CASES = [
    ("no arguments", {}, None, [], USAGE, False, 1, {"out.cpp": ABSENT}),
    # The usage on standard output as always, and why on standard error.
    ("one argument", {}, None, ["only.cpp"], USAGE, False, 1, {"only.cpp": ABSENT},
     MISSING_OUTPUT),
    ("one existing argument", {"in.cpp": SMALL_INPUT}, None, ["in.cpp"], USAGE, False, 1,
     {"in.cpp": SMALL_INPUT}, MISSING_OUTPUT),
    ("extra arguments ignored", {"in.cpp": SMALL_INPUT}, None,
     ["in.cpp", "out.cpp", "third.cpp", "--fourth"], SMALL_STDOUT, False, 0,
     {"out.cpp": SMALL_OUTPUT, "third.cpp": ABSENT, "in.cpp": SMALL_INPUT}, IGNORED_NOTE),
    ("missing input", {}, None, ["missing.cpp", "out.cpp"],
     b"cullsrc: cannot open input file 'missing.cpp': No such file or directory\n", False, 1,
     {"out.cpp": ABSENT}),
    ("input is a directory", {"adir": DIRECTORY}, None, ["adir", "out.cpp"],
     b"cullsrc: cannot open input file 'adir': Is a directory\n", False, 1,
     {"out.cpp": ABSENT}),
    ("output is the input", {"in.cpp": SMALL_INPUT}, None, ["in.cpp", "in.cpp"],
     b"cullsrc: input and output are the same file: 'in.cpp'\n", False, 1,
     {"in.cpp": SMALL_INPUT}),
    # Another spelling of the same file: which of the two paths the message
    # names is not fixed, so both are accepted.
    ("output is the input through a hard link", {"in.cpp": SMALL_INPUT}, make_link,
     ["in.cpp", "alias.cpp"],
     (b"cullsrc: input and output are the same file: 'alias.cpp'\n",
      b"cullsrc: input and output are the same file: 'in.cpp'\n"), False, 1,
     {"in.cpp": SMALL_INPUT, "alias.cpp": SMALL_INPUT}),
    ("output in a missing directory", {"in.cpp": SMALL_INPUT}, None, ["in.cpp", "nodir/out.cpp"],
     b"cullsrc: cannot open output file 'nodir/out.cpp': No such file or directory\n", False, 1,
     {"nodir": ABSENT}),
    ("output cannot be written", {"in.cpp": SMALL_INPUT}, None, ["in.cpp", "/dev/full"],
     b"cullsrc: cannot write output file '/dev/full': No space left on device\n", True, 1, {}),
]


def last_line(data):
    lines = data.splitlines(keepends=True)
    return lines[-1] if lines else b""


def run_row(exe, row):
    name, layout, setup, args, want_stdout, last_only, want_status, after = row[:8]
    want_stderr = row[8] if len(row) > 8 else b""
    with harness.laid_out(layout, prefix="cullsrc-cli-") as tmp:
        if setup:
            setup(tmp)
        proc = harness.run_tool(exe, args, tmp)
        problems = harness.outcome_problems(proc, want_status, tmp, layout, after,
                                            want_stderr)
    got = last_line(proc.stdout) if last_only else proc.stdout
    accepted = want_stdout if isinstance(want_stdout, tuple) else (want_stdout,)
    if got not in accepted:
        label = "last line of standard output" if last_only else "standard output"
        problems.append(f"{label}:\n  expected: {' or '.join(repr(a) for a in accepted)}\n"
                        f"  actual:   {got!r}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: test_cli.py <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    return harness.report([(row[0], lambda row=row: run_row(exe, row)) for row in CASES])


if __name__ == "__main__":
    sys.exit(main())
