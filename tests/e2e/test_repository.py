#!/usr/bin/env python3
"""The repository as a new user meets it: the tool configures where GoogleTest (and Python)
are missing, and no build or test file reaches outside the clone.

Usage: test_repository.py <cullsrc> <source dir> <C++ compiler>
"""
import os
import re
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
    ]
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
