#!/usr/bin/env python3
"""Times cullsrc on a tree of many files (from gen_program.py): the whole tree as one program
at -j1 and -j2, and each file alone, one run after the other; peak resident memory of the
whole-tree runs. Prints one Markdown table row per measurement.

Usage: program_bench.py CULLSRC TREE [--alone N] [--repeat N]

--alone N times the one-file runs on every N-th file only (0: none); each whole-tree time
is the best of --repeat runs (default 3).
"""
import argparse
import os
import subprocess
import sys
import time


def tree_bytes(tree):
    files = []
    for root, _, names in os.walk(tree):
        files += [os.path.join(root, n) for n in names if n.endswith((".c", ".h"))]
    return sorted(files), sum(os.path.getsize(f) for f in files)


def timed(args):
    """Wall time, and peak resident memory of the child in MB (Linux: ru_maxrss in KB)."""
    start = time.monotonic()
    proc = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.monotonic() - start
    if proc.returncode != 0:
        sys.exit(f"{' '.join(args)} failed: {proc.stderr[:300]!r}")
    return elapsed


def peak_rss_mb(args):
    # Each run in a fresh child of its own, so that ru_maxrss is that run's alone.
    wrapper = [sys.executable, "-c",
               "import resource, subprocess, sys\n"
               "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
               "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)", *args]
    out = subprocess.run(wrapper, capture_output=True, text=True, check=True).stdout
    return int(out.strip()) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cullsrc")
    parser.add_argument("tree")
    parser.add_argument("--alone", type=int, default=1)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    files, size = tree_bytes(args.tree)
    mb = size / 1e6
    print(f"tree: {len(files)} files, {size:,} bytes, load average {os.getloadavg()[0]:.1f}")
    print("| run | wall time | per MB | peak RSS |")
    print("|---|---:|---:|---:|")
    best = {}
    for jobs in (1, 2):
        run = [args.cullsrc, "--extended", "--report=gcc", "-j", str(jobs), args.tree]
        # The best of --repeat runs: the least disturbed by other work on the machine.
        best[jobs] = min(timed(run) for _ in range(args.repeat))
        rss = peak_rss_mb(run)
        print(f"| whole tree, -j {jobs} | {best[jobs]:.2f} s | {best[jobs] / mb * 1000:.1f} ms "
              f"| {rss:.0f} MB ({rss / mb * 100:.0f} % of the tree) |")
    print(f"| -j 1 / -j 2 | {best[1] / best[2]:.2f} | | |")
    if args.alone > 0:
        chosen = [f for f in files if f.endswith(".c")][::args.alone]
        start = time.monotonic()
        for path in chosen:
            subprocess.run([args.cullsrc, "--extended", "--report=gcc", "-j", "1", path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.monotonic() - start
        chosen_mb = sum(os.path.getsize(f) for f in chosen) / 1e6
        print(f"| each file alone, summed ({len(chosen)} runs) | {elapsed:.2f} s | "
              f"{elapsed / chosen_mb * 1000:.1f} ms | |")
    print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
