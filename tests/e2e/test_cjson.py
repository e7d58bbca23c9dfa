#!/usr/bin/env python3
"""A real program of many files: the cjson corpus (a library, its utilities and test programs
with a main each) is cut as one program, the copies are laid over a copy of its tree, and the
tree must still build with its own CMake and pass its own tests. Once from its mains, once with
--library, once from its mains in low memory. Fails when cmake or a C compiler is missing.

Usage: test_cjson.py <cullsrc> <cjson corpus directory>
"""
import os
import shutil
import subprocess
import sys
import tempfile

# The sources its CMake build compiles (the fuzzers and Unity's own tests are not built).
SOURCES = ["cJSON.c", "cJSON.h", "cJSON_Utils.c", "cJSON_Utils.h", "test.c", "tests",
           "tests/unity/src"]


def sources(tree):
    found = []
    for entry in SOURCES:
        full = os.path.join(tree, entry)
        if os.path.isdir(full):
            found += sorted(os.path.join(entry, name) for name in os.listdir(full)
                            if name.endswith((".c", ".h")))
        else:
            found.append(entry)
    return found


def run(args, cwd, what):
    proc = subprocess.run(args, cwd=cwd, capture_output=True, timeout=900)
    if proc.returncode != 0:
        tail = (proc.stdout + proc.stderr)[-3000:].decode(errors="replace")
        raise RuntimeError(f"{what} failed (status {proc.returncode}):\n{tail}")
    return proc


def check(exe, corpus, mode):
    with tempfile.TemporaryDirectory(prefix="cullsrc-cjson-") as tmp:
        tree = os.path.join(tmp, "tree")
        shutil.copytree(corpus, tree)
        cut = os.path.join(tmp, "cut")
        files = sources(tree)
        report = run([exe, "--extended", "--report=gcc", "--fill=space", f"--out-dir={cut}",
                      *mode, *files], tree, "cullsrc")
        findings = [line for line in report.stdout.decode(errors="replace").splitlines()
                    if "[unused-" in line]
        changed = 0
        for name in files:
            with open(os.path.join(cut, name), "rb") as f:
                copy = f.read()
            with open(os.path.join(tree, name), "rb") as f:
                original = f.read()
            if copy.rstrip(b"\n") != original.rstrip(b"\n"):
                changed += 1
            with open(os.path.join(tree, name), "wb") as f:
                f.write(copy)
        build = os.path.join(tmp, "build")
        run(["cmake", "-S", tree, "-B", build, "-DENABLE_CJSON_TEST=On",
             "-DENABLE_CJSON_UTILS=On"], tmp, "cmake")
        run(["cmake", "--build", build, "-j2"], tmp, "the build of the cut tree")
        tests = run(["ctest", "--test-dir", build], tmp, "the tests of the cut tree")
        passed = [line for line in tests.stdout.decode().splitlines() if "tests passed" in line]
        print(f"  {' '.join(mode) or 'from every main'}: {len(findings)} unused, {changed} of "
              f"{len(files)} files cut; {passed[0].strip() if passed else 'ctest ran'}")
        for line in findings:
            print(f"    {line}")
        if not passed:
            raise RuntimeError("ctest printed no summary")


def main():
    if len(sys.argv) != 3:
        print("usage: test_cjson.py <cullsrc> <cjson corpus directory>", file=sys.stderr)
        return 2
    exe, corpus = os.path.abspath(sys.argv[1]), sys.argv[2]
    missing = [tool for tool in ("cmake", "ctest", "cc") if shutil.which(tool) is None]
    if missing:
        print(f"FAIL: the build tools are missing: {', '.join(missing)}")
        return 1
    if not os.path.isdir(corpus):
        print(f"FAIL: no cjson corpus at {corpus}")
        return 1
    failed = 0
    # The low-memory run reads each file twice and marks over summaries: its copies too must
    # build and pass.
    for mode in ([], ["--library"], ["--low-memory"]):
        try:
            check(exe, corpus, mode)
            print(f"ok {' '.join(mode) or 'from every main'}")
        except RuntimeError as error:
            print(f"FAIL {' '.join(mode) or 'from every main'}: {error}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
