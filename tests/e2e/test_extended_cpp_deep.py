#!/usr/bin/env python3
"""C++ nesting a million levels deep: namespaces, extern "C" blocks, template headers and
arguments, lambdas.

Usage: test_extended_cpp_deep.py <cullsrc executable> [levels]

Each input must be read (status 0) without exhausting the stack, and the one dead
function each holds must be reported.
"""
import os
import subprocess
import sys
import tempfile


def inputs(levels):
    yield "namespaces", ("namespace n { " * levels + "int dead() { return 0; }\n"
                         + "} " * levels + "\nint main() { return 0; }\n")
    yield "template_headers", ("template <class T> " * levels + "int dead(int v) { return v; }\n"
                               "int main() { return 0; }\n")
    yield "template_arguments", ("#include <vector>\nint dead() { return 0; }\nstd::vector<"
                                 + "std::vector<" * levels + "int" + ">" * (levels + 1)
                                 + " deep;\nint main() { deep.size(); return 0; }\n")
    yield "linkage_blocks", ('extern "C" { ' * levels + "int dead() { return 0; }\n"
                             + "} " * levels + "\nint main() { return 0; }\n")
    yield "lambdas", ("int dead() { return 0; }\nint main() { auto f = "
                      + "[]() { return " * levels + "0" + "; }" * levels
                      + "; (void)f; return 0; }\n")


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: test_extended_cpp_deep.py <cullsrc> [levels]", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    levels = int(sys.argv[2]) if len(sys.argv) == 3 else 1_000_000
    failures = []
    with tempfile.TemporaryDirectory(prefix="cullsrc-cpp-deep-") as tmp:
        for name, text in inputs(levels):
            source = os.path.join(tmp, name + ".cpp")
            with open(source, "w") as f:
                f.write(text)
            result = subprocess.run([exe, "--extended", source, source + ".out"],
                                    capture_output=True)
            report = result.stdout.decode(errors="replace")
            if result.returncode != 0:
                failures.append(f"{name}: status {result.returncode}: {report[-300:]}"
                                f"{result.stderr.decode(errors='replace')[-300:]}")
            elif "unused function: dead " not in report:
                failures.append(f"{name}: the dead function is not reported")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
