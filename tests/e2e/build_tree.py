"""Programs laid out in a directory, built and run with a C compiler, read by the tool, and
built and run again with the tool's copies laid over: shared by test_built_programs.py (rows
written by hand) and test_shapes.py (programs written by shapes/gen.py)."""
import os
import shutil
import subprocess

# The options every such run takes: copies with the cut bytes as spaces, so that every line
# and column stays where the compiler reads it.
TOOL_OPTIONS = ["--extended", "--fill=space", "--report=gcc"]


def find_compiler():
    """The C compiler on PATH, or None (the caller fails: the copies cannot be checked)."""
    return shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")


def lay_out(directory, files):
    for path, content in files.items():
        full = os.path.join(directory, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)


def build_and_run(compiler, tree, sources, links, cflags=()):
    """(None, (status, stdout)) when `tree` builds (and runs, when `links`), else (message, None).
    A source the copies do not hold (a file cut whole) is left out."""
    sources = [p for p in sources if os.path.exists(os.path.join(tree, p))]
    exe = os.path.join(tree, "a.out")
    if links:
        command = [compiler, "-w", "-I.", "-o", exe, *sources, *cflags]
    else:
        command = [compiler, "-w", "-I.", "-c", *sources, *cflags]
    built = subprocess.run(command, cwd=tree, capture_output=True, timeout=120)
    if built.returncode != 0:
        return f"does not build: {built.stderr.decode(errors='replace')[-800:]}", None
    if not links:
        return None, None
    ran = subprocess.run([exe], cwd=tree, capture_output=True, timeout=30)
    return None, (ran.returncode, ran.stdout)


def run_tool(exe, tree, operands, options=(), out_dir="../cut"):
    """The tool over `operands` from `tree`: (status, its warning lines, all its output)."""
    command = [exe, *TOOL_OPTIONS, f"--out-dir={out_dir}", *options, *operands]
    proc = subprocess.run(command, cwd=tree, capture_output=True, timeout=60)
    output = proc.stdout.decode(errors="replace") + proc.stderr.decode(errors="replace")
    lines = [l for l in proc.stdout.decode(errors="replace").splitlines() if ": warning: " in l]
    return proc.returncode, lines, output


def lay_copies_over(files, cut, tree, reported):
    """Copies each file's copy from `cut` over `tree`; returns the problems seen: a file that
    no finding names must come back byte for byte."""
    problems = []
    for path in files:
        copy = os.path.join(cut, path)
        if not os.path.exists(copy):
            continue
        with open(copy, "rb") as f:
            data = f.read()
        source = files[path].encode() if isinstance(files[path], str) else files[path]
        if path not in reported and data != source:
            problems.append(f"{path}: the copy of a file that loses nothing differs from it")
        shutil.copyfile(copy, os.path.join(tree, path))
    return problems
