#!/usr/bin/env python3
"""What starts a run besides main (--root, --library, a keep comment) gives the same findings
in every format: the text report and the machine formats for one file, the machine formats
for a program of two files. --why says the same of a name in one file and in a program of two
files, where each step of a chain names its file too.

Usage: test_starts.py <cullsrc executable>
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
import harness  # noqa: E402

ONE = (b"static int helper(void) { return 1; }\n"
       b"int callback(void) { return helper(); }\n"
       b"// cullsrc: keep\n"
       b"static int kept(void) { return 2; }\n"
       b"/* cullsrc: keep */\n"
       b"int kept_table[2] = {0, 1};\n"
       b"static int gone(void) { return 3; }\n"
       b"int api(void) { return 4; }\n"
       b"int main(void) { return 0; }\n")
MAIN = (b"int api(void);\n"
        b"// cullsrc: keep\n"
        b"static int kept(void) { return 2; }\n"
        b"int main(void) { return 0; }\n")
LIB = (b"static int helper(void) { return 1; }\n"
       b"int callback(void) { return helper(); }\n"
       b"static int gone(void) { return 3; }\n"
       b"int api(void) { return 4; }\n")

# name, files, options, the names reported unused
CASES = [
    ("keep comments alone", {"s.c": ONE}, ["--extended"], {"helper", "callback", "gone", "api"}),
    ("keep comments, default language", {"s.c": ONE}, [],
     {"helper", "callback", "gone", "api"}),
    ("a root", {"s.c": ONE}, ["--extended", "--root=callback"], {"gone", "api"}),
    ("a root, default language", {"s.c": ONE}, ["--root=callback"], {"gone", "api"}),
    ("a root that is a variable", {"s.c": ONE}, ["--extended", "--root=kept_table",
                                                 "--root=api"], {"helper", "callback", "gone"}),
    ("a library", {"s.c": ONE}, ["--extended", "--library"], {"gone"}),
    ("two files", {"main.c": MAIN, "lib.c": LIB}, ["--extended"],
     {"helper", "callback", "gone", "api"}),
    ("two files, a root", {"main.c": MAIN, "lib.c": LIB}, ["--extended", "--root=callback"],
     {"gone", "api"}),
    ("two files, a library", {"main.c": MAIN, "lib.c": LIB}, ["--extended", "--library"],
     {"gone"}),
]

TEXT_LINE = re.compile(rb"^unused (?:function|variable): (\w+) from ", re.M)
GCC_LINE = re.compile(rb"warning: unused (?:function|variable) '(\w+)'")


def text_names(exe, tmp, files, options):
    (path,) = files
    proc = harness.run_tool(exe, options + [path, "out.c"], tmp)
    return proc, {m.decode() for m in TEXT_LINE.findall(proc.stdout)}


def gcc_names(exe, tmp, files, options):
    proc = harness.run_tool(exe, options + ["--report=gcc"] + sorted(files), tmp)
    return proc, {m.decode() for m in GCC_LINE.findall(proc.stdout + proc.stderr)}


def sarif_names(exe, tmp, files, options):
    proc = harness.run_tool(exe, options + ["--report=sarif"] + sorted(files), tmp)
    try:
        results = json.loads(proc.stdout)["runs"][0]["results"]
    except (ValueError, KeyError, IndexError) as error:
        return proc, {f"<no SARIF log: {error}>"}
    names = set()
    for result in results:
        found = re.search(r"'(\w+)'", result["message"]["text"])
        names.add(found.group(1) if found else result["message"]["text"])
    return proc, names


FORMATS = [("text", text_names), ("gcc", gcc_names), ("sarif", sarif_names)]


def check(exe, files, options, want):
    problems = []
    with harness.laid_out(files) as tmp:
        for name, names_of in FORMATS:
            if name == "text" and len(files) > 1:
                continue  # the text report reads one file
            proc, got = names_of(exe, tmp, files, options)
            if proc.returncode != 0:
                problems.append(f"{name}: exit status {proc.returncode}: {proc.stderr!r}")
            if got != want:
                problems.append(f"{name}: reported {sorted(got)}, expected {sorted(want)}")
    return problems


WHY_FILE = (b"static int helper(void) { return 1; }\n"
            b"int callback(void) { return helper(); }\n"
            b"int counter = 0;\n"
            b"int spare = 0;\n"
            b"static int step(int n) { int local = n; return local + counter; }\n"
            b"int main(void) { return step(1); }\n")
OTHER = b"int other(void) { return 2; }\n"
WHY_NAMES = ["helper", "callback", "counter", "spare", "step", "main", "local", "n", "nothing"]


def check_why(exe, language):
    problems = []
    with harness.laid_out({"w.c": WHY_FILE, "other.c": OTHER}) as tmp:
        for name in WHY_NAMES:
            one = harness.run_tool(exe, language + [f"--why={name}", "w.c"], tmp)
            two = harness.run_tool(exe, language + [f"--why={name}", "w.c", "other.c"], tmp)
            if one.returncode != 0 or two.returncode != 0:
                problems.append(f"{name}: exit status {one.returncode}, {two.returncode}")
            if two.stdout.replace(b" (w.c)", b"") != one.stdout:
                problems.append(f"{name}: one file says {one.stdout!r}, two say {two.stdout!r}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: test_starts.py <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    checks = [(name, lambda f=files, o=options, w=want: check(exe, f, o, w))
              for name, files, options, want in CASES]
    checks += [("--why in one file and in two" + (", " + " ".join(language) if language else ""),
                lambda language=language: check_why(exe, language))
               for language in ([], ["--extended"])]
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
