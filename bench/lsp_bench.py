#!/usr/bin/env python3
"""Latency of `cullsrc --lsp` while a file is edited: the time from sending a didChange to
receiving the publishDiagnostics of that version, and the server's memory after 10 and
after all the edits.

    python3 bench/lsp_bench.py BUILD_DIR [--lines 10000,100000] [--edits 1000] [--full]
                               [--folder DIR]

BUILD_DIR holds `cullsrc` and `cullsrc_gen` (any build of the tests or the benchmarks).
Each file is a realistic generated program of about that many lines. Each edit inserts or
removes a space at the start of a random line (one incremental change, or with --full the
whole text), so that every edit costs a whole analysis. Edits are sent one at a time, each
after the previous one's diagnostics arrived. With --folder, a copy of DIR is the workspace
folder and the file is edited inside it, so that each edit analyses the folder as one program.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsp"))
sys.dont_write_bytecode = True
from lsp_client import Client  # noqa: E402


def find(build, name):
    for root, _, files in os.walk(build):
        if name in files:
            return os.path.join(root, name)
    sys.exit(f"no {name} under {build}")


def generate(gen, lines, workdir):
    """A realistic program of about `lines` lines (the generator counts bytes)."""
    path = os.path.join(workdir, f"bench_{lines}.c")
    size = lines * 35
    for _ in range(3):
        subprocess.run([gen, "realistic", str(size), "--input", path], check=True)
        with open(path, encoding="utf-8") as f:
            got = f.read().count("\n")
        if abs(got - lines) <= lines // 50:
            break
        size = int(size * lines / max(got, 1))
    with open(path, encoding="utf-8") as f:
        return f.read()


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """User and system time of the process so far: on a machine shared with other work the
    wall-clock latency also holds the time spent waiting for a core."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def run(cullsrc, text, edits, full, folder=None, seed=1):
    client = Client([cullsrc, "--lsp"])
    if folder:
        path = os.path.join(folder, "bench.c")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        client.initialize(root="file://" + folder)
        uri = "file://" + path
    else:
        client.initialize()
        uri = "file:///bench.c"
    started = time.perf_counter()
    client.open(uri, text)
    diagnostics = client.diagnostics(uri, 1)["diagnostics"]
    first = time.perf_counter() - started
    if any(d["severity"] == 1 for d in diagnostics):
        sys.exit(f"the generated file does not read: {diagnostics[0]}")
    lines = text.split("\n")
    rng = random.Random(seed)
    latencies, rss_after_10 = [], None
    indented = {}  # line -> whether a space was inserted there
    cpu_before = cpu_seconds(client.process.pid)
    for version in range(2, edits + 2):
        line = rng.randrange(len(lines) - 1)
        if indented.get(line):
            change = {"range": {"start": {"line": line, "character": 0},
                                "end": {"line": line, "character": 1}}, "text": ""}
            lines[line] = lines[line][1:]
        else:
            change = {"range": {"start": {"line": line, "character": 0},
                                "end": {"line": line, "character": 0}}, "text": " "}
            lines[line] = " " + lines[line]
        indented[line] = not indented.get(line)
        if full:
            change = {"text": "\n".join(lines)}
        sent = time.perf_counter()
        client.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": [change]})
        client.diagnostics(uri, version)
        latencies.append((time.perf_counter() - sent) * 1000)
        if version - 1 == 10:
            rss_after_10 = rss_kib(client.process.pid)
    rss_after_all = rss_kib(client.process.pid)
    cpu_per_edit = (cpu_seconds(client.process.pid) - cpu_before) / edits * 1000
    client.close()
    return first * 1000, latencies, cpu_per_edit, rss_after_10, rss_after_all, len(diagnostics)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--lines", default="10000,100000")
    parser.add_argument("--edits", type=int, default=1000)
    parser.add_argument("--full", action="store_true", help="send the whole text on each edit")
    parser.add_argument("--folder", help="a folder of sources to edit the file in, as a workspace")
    args = parser.parse_args()
    cullsrc, gen = find(args.build, "cullsrc"), find(args.build, "cullsrc_gen")
    print(f"| lines | bytes | dead | first analysis (ms) | median (ms) | p95 (ms) | max (ms) "
          f"| server CPU per edit (ms) | RSS after 10 edits | after {args.edits} |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as workdir:
        for lines in (int(n) for n in args.lines.split(",")):
            text = generate(gen, lines, workdir)
            folder = None
            if args.folder:
                folder = os.path.join(workdir, f"folder_{lines}")
                shutil.copytree(args.folder, folder)
            first, latencies, cpu, rss10, rss_all, dead = run(cullsrc, text, args.edits, args.full,
                                                              folder)
            print(f"| {text.count(chr(10)):,} | {len(text.encode()):,} | {dead:,} | {first:.0f} "
                  f"| {statistics.median(latencies):.1f} | {percentile(latencies, 0.95):.1f} "
                  f"| {max(latencies):.1f} | {cpu:.1f} | {rss10 / 1024:.1f} MB | {rss_all / 1024:.1f} MB |",
                  flush=True)


if __name__ == "__main__":
    main()
