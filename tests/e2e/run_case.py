#!/usr/bin/env python3
"""Run cullsrc on one end-to-end case and compare what it produced.

Usage: run_case.py <cullsrc executable> <case directory>

The case directory holds input.cpp, expected_stdout, expected_output and
expected_status, and optionally `args`: options, one per line, put before the
operands. The tool runs as `<exe> [options] input.cpp <tmpdir>/out.cpp` from the
case directory (with -o under the other formats, whose copy lacks the line end
that the text report adds at the end); standard output, the output file bytes and the exit
status must all match, standard error must stay empty and the input must not change.

A case of several runs on one input holds input.cpp, expected_output and
rows.json instead: a list of runs, each {"name", "about", "args" (the options),
"stdout", "status"}, every one checked as above.
"""
import json
import os
import subprocess
import sys
import tempfile


def split_keepends(data):
    return data.splitlines(keepends=True) if data else []


def describe_difference(what, expected, actual):
    """A diff-like message naming the first differing line, bytes via repr."""
    exp_lines = split_keepends(expected)
    act_lines = split_keepends(actual)
    for i in range(max(len(exp_lines), len(act_lines))):
        e = exp_lines[i] if i < len(exp_lines) else None
        a = act_lines[i] if i < len(act_lines) else None
        if e != a:
            return (
                f"{what} differs at line {i + 1} "
                f"(expected {len(exp_lines)} lines / {len(expected)} bytes, "
                f"got {len(act_lines)} lines / {len(actual)} bytes)\n"
                f"  expected: {'<missing>' if e is None else repr(e)}\n"
                f"  actual:   {'<missing>' if a is None else repr(a)}"
            )
    return f"{what} differs"  # not reached: equal line lists mean equal bytes


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run_once(exe, case_dir, options, expected_stdout, expected_status, expected_output):
    """What differs from the expectations in one run; an empty list when nothing does."""
    input_before = read(os.path.join(case_dir, "input.cpp"))
    with tempfile.TemporaryDirectory(prefix="cullsrc-e2e-") as tmp:
        out_path = os.path.join(tmp, "out.cpp")
        try:
            # Under the formats other than text every operand is an input: the copy goes
            # where -o says.
            machine = any(o.startswith(("--why=", "--report=gcc", "--report=sarif",
                                        "--report=html")) for o in options)
            operands = ["input.cpp", "-o", out_path] if machine else ["input.cpp", out_path]
            proc = subprocess.run([exe, *options, *operands], cwd=case_dir,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            return ["no result within 60 s"]
        output = read(out_path) if os.path.exists(out_path) else None
    if machine:
        expected_output = copy_of_o(expected_output)

    failures = []
    if proc.returncode != expected_status:
        failures.append(f"exit status: expected {expected_status}, got {proc.returncode}")
    if proc.stdout != expected_stdout:
        failures.append(describe_difference("standard output", expected_stdout, proc.stdout))
    if output is None:
        failures.append("output file was not created")
    elif output != expected_output:
        failures.append(describe_difference("output file", expected_output, output))
    if proc.stderr:
        failures.append(f"standard error should stay empty, got {proc.stderr[:500]!r}")
    if read(os.path.join(case_dir, "input.cpp")) != input_before:
        failures.append("input.cpp was modified")
    return failures


def copy_of_o(text_copy):
    """The copy that -o writes: the text report's copy without the line end that the text
    report adds after the last line (the input's own last line is written as it was read)."""
    for end in (b"\r\n", b"\n"):
        if text_copy.endswith(end):
            return text_copy[:-len(end)]
    return text_copy


def runs(case_dir):
    """(name, options, expected stdout, expected status) of each run of a case."""
    name = os.path.basename(case_dir)
    rows_path = os.path.join(case_dir, "rows.json")
    if os.path.exists(rows_path):
        with open(rows_path, encoding="utf-8") as f:
            return [(f"{name}/{row['name']}", row["args"], row["stdout"].encode(), row["status"])
                    for row in json.load(f)]
    args_path = os.path.join(case_dir, "args")
    options = read(args_path).decode().splitlines() if os.path.exists(args_path) else []
    return [(name, options, read(os.path.join(case_dir, "expected_stdout")),
             int(read(os.path.join(case_dir, "expected_status")).strip()))]


def main():
    if len(sys.argv) != 3:
        print("usage: run_case.py <cullsrc> <case dir>", file=sys.stderr)
        return 2
    exe, case_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    expected_output = read(os.path.join(case_dir, "expected_output"))
    failed = False
    for name, options, expected_stdout, expected_status in runs(case_dir):
        failures = run_once(exe, case_dir, options, expected_stdout, expected_status,
                            expected_output)
        if failures:
            failed = True
            print(f"FAIL {name}")
            for f in failures:
                print(f)
        else:
            print(f"ok {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
