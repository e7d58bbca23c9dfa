#!/usr/bin/env python3
"""Every SARIF log that cullsrc writes validates against the SARIF 2.1.0 schema.

Usage: test_sarif_schema.py <cullsrc executable> <sarif-schema-2.1.0.json>

Needs Python's jsonschema package; without it, or without the schema file,
the test fails and says so (it never passes by skipping).
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
import harness  # noqa: E402

# name, files laid out before the run, arguments after --report=sarif, exit status
RUNS = [
    ("findings and a warning",
     {"road.cpp": b"int x;\nint g() { return 1; }\nint main() { int a; helper(); }\n"},
     ["road.cpp", "-o", "out.cpp"], 0),
    ("nothing unused", {"clean.cpp": b"int main() { return 0; }\n"}, ["clean.cpp"], 0),
    ("a path that needs percent-encoding", {"a b#%.cpp": b"int g;\nint main() { return 0; }\n"},
     ["a b#%.cpp"], 0),
    ("a token of the wrong kind", {"bad.cpp": b"int main() {\n  if x) return 1;\n}\n"},
     ["bad.cpp", "-o", "out.cpp"], 1),
    ("a character outside the language", {"bad.cpp": b"int main() { return 7 @ 2; }\n"},
     ["bad.cpp"], 1),
    ("an input that cannot be opened, with a control byte and a non-UTF-8 byte in its name", {},
     [b"m\x01\xff.cpp"], 1),
    ("an output that cannot be written", {"road.cpp": b"int g() { return 1; }\nint main() {}\n"},
     ["road.cpp", "-o", "/dev/full"], 1),
]


def main():
    if len(sys.argv) != 3:
        print("usage: test_sarif_schema.py <cullsrc> <schema>", file=sys.stderr)
        return 2
    exe, schema_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        import jsonschema
    except ImportError:
        print(f"FAIL: {sys.executable} cannot import jsonschema; install it (pip install "
              "jsonschema) or configure with -DCULLSRC_SCHEMA_PYTHON=<an interpreter that has it>")
        return 1
    if not os.path.isfile(schema_path):
        print(f"FAIL: no SARIF schema at {schema_path} (tests/third_party/sarif in the repository)")
        return 1
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=validator_class.FORMAT_CHECKER)

    def check(layout, args, want_status):
        with harness.laid_out(layout, prefix="cullsrc-sarif-") as tmp:
            proc = harness.run_tool(exe, ["--report=sarif"] + args, tmp)
        problems = harness.status_problems(proc, want_status)
        try:
            log = json.loads(proc.stdout.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            problems.append(f"standard output is not a UTF-8 JSON document: {e}")
        else:
            for error in validator.iter_errors(log):
                path = "/".join(str(p) for p in error.absolute_path)
                problems.append(f"at /{path}: {error.message}")
        return problems

    return harness.report([(name, lambda run=run: check(*run)) for name, *run in RUNS])


if __name__ == "__main__":
    sys.exit(main())
