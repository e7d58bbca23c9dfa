#!/usr/bin/env python3
"""Fails on an include that points up the layer order.

Every directory of src/ is a layer; a file may include headers of its own directory and of
the directories before it in LAYERS, never of one after it. Prints each offending include as
FILE:LINE: and exits with status 1; a directory missing from LAYERS is an error too, so that
a new one has to take its place in the order.
"""

import pathlib
import re
import sys

# From the bottom up. The README's layout section describes each.
LAYERS = ["support", "lexer", "watch", "scope", "sink", "parser", "analysis", "model", "report", "driver", "lsp"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')


def problems(src):
    rank = {name: i for i, name in enumerate(LAYERS)}
    found = []
    read = 0
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.parent == src:
            continue
        read += 1
        layer = path.relative_to(src).parts[0]
        if layer not in rank:
            found.append(f"{path}: directory '{layer}' is not in the layer order")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in rank:
                found.append(f"{path}:{number}: includes '{target}/', which is not in the layer order")
            elif rank[target] > rank[layer]:
                found.append(f"{path}:{number}: {layer}/ includes {target}/, a later layer")
    if read == 0:
        found.append(f"{src}: no source files below it")
    return found


def main():
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) == 2 else None
    if src is None or not src.is_dir():
        print("usage: check_includes.py SRC_DIR (an existing directory)", file=sys.stderr)
        return 2
    found = problems(src)
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
