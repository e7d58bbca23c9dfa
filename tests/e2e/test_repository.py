#!/usr/bin/env python3
"""The repository as a new user meets it: the tool configures where GoogleTest (and Python)
are missing, no build or test file reaches outside the clone, and the README's command for a
program of many files writes copies that still compile.

Usage: test_repository.py <cullsrc> <source dir> <C++ compiler>
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def configure(source, compiler, flags, messages):
    """Configures the project into a fresh directory with `flags`: it must succeed, print each
    of `messages`, and still define the tool's target."""
    if shutil.which("cmake") is None:
        return ["cmake is missing"]
    with tempfile.TemporaryDirectory(prefix="cullsrc-configure-") as build:
        proc = subprocess.run(["cmake", "-S", source, "-B", build, f"-DCMAKE_CXX_COMPILER={compiler}",
                               *flags], capture_output=True, text=True, timeout=300)
        output = proc.stdout + proc.stderr
        if proc.returncode != 0:
            return [f"configure failed (status {proc.returncode}):\n{output[-3000:]}"]
        problems = [f"configure did not say {m!r}" for m in messages if m not in output]
        targets = subprocess.run(["cmake", "--build", build, "--target", "help"],
                                 capture_output=True, text=True, timeout=120).stdout
        if not re.search(r"^\.\.\. cullsrc$", targets, re.M):
            problems.append("no target cullsrc")
        return problems


# Parts of the paths that a build or test file must not name: the folder beside the clone,
# and the fixed place of the machine it was written on.
OUTSIDE = re.compile(re.escape("../" + "shared") + "|" + re.escape("/" + "work/"))
# Build and test files: the CMake files, CI, the scripts, the tests (not the third-party
# trees, which are test input as published).
SCANNED = ["CMakeLists.txt", ".ci", "scripts", "tests", "fuzz/CMakeLists.txt",
           "bench/CMakeLists.txt"]


def outside_paths(source):
    found = []
    for entry in SCANNED:
        top = os.path.join(source, entry)
        paths = [top] if os.path.isfile(top) else []
        for folder, dirs, names in os.walk(top):
            dirs[:] = [d for d in dirs if d != "third_party"]
            paths += [os.path.join(folder, name) for name in names]
        for path in paths:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8", "replace")
            for number, line in enumerate(text.splitlines(), 1):
                if OUTSIDE.search(line):
                    found.append(f"{os.path.relpath(path, source)}:{number}: {line.strip()}")
    return found


def readme_program_command(source):
    """The README's first command of its section on programs of many files that writes
    copies (--out-dir), as words."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        section = f.read().split("\n## A program of many files\n", 1)[1].split("\n## ", 1)[0]
    for line in section.splitlines():
        if line.startswith("    cullsrc ") and "--out-dir=" in line:
            return shlex.split(line)
    return None


# A program in src/ with its header in include/, dead code in both.
PROGRAM = {
    "src": harness.DIRECTORY,
    "include": harness.DIRECTORY,
    "src/main.c": b'#include "util.h"\nint main(void) { return twice(2) - 4; }\n',
    "src/util.c": b'#include "util.h"\nstatic int spare(int x) { return x; }\n'
                  b"int twice(int x) { return 2 * x; }\n"
                  b"int thrice(int x) { return spare(3 * x); }\n",
    "include/util.h": b"int twice(int x);\nint thrice(int x);\n"
                      b"static inline int unused_inline(void) { return 1; }\n",
}


def readme_program_copies_compile(exe, source):
    words = readme_program_command(source)
    if not words:
        return ["README.md: no command with --out-dir under 'A program of many files'"]
    if shutil.which("cc") is None:
        return ["cc is missing"]
    with harness.laid_out(PROGRAM) as tmp:
        proc = harness.run_tool(exe, words[1:], tmp)
        problems = harness.status_problems(proc, 0)
        out_dir = next(w.split("=", 1)[1] for w in words if w.startswith("--out-dir="))
        cut = os.path.join(tmp, out_dir)
        if problems or not os.path.isdir(cut):
            return problems + [f"no copies in {out_dir}: {proc.stderr[-500:]!r}"]
        findings = proc.stdout.decode().count("[unused-function]")
        if findings != 3:
            problems.append(f"expected 3 unused functions, got:\n{proc.stdout.decode()}")
        sources = sorted(os.path.join(folder, name) for folder, _, names in os.walk(cut)
                         for name in names if name.endswith(".c"))
        # The copies keep the tree's layout, so they build as the tree does: with its
        # header folder on the include path.
        includes = sorted({"-I" + folder for folder, _, names in os.walk(cut)
                           if any(name.endswith(".h") for name in names)})
        build = subprocess.run(["cc", "-Wall", *includes, "-o", os.path.join(tmp, "prog"), *sources],
                               capture_output=True, text=True, timeout=120)
        if build.returncode != 0:
            return problems + [f"the copies ({' '.join(words)}) do not compile:\n"
                               f"{build.stderr[:1500]}"]
        status = subprocess.run([os.path.join(tmp, "prog")], timeout=60).returncode
        if status != 0:
            problems.append(f"the program built from the copies exits with {status}")
        return problems


def main():
    if len(sys.argv) != 4:
        print("usage: test_repository.py <cullsrc> <source dir> <C++ compiler>", file=sys.stderr)
        return 2
    exe, source, compiler = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    unit_left_out = "GoogleTest not found: the unit tests are not configured"
    python_left_out = "python3 not found:"
    checks = [
        ("the tool configures without GoogleTest",
         lambda: configure(source, compiler, ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"],
                           [unit_left_out])),
        ("the tool configures without GoogleTest and Python",
         lambda: configure(source, compiler, ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                                              "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"],
                           [unit_left_out, python_left_out])),
        ("no build or test file names a path outside the clone", lambda: outside_paths(source)),
        ("the README's command for many files writes copies that compile",
         lambda: readme_program_copies_compile(exe, source)),
    ]
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
