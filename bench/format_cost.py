#!/usr/bin/env python3
"""What a report format costs over the text report, on one large file.

usage: bench/format_cost.py BUILD_DIR [--size 50] [--repeat 3] [--workdir DIR] [--extended]

Generates one realistic program of SIZE MB (1 MB = 10^6 bytes) with cullsrc_gen, then, REPEAT
times in turn, runs under /usr/bin/time -v:

  cullsrc INPUT OUT                          the text report and its copy
  cullsrc --report=gcc -o OUT INPUT          the gcc report and the same copy
  cullsrc --report=sarif -o OUT INPUT        the SARIF log and the same copy

Prints a Markdown table of CPU (user + system, best run) and peak resident memory (largest),
each with its ratio to the text report measured in the same turns, and the targets: every
format at most 1.15 times the text report's CPU, and no more memory.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from run_bench import MB, find_exe, timed  # noqa: E402

CPU_TARGET = 1.15


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--size", type=int, default=50)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--workdir", default=None)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--extended", action="store_true", help="read the input as everyday C")
    args = ap.parse_args()

    tool = find_exe(args.build, "cullsrc")
    gen = find_exe(args.build, "cullsrc_gen")
    work = args.workdir or tempfile.mkdtemp(prefix="cullsrc-formats-")
    os.makedirs(work, exist_ok=True)
    inp = os.path.join(work, f"input-{args.size}MB.cpp")
    subprocess.run([gen, "realistic", str(args.size * MB), "--seed", args.seed, "--input", inp],
                   check=True)
    out = os.path.join(work, "out.cpp")
    stdout = os.path.join(work, "stdout.txt")
    tfile = os.path.join(work, "time.txt")
    language = ["--extended"] if args.extended else []
    runs = {
        "text": language + [inp, out],
        "gcc": language + ["--report=gcc", "-o", out, inp],
        "sarif": language + ["--report=sarif", "-o", out, inp],
    }
    best = {name: float("inf") for name in runs}
    peak = {name: 0 for name in runs}
    for _ in range(args.repeat):
        for name, words in runs.items():
            rc, _, cpu, rss = timed([tool] + words, stdout, tfile, out)
            if rc not in (0, 1):
                sys.exit(f"format_cost: {name} exited with {rc}")
            best[name] = min(best[name], cpu)
            peak[name] = max(peak[name], rss)

    ok = True
    print(f"| format | CPU s | CPU / text | peak MB | memory / text |  (input {args.size} MB"
          f"{', --extended' if args.extended else ''})")
    print("|---|---:|---:|---:|---:|")
    for name in runs:
        cpu_ratio = best[name] / best["text"]
        memory_ratio = peak[name] / peak["text"]
        print(f"| {name} | {best[name]:.2f} | {cpu_ratio:.2f} | {peak[name] / MB:.0f} |"
              f" {memory_ratio:.2f} |")
        if name != "text" and (cpu_ratio > CPU_TARGET or memory_ratio > 1.0):
            ok = False
    print(f"target: every format within {CPU_TARGET} times the text report's CPU, no more "
          f"memory: {'met' if ok else 'NOT met'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
