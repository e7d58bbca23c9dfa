"""The harness of the tables of what --extended keeps and cuts (test_extended_cuts.py for C,
test_extended_cpp_cuts.py for C++): one run of the tool on a row's program, its report and
copy compared with the row's, the compiler that checks both, and the main that runs a table.

Import it after `sys.dont_write_bytecode = True`: a test run writes nothing into the source
tree, __pycache__ included.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def find_compiler(names):
    """The first of `names` on PATH, or None."""
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def compile_source(command, source, directory, name):
    """Writes `source` to `name` in `directory` and runs `command` + [that path]; the
    compiler's message when it fails, else None."""
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(source)
    result = subprocess.run(command + [path], capture_output=True)
    return None if result.returncode == 0 else result.stderr.decode(errors="replace")


def run_and_compare(exe, options, tmp, name, extension, source, report, copy, fill, label=None):
    """Runs `exe options input output` on `source` and compares the "unused ..." lines of the
    report with `report` and the copy with `copy`, where '@' stands for a cut byte, written
    as `fill`. Returns the failures, each starting with `label` (the name by default), and
    the copy (None when the run failed)."""
    label = label or name
    input_path = os.path.join(tmp, name + extension)
    output_path = os.path.join(tmp, name + ".out" + extension)
    with open(input_path, "wb") as f:
        f.write(source.encode())
    result = subprocess.run([exe] + options + [input_path, output_path], capture_output=True,
                            timeout=60)
    if result.returncode != 0:
        return [f"{label}: status {result.returncode}: "
                f"{result.stdout.decode(errors='replace')[-500:]}"], None
    failures = []
    lines = [l for l in result.stdout.decode().splitlines() if l.startswith("unused ")]
    if lines != report:
        failures.append(f"{label}: report\n  expected {report}\n  actual   {lines}")
    with open(output_path, "rb") as f:
        output = f.read()
    expected = copy.encode().replace(b"@", fill) + b"\n"  # the copy ends every line, the last too
    if output != expected:
        failures.append(f"{label}: copy\n  expected {expected!r}\n  actual   {output!r}")
    return failures, output


def run_table(script, compilers, cases, run_case):
    """The main of a table: `script <cullsrc>`; `run_case(exe, compiler, case, tmp)` gives
    the failures of one row, each starting with the row's name and a colon. Without a
    compiler the test fails: the copies could not be checked."""
    if len(sys.argv) != 2:
        print(f"usage: {script} <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    compiler = find_compiler(compilers)
    if compiler is None:
        print(f"FAIL no compiler on PATH (looked for {', '.join(compilers)}): the copies "
              "cannot be checked; install one with scripts/deps.sh test")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="cullsrc-cuts-") as tmp:
        for case in cases:
            failures += run_case(exe, compiler, case, tmp)
    for failure in failures:
        print("FAIL " + failure)
    failed = {f.split(":")[0] for f in failures}
    print(f"{len(cases) - len(failed)}/{len(cases)} cases pass")
    return 1 if failures else 0
