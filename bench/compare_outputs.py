#!/usr/bin/env python3
"""Runs two builds of cullsrc on the same inputs and compares what they produce.

usage: bench/compare_outputs.py REFERENCE NEW [--gen CULLSRC_GEN] [--sizes 1,50]
                                [--workdir DIR] [--source-dir DIR] [--args "OPTIONS"]

REFERENCE and NEW are cullsrc executables (for example one built from an older
commit and one from the working tree). Both are run without options on

  - every input of tests/e2e/cases (a case that gives options in an args file
    is skipped, since the reference may not know them),
  - every file of fuzz/corpus,
  - the realistic generated programs of the benchmark (cullsrc_gen realistic,
    seed 1) of the given sizes in MB, when --gen names the generator,

and their standard output, output file and exit status must be byte for byte
the same. --args gives both the same options (for example "--extended" or
"--extended --report=sarif"), so that every language and format can be compared. Prints one line per difference and a summary; the exit status is 1
when anything differs.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile


def run(exe, inp, work, tag, options):
    out = os.path.join(work, f"{tag}.out")
    if os.path.exists(out):
        os.remove(out)
    with open(os.path.join(work, f"{tag}.stdout"), "wb") as stdout:
        status = subprocess.run([exe, *options, inp, out], stdout=stdout, stderr=subprocess.DEVNULL).returncode
    with open(os.path.join(work, f"{tag}.stdout"), "rb") as f:
        text = f.read()
    copy = open(out, "rb").read() if os.path.exists(out) else None
    return status, text, copy


def compare(ref, new, inp, work, options):
    a = run(ref, inp, work, "ref", options)
    b = run(new, inp, work, "new", options)
    what = []
    if a[0] != b[0]:
        what.append(f"status {a[0]} vs {b[0]}")
    if a[1] != b[1]:
        what.append("stdout")
    if a[2] != b[2]:
        what.append("output file")
    return what


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("reference")
    ap.add_argument("new")
    ap.add_argument("--gen", help="cullsrc_gen, for the benchmark inputs")
    ap.add_argument("--sizes", default="1,50", help="benchmark input sizes in MB")
    ap.add_argument("--workdir")
    ap.add_argument("--source-dir", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--args", default="", help="options given to both builds")
    ap.add_argument("--e2e-only", action="store_true", help="leave out the fuzz corpus")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="inputs compared at once")
    args = ap.parse_args()
    options = args.args.split()

    work = args.workdir or tempfile.mkdtemp(prefix="cullsrc-compare-")
    os.makedirs(work, exist_ok=True)
    inputs = []
    cases = os.path.join(args.source_dir, "tests", "e2e", "cases")
    skipped = 0
    for name in sorted(os.listdir(cases)):
        if os.path.exists(os.path.join(cases, name, "args")):
            skipped += 1
            continue
        inputs.append(("e2e", os.path.join(cases, name, "input.cpp")))
    corpus = os.path.join(args.source_dir, "fuzz", "corpus")
    if not args.e2e_only:
        inputs += [("fuzz", os.path.join(corpus, name)) for name in sorted(os.listdir(corpus))]
    if args.gen:
        for size in [s for s in args.sizes.split(",") if s]:
            inp = os.path.join(work, f"realistic-{size}MB.cpp")
            subprocess.run([args.gen, "realistic", str(int(size) * 1_000_000), "--seed", "1", "--input", inp],
                           check=True)
            inputs.append(("bench", inp))

    counts = {}
    differing = 0

    # Each worker has a folder of its own for the outputs.
    def check(item):
        index, (kind, inp) = item
        slot = os.path.join(work, f"w{index % args.jobs}")
        os.makedirs(slot, exist_ok=True)
        return kind, inp, compare(args.reference, args.new, inp, slot, options)

    # Work is split so that no two inputs in flight share a worker's folder.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for start in range(0, len(inputs), args.jobs):
            batch = list(enumerate(inputs[start:start + args.jobs], start))
            for kind, inp, what in pool.map(check, batch):
                counts[kind] = counts.get(kind, 0) + 1
                if what:
                    differing += 1
                    print(f"DIFFERS ({', '.join(what)}): {inp}")
    summary = ", ".join(f"{n} {k}" for k, n in counts.items())
    print(f"compared {len(inputs)} inputs ({summary}; {skipped} e2e cases with options skipped): "
          f"{differing} differ")
    if not args.workdir:
        shutil.rmtree(work)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
