#!/usr/bin/env python3
"""Writes a C program of many files for the whole-program benchmark: FILES sources of about
SIZE/FILES bytes each, spread over directories, with calls and globals across files, static
helpers of the same name in every file, a shared header, and dead code in every file.

Usage: gen_program.py DIR [--files 2000] [--mb 200] [--seed 1]

File 0 holds main. Each file defines public functions that call public functions of other
files (so most of the tree is reached only through other files) and static helpers; about one
function in eight is called by nobody and is dead.
"""
import argparse
import os
import random

HEADER = """#ifndef PROGRAM_H
#define PROGRAM_H
static inline int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
static inline int never_used_inline(int v) { return v * 3; }
#endif
"""


def body(rng, lines):
    """Statements that read like real code: locals, loops, conditions, arithmetic."""
    out = ["    int acc = seed;", "    int i;"]
    for n in range(lines):
        k = rng.randrange(5)
        if k == 0:
            out.append(f"    for (i = 0; i < {rng.randrange(2, 40)}; i++) acc += i * {rng.randrange(1, 9)};")
        elif k == 1:
            out.append(f"    if (acc > {rng.randrange(100, 9999)}) acc -= {rng.randrange(1, 99)}; else acc ^= {n};")
        elif k == 2:
            out.append(f"    acc = clamp_int(acc + {rng.randrange(1, 500)}, -100000, 100000);")
        elif k == 3:
            out.append(f"    switch (acc & 3) {{ case 0: acc += 1; break; case 1: acc *= 2; break; default: acc -= 3; }}")
        else:
            out.append(f"    acc = (acc << 1) ^ (acc >> 3) ^ {rng.randrange(1 << 16)};")
    return out


def write_file(path, index, files, functions, lines_per_function, rng):
    out = ['#include "../../include/program.h"', ""]
    out.append(f"int counter_{index} = {index};")
    out.append(f"int spare_{index} = 0;")
    for k in range(functions):
        out.append(f"int f{(index * 7 + k + 1) % files}_{k}(int seed);")
    out.append("")
    out.append("static int helper(int seed) {")
    out += body(rng, lines_per_function)
    out.append("    return acc;")
    out.append("}")
    for k in range(functions):
        out.append("")
        dead = k % 8 == 7
        out.append(f"int f{index}_{k}(int seed) {{")
        out += body(rng, lines_per_function)
        if not dead and index != 0:
            target = (index * 7 + k + 1) % files
            out.append(f"    if (seed > 0) acc += f{target}_{k}(seed - 1);")
        out.append(f"    return acc + helper(seed) + counter_{(index + 1) % files};")
        out.append("}")
    if index == 0:
        out.append("")
        out.append("int main(void) {")
        out.append("    int total = 0;")
        for k in range(functions):
            if k % 8 != 7:
                out.append(f"    total += f0_{k}(3);")
        for t in range(1, min(files, 64)):
            out.append(f"    total += f{t}_0(2);")
        out.append("    return total & 1;")
        out.append("}")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--mb", type=float, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    per_file = args.mb * 1e6 / args.files
    functions = 16
    # About 60 bytes a line.
    lines_per_function = max(2, int(per_file / 60 / (functions + 1)))
    os.makedirs(os.path.join(args.dir, "include"), exist_ok=True)
    with open(os.path.join(args.dir, "include", "program.h"), "w") as f:
        f.write(HEADER)
    for index in range(args.files):
        directory = os.path.join(args.dir, "src", f"d{index // 100:03d}")
        os.makedirs(directory, exist_ok=True)
        write_file(os.path.join(directory, f"file{index:05d}.c"), index, args.files, functions,
                   lines_per_function, rng)


if __name__ == "__main__":
    main()
