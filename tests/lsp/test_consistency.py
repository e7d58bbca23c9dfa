#!/usr/bin/env python3
"""The server finds what the command line finds: on every end-to-end input (the subset) and
on every C file of a corpus (the extended language), the diagnostics equal the lines of
`cullsrc --report=gcc` — every unused declaration at the same place with the same words,
or the same error at the same place (at most the end of its line).

Usage: test_consistency.py <cullsrc executable> <e2e cases dir> <corpus dir>

A document reaches a server as JSON text, which is Unicode: an input that is not UTF-8
cannot be sent as it is, and is named as left out (the test fails if all are).
"""
import glob
import os
import re
import subprocess
import sys

from lsp_client import Client

GCC_LINE = re.compile(r"^.*?:(\d+):(\d+): (warning|error): (.*?)(?: \[unused-(?:function|variable)\])?$")


def clamped(found, raw):
    """An error at the end of input stands one column past its line; the protocol has no
    such place, and the server gives the line's end."""
    lines = re.split(rb"\r\n|\r|\n", raw)
    result = set()
    for line_no, column, kind, message in found:
        if kind == "error" and line_no <= len(lines):
            column = min(column, len(lines[line_no - 1]) + 1)
        result.add((line_no, column, kind, message))
    return result


def gcc_set(cullsrc, path, extended):
    command = [cullsrc, "--report=gcc"] + (["--extended"] if extended else []) + [path]
    result = subprocess.run(command, capture_output=True, check=False)
    found = set()
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        match = GCC_LINE.match(line)
        if match and (match.group(3) == "error" or match.group(4).startswith("unused ")):
            line_no, column, kind, message = match.groups()
            found.add((int(line_no), int(column), kind, message))
    return found


def server_set(diagnostics):
    found = set()
    for d in diagnostics:
        start = d["range"]["start"]
        kind = "error" if d["severity"] == 1 else "warning"
        # The error's detail is a separate note line in the gcc report.
        message = d["message"].split(" (expected ")[0] if kind == "error" else d["message"]
        found.add((start["line"] + 1, start["character"] + 1, kind, message))
    return found


def check(cullsrc, paths, extended):
    client = Client([cullsrc, "--lsp"])
    client.initialize(capabilities={"general": {"positionEncodings": ["utf-8"]}},
                      options={"language": "extended" if extended else "subset"})
    mismatches, left_out, compared = [], [], 0
    for path in paths:
        raw = open(path, "rb").read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            left_out.append(path)
            continue
        uri = "file://" + os.path.abspath(path)
        client.open(uri, text)
        got = server_set(client.diagnostics(uri, 1)["diagnostics"])
        client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        client.diagnostics(uri)
        expected = clamped(gcc_set(cullsrc, path, extended), raw)
        compared += 1
        if got != expected:
            mismatches.append((path, sorted(expected - got), sorted(got - expected)))
    status = client.close()
    return compared, mismatches, left_out, status


def main():
    cullsrc, cases, corpus = sys.argv[1:4]
    runs = [
        ("end-to-end inputs (subset)", sorted(glob.glob(os.path.join(cases, "*", "input.cpp"))), False),
        ("corpus (extended)", sorted(p for p in glob.glob(os.path.join(corpus, "**", "*"), recursive=True)
                                     if p.endswith((".c", ".h"))), True),
    ]
    failed = False
    for name, paths, extended in runs:
        if not paths:
            print(f"{name}: no inputs found")
            failed = True
            continue
        compared, mismatches, left_out, status = check(cullsrc, paths, extended)
        print(f"{name}: {compared} compared, {len(mismatches)} differ, "
              f"{len(left_out)} left out (not UTF-8): {left_out}")
        for path, missing, extra in mismatches[:20]:
            print(f"  {path}\n    only in gcc: {missing}\n    only in server: {extra}")
        failed |= bool(mismatches) or compared == 0 or status != 0
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
