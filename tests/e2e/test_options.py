#!/usr/bin/env python3
"""The options of cullsrc: --help, --version, --report, --fill, --error-exitcode,
`--`, the errors of the command line, and a standard output closed early.

Usage: test_options.py <cullsrc executable> <project version>

Each row of CASES runs the tool once in a fresh temporary directory and checks
standard output (exact bytes, or a function that returns what is wrong with
it), the exit status, the files afterwards (exact bytes, or ABSENT) and, when
the row gives it, standard error (exact bytes); otherwise standard error must
stay empty. The SARIF rows check the fields the log is
read for; test_sarif_schema.py validates the logs against the schema.
"""
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
import harness  # noqa: E402
from harness import ABSENT, DIRECTORY  # noqa: E402

USAGE = b"Usage: cullsrc input.cpp output.cpp\n"
PROGRAM_USAGE = (b"Usage: cullsrc --report=FORMAT|--why=NAME [OPTION]... INPUT... "
                 b"[-o FILE|--out-dir=DIR]\n")
MISSING_OUTPUT = (b"cullsrc: missing the output file "
                  b"(or choose --report=gcc|sarif|html to only check)\n")
FULL = b"cullsrc: cannot write output file '/dev/full': No space left on device\n"
FE = b"\xfe"

# A dead function, an unused local, an unused global after both (so that the
# depth-first order of the text report differs from source order), and a call
# that no declaration matches.
ORDER = (b"int g() { return 1; }\n"
         b"int main() { int a; helper(); return 0; }\n"
         b"int z;\n")
ORDER_DUMP = (
    b"CONTEXT  EXECUTED {\n"
    b"  VARIABLES: z-UNUSED \n"
    b"  REFERENCES: \n"
    b"  CALLS: \n"
    b"  CONTEXT g NOT EXECUTED {\n"
    b"    VARIABLES: \n"
    b"    REFERENCES: \n"
    b"    CALLS: \n"
    b"    CONTEXT  NOT EXECUTED {\n"
    b"      VARIABLES: \n"
    b"      REFERENCES: \n"
    b"      CALLS: \n"
    b"    }\n"
    b"  }\n"
    b"  CONTEXT main EXECUTED {\n"
    b"    VARIABLES: \n"
    b"    REFERENCES: \n"
    b"    CALLS: \n"
    b"    CONTEXT  EXECUTED {\n"
    b"      VARIABLES: a-UNUSED \n"
    b"      REFERENCES: \n"
    b"      CALLS: helper \n"
    b"    }\n"
    b"  }\n"
    b"}\n")
ORDER_TEXT = (b"warning: function helper not declared\n" + ORDER_DUMP +
              b"unused variable: z from (2,4) to (2,5)\n"
              b"unused function: g from (0,0) to (1,0)\n"
              b"unused variable: a from (1,17) to (1,18)\n")
# Findings only: the names that match no declaration are asked for with --warnings.
ORDER_GCC = (b"order.cpp:1:1: warning: unused function 'g' [unused-function]\n"
             b"order.cpp:2:18: warning: unused variable 'a' [unused-variable]\n"
             b"order.cpp:3:5: warning: unused variable 'z' [unused-variable]\n")

# Each name once, at its first use, with its count; in source order with the findings.
NAMES = (b"int main() { printf(\"a\"); // helper(x) in a comment\n"
         b"  int k; printf(\"helper\"); helper(N); return N; }\n")
NAMES_GCC = (b"n.c:1:14: note: 'printf' is not declared in this file (2 uses)\n"
             b"n.c:2:7: warning: unused variable 'k' [unused-variable]\n"
             b"n.c:2:28: note: 'helper' is not declared in this file (1 use)\n"
             b"n.c:2:35: note: 'N' is not declared in this file (2 uses)\n")


def order_copy(fill):
    """The text report's copy: one line more than the input has line ends."""
    return order_cut(fill) + b"\n"


def order_cut(fill):
    """The copy of -o: the input byte for byte but for the cut bytes."""
    return (fill * 21 + b"\n"
            b"int main() { int " + fill + b"; helper(); return 0; }\n"
            b"int " + fill + b";\n")


# Nothing unused.
CLEAN = b"int main() { return 0; }\n"

# A token of the wrong kind: the default report prints two lines.
BAD = b"int main() {\n  if x) return 1;\n}\n"
BAD_TEXT = b".. expected LPAR, found IDENT\nLexical error at line 2, character 8: Unexpected token\n"
# The token found, tokens as written, at the token since a '(' opens rather than closes.
BAD_GCC = b"bad.cpp:2:6: error: expected '(' before 'x'\n"

# A prototype, then a syntax error: gcc prints the error alone.
BAD_AFTER_PROTOTYPE = b"int f(void);\nint main() {\n  5;\n}\n"

# A dead function over four lines, one of them empty.
MULTILINE = b"int dead(int a) {\n\n  return a;\n}\nint main() { return 0; }\n"
MULTILINE_SPACE_COPY = (b" " * 17 + b"\n" + b"\n" + b" " * 11 + b"\n" + b" \n"
                        b"int main() { return 0; }\n\n")


def sarif_checker(uri, results, successful=True, warnings=(), error=None, noted=()):
    """A check of a SARIF log: `results` as (ruleId, message, (startLine,
    startColumn, endLine, endColumn)), `warnings` as (notification text,
    (startLine, startColumn, endLine, endColumn)), `error` as
    (text, (line, column)) or (text, None), `noted` (the note-level
    notifications) as (text, (line, column))."""

    def check(stdout, version):
        try:
            log = json.loads(stdout.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            return [f"not a JSON document: {e}"]
        problems = []

        def expect(what, actual, wanted):
            if actual != wanted:
                problems.append(f"{what}: expected {wanted!r}, got {actual!r}")

        expect("version", log.get("version"), "2.1.0")
        run = log["runs"][0]
        driver = run["tool"]["driver"]
        expect("driver name", driver.get("name"), "cullsrc")
        expect("driver version", driver.get("version"), version)
        rules = {r["id"]: r for r in driver.get("rules", [])}
        expect("rule ids", sorted(rules), ["unused-function", "unused-variable"])
        for rule in rules.values():
            for field in ("shortDescription", "fullDescription"):
                if not rule.get(field, {}).get("text"):
                    problems.append(f"rule {rule['id']} has no {field}")
        got = []
        for r in run.get("results", []):
            expect("level", r.get("level"), "warning")
            (location,) = r["locations"]
            physical = location["physicalLocation"]
            expect("result uri", physical["artifactLocation"]["uri"], uri)
            region = physical["region"]
            got.append((r["ruleId"], r["message"]["text"],
                        (region["startLine"], region["startColumn"], region["endLine"],
                         region["endColumn"])))
            if driver["rules"][r.get("ruleIndex", 0)]["id"] != r["ruleId"]:
                problems.append(f"ruleIndex of {r['ruleId']} names another rule")
        expect("results", got, list(results))
        (invocation,) = run["invocations"]
        expect("executionSuccessful", invocation.get("executionSuccessful"), successful)
        notes = invocation.get("toolExecutionNotifications", [])
        def region_of(note):
            (location,) = note["locations"]
            physical = location["physicalLocation"]
            expect("warning uri", physical["artifactLocation"]["uri"], uri)
            r = physical["region"]
            return (r["startLine"], r["startColumn"], r["endLine"], r["endColumn"])
        expect("warnings", [(n["message"]["text"], region_of(n)) for n in notes
                            if n["level"] == "warning"], list(warnings))
        errors = [n for n in notes if n["level"] == "error"]
        if error is None:
            expect("errors", errors, [])
        elif len(errors) != 1:
            problems.append(f"expected one error notification, got {errors!r}")
        else:
            text, place = error
            expect("error text", errors[0]["message"]["text"], text)
            if place is None:
                expect("error locations", errors[0].get("locations"), None)
            else:
                physical = errors[0]["locations"][0]["physicalLocation"]
                expect("error uri", physical["artifactLocation"]["uri"], uri)
                region = physical["region"]
                expect("error place", (region["startLine"], region["startColumn"]), place)

        def start_of(note):
            r = note["locations"][0]["physicalLocation"]["region"]
            return (r["startLine"], r["startColumn"])
        expect("notes", [(n["message"]["text"], start_of(n)) for n in notes
                         if n["level"] == "note"], list(noted))
        return problems

    return check


ORDER_SARIF = sarif_checker(
    "order.cpp",
    [("unused-function", "unused function 'g'", (1, 1, 2, 1)),
     ("unused-variable", "unused variable 'a'", (2, 18, 2, 19)),
     ("unused-variable", "unused variable 'z'", (3, 5, 3, 6))],
    warnings=[("'helper' is not declared in this file (1 use)", (2, 21, 2, 27))])
NAMES_SARIF = sarif_checker(
    "n.c", [("unused-variable", "unused variable 'k'", (2, 7, 2, 8))],
    warnings=[("'printf' is not declared in this file (2 uses)", (1, 14, 1, 20)),
              ("'helper' is not declared in this file (1 use)", (2, 28, 2, 34)),
              ("'N' is not declared in this file (2 uses)", (2, 35, 2, 36))])
BAD_SARIF = sarif_checker("bad.cpp", [], successful=False,
                          error=("expected '(' before 'x'", (2, 6)))


def help_checker(stdout, version):
    problems = []
    if not stdout.startswith(b"Usage: cullsrc"):
        problems.append(f"does not start with 'Usage: cullsrc': {stdout[:40]!r}")
    lines = stdout.decode().splitlines()
    for option in ("--help", "--version", "--extended", "--report=", "--fill=",
                   "--error-exitcode=", "--warnings", "-h", "--"):
        named = [line for line in lines if line.lstrip().split(" ")[0].startswith(option)]
        if option == "--":
            named = [line for line in lines if line.lstrip().split(" ")[0] == "--"]
        if len(named) != 1:
            problems.append(f"{option} is named on {len(named)} lines, not one")
    for word in (b"text", b"gcc", b"sarif", b"fe", b"space"):
        if word not in stdout:
            problems.append(f"{word!r} is not mentioned")
    return problems


def fixed(data):
    return lambda stdout, version: ([] if stdout == data else
                                    [f"expected {data!r}\n  got      {stdout!r}"])


def last_line(data):
    return lambda stdout, version: (
        [] if stdout.splitlines(keepends=True)[-1:] == [data] else
        [f"last line: expected {data!r}, got {stdout[-200:]!r}"])


def html_page(part):
    """A whole page, with `part` somewhere in it."""
    def check(stdout, version):
        problems = []
        if not stdout.startswith(b"<!DOCTYPE html>\n"):
            problems.append(f"no doctype: {stdout[:80]!r}")
        if not stdout.rstrip().endswith(b"</html>"):
            problems.append(f"unfinished page: {stdout[-80:]!r}")
        if part not in stdout:
            problems.append(f"{part!r} not in the page")
        return problems
    return check


# Errors as a person reads them: what was found, tokens as written, the place of the fault
# (a missing closer at the end of the token before it), and a note when --extended reads the
# input. Name, source, options, gcc output.
MODULO = b"int main() {\n  return 5 % 2;\n}\n"
NO_SEMICOLON = b"int x\nint main() { return 0; }\n"
# Broken in both languages: an initializer runs into the next declaration.
UNENDED_INITIALIZER = b"int x = 1\nint main() { return 0; }\n"
GCC_ERRORS = [
    ("a character of everyday C", MODULO, [],
     b"e.c:2:12: error: unexpected character '%'\ne.c:2:12: note: --extended reads this\n"),
    ("a byte that is no character", b"int main() { return 0; }\x01\n", [],
     b"e.c:1:25: error: unexpected character '\\x01'\n"),
    ("a missing ';' before the next line",
     b"int main() {\n  for (;;) {\n    if (done())\n      break\n    return 0;\n  }\n}\n", [],
     b"e.c:4:12: error: expected ';' before 'return'\n"),
    ("a missing ';' at the end of the line", NO_SEMICOLON, [],
     b"e.c:1:6: error: expected ',', ';', '(' or '=' before 'int'\n"
     b"e.c:1:6: note: --extended reads this\n"),
    ("a missing ')' before the next line", b"int main() {\n  f(1, 2\n}\n", [],
     b"e.c:2:9: error: expected ',' or ')' before '}'\n"),
    ("the end of input where a statement goes", b"int main() {\n  return 0;\n", [],
     b"e.c:2:12: error: expected a statement at end of input\n"),
    ("an unterminated comment", b"int main() { /* open\n", [],
     b"e.c:1:14: error: unterminated comment\n"),
    ("an unterminated string", b"int main() { char *s = \"abc;\n", [],
     b"e.c:1:24: error: missing terminating \" character\n"),
    ("no note when the input is read with --extended",
     b"int main() { return 0 }\n", ["--extended"],
     b"e.c:1:22: error: expected ';' before '}'\n"),
    ("input that stops short: the error sits after its last token",
     b"int x = 1\nint main() { return x; }\n", ["--extended"],
     b"e.c:2:25: error: unexpected end of input\n"),
]


# --why answers every name the report can print: functions and globals, then each local and
# parameter of the name.
WHY_SOURCE = (b"int count;\n"
              b"int g() { return 1; }\n"
              b"int h() { return g(); }\n"
              b"int again() { return again(); }\n"
              b"int lone() { return 0; }\n"
              b"int hook = lone;\n"
              b"int f(int argc) { int scratch; return argc; }\n"
              b"int main() { int count = 2; int g = 3; return count + g + used(); }\n"
              b"int used() { return 0; }\n")
WHY_ANSWERS = [
    ("a chain of calls", "used", b"main -> used\n"),
    ("named only by an unused function, a local of the name shadowing it", "g",
     b"g: unused (named only by unused h)\ng: local of main, used\n"),
    ("never named", "h", b"h: unused (never named)\n"),
    ("named only by itself", "again", b"again: unused (named only by unused again)\n"),
    ("named only by a global initializer", "lone",
     b"lone: unused (named only by global initializers)\n"),
    ("an unused global and a used local", "count",
     b"count: unused (unreachable from main)\ncount: local of main, used\n"),
    ("a local alone", "scratch", b"scratch: local of f, unused\n"),
    ("a parameter", "argc", b"argc: parameter of f, unused\n"),
    ("nothing of the name", "nothing", b"nothing: not declared\n"),
]

# With --extended, what keeps a name that no call from main reaches: a declaration, a macro's
# body (and what names the macro), the file scope, a function main does not reach; and a name
# in a macro's body is reached from the function that names the macro.
WHY_KEPT_SOURCE = (b"#include <stdio.h>\n"
                   b"static void on_a(void) { puts(\"a\"); }\n"
                   b"static void (*table[])(void) = { on_a };\n"
                   b"#define CHECK(x) sizeof(check_fail(x))\n"
                   b"#define WRAP(x) CHECK(x)\n"
                   b"static int check_fail(int v) { return v; }\n"
                   b"static int limit = WRAP(1);\n"
                   b"static void helper(void) { }\n"
                   b"#define CALL_HELPER() helper()\n"
                   b"__attribute__((constructor)) static void early(void) { helper(); }\n"
                   b"static int tag(void) { return 3; }\n"
                   b"static void cleanup_text(char **p) { (void)p; }\n"
                   b"#define AUTO_TEXT __attribute__((cleanup(cleanup_text)))\n"
                   b"static void late(void) {\n    AUTO_TEXT char *t = 0;\n}\n"
                   b"__attribute__((constructor)) static void boot(void) { late(); }\n"
                   b"static int tagged = sizeof(tag);\n"
                   b"int main(void) { table[0](); CALL_HELPER(); return tagged; }\n")
WHY_KEPT_ANSWERS = [
    ("an initializer of a global that main uses", "on_a",
     b"on_a: used (named by the declaration of table, line 3, kept by main -> table)\n"),
    ("a macro named by a macro named in a declaration that stays", "check_fail",
     b"check_fail: used (named by macro CHECK, line 4, used by macro WRAP, line 5, "
     b"used by the declaration of limit, line 7)\n"),
    ("a macro's name in a function main calls", "helper", b"main -> helper\n"),
    ("a constructor", "early", b"early: used (not from code that main reaches by calls)\n"),
    ("a macro in a function that runs without a call", "cleanup_text",
     b"cleanup_text: used (named by macro AUTO_TEXT, line 13, used by late, "
     b"which main does not reach by calls)\n"),
    ("sizeof in an initializer", "tag",
     b"tag: used (named by the declaration of tagged, line 18, kept by main -> tagged)\n"),
]


def error_then_usage(line, usage=USAGE):
    """Standard error after a mistake on the command line: the mistake, then the usage of the
    form in use; standard output stays empty."""
    return line + b"\n" + usage


# name, files laid out before the run, arguments, standard output, status,
# files afterwards. Every row also checks that no file appeared that is
# neither laid out nor listed afterwards.
CASES = [
    # --help and --version
    ("--help", {}, ["--help"], help_checker, 0, {}),
    ("--help with operands", {"order.cpp": ORDER}, ["--help", "order.cpp", "out.cpp"],
     help_checker, 0, {"out.cpp": ABSENT}),
    ("--version", {}, ["--version"], "version", 0, {}),
    ("-h is --help", {}, ["-h"], help_checker, 0, {}),

    # errors of the command line: the message and the usage line on standard error, status 1,
    # nothing created
    ("unknown option", {"order.cpp": ORDER}, ["--bogus", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: unknown option '--bogus'")),
    ("unknown option between the operands", {"order.cpp": ORDER},
     ["order.cpp", "--bogus=1", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: unknown option '--bogus=1'")),
    ("unknown report format", {"order.cpp": ORDER}, ["--report=xml", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value 'xml' for '--report'")),
    ("report format in capitals", {"order.cpp": ORDER}, ["--report=GCC", "order.cpp"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: invalid value 'GCC' for '--report'")),
    ("unknown fill", {"order.cpp": ORDER}, ["--fill=zero", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value 'zero' for '--fill'")),
    ("define not a name", {"order.cpp": ORDER}, ["--define=1X=2", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value '1X=2' for '--define'")),
    ("undefine with a value", {"order.cpp": ORDER}, ["--undefine=X=1", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value 'X=1' for '--undefine'")),
    ("exit code 0", {"order.cpp": ORDER}, ["--error-exitcode=0", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value '0' for '--error-exitcode'")),
    ("exit code 256", {}, ["--error-exitcode=256", "order.cpp", "out.cpp"],
     fixed(b""), 1, {"out.cpp": ABSENT},
     error_then_usage(b"cullsrc: invalid value '256' for '--error-exitcode'")),
    ("exit code -1", {}, ["--error-exitcode=-1", "order.cpp", "out.cpp"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: invalid value '-1' for '--error-exitcode'")),
    ("exit code not a number", {}, ["--error-exitcode=2x", "order.cpp", "out.cpp"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: invalid value '2x' for '--error-exitcode'")),
    ("exit code empty", {}, ["--error-exitcode=", "order.cpp", "out.cpp"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: invalid value '' for '--error-exitcode'")),
    ("value missing", {}, ["--report", "order.cpp", "out.cpp"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: option '--report' needs a value")),
    ("value not taken", {}, ["--help=all"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: option '--help' takes no value")),
    ("value not taken by --version", {}, ["--version=2"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: option '--version' takes no value")),
    ("an error wins over --help", {}, ["--help", "--bogus"],
     fixed(b""), 1, {},
     error_then_usage(b"cullsrc: unknown option '--bogus'")),
    ("text needs the output operand", {"order.cpp": ORDER}, ["--report=text", "order.cpp"],
     fixed(USAGE), 1, {}, MISSING_OUTPUT),
    ("gcc still needs the input", {}, ["--report=gcc"], fixed(b""), 1, {}, PROGRAM_USAGE),

    # a machine-read format's standard output holds that format or nothing: the command
    # line's mistakes go to standard error
    ("sarif, unknown option", {"order.cpp": ORDER}, ["--report=sarif", "--bogus", "order.cpp"],
     fixed(b""), 1, {}, b"cullsrc: unknown option '--bogus'\n" + PROGRAM_USAGE),
    ("unknown option before the format", {"order.cpp": ORDER},
     ["--bogus", "--report=html", "order.cpp"], fixed(b""), 1, {},
     b"cullsrc: unknown option '--bogus'\n" + PROGRAM_USAGE),
    ("gcc, bad fill", {"order.cpp": ORDER}, ["--report=gcc", "--fill=x", "order.cpp"],
     fixed(b""), 1, {}, b"cullsrc: invalid value 'x' for '--fill'\n" + PROGRAM_USAGE),
    ("why, bad exit code", {"order.cpp": ORDER}, ["--why=g", "--error-exitcode=0", "order.cpp"],
     fixed(b""), 1, {}, b"cullsrc: invalid value '0' for '--error-exitcode'\n" + PROGRAM_USAGE),
    ("options alone", {}, ["--fill=space", "--error-exitcode=3"], fixed(USAGE), 1, {}),

    # `--` and operands that start with a dash
    ("-- before an operand that starts with --", {"--in.cpp": CLEAN},
     ["--", "--in.cpp", "out.cpp"], last_line(b"}\n"), 0, {"out.cpp": CLEAN + b"\n"}),
    ("-- between the operands", {"order.cpp": ORDER}, ["order.cpp", "--", "--out.cpp"],
     fixed(ORDER_TEXT), 0, {"--out.cpp": order_copy(FE)}),
    ("-- then an option-like word is an operand", {"order.cpp": ORDER},
     ["--", "order.cpp", "--report=gcc"], fixed(ORDER_TEXT), 0,
     {"--report=gcc": order_copy(FE)}),
    ("a single-dash operand needs no --", {"-in.cpp": CLEAN}, ["-in.cpp", "-out.cpp"],
     last_line(b"}\n"), 0, {"-out.cpp": CLEAN + b"\n"}),
    ("an option after --", {"order.cpp": ORDER}, ["--", "--bogus", "out.cpp"],
     fixed(b"cullsrc: cannot open input file '--bogus': No such file or directory\n"), 1,
     {"out.cpp": ABSENT}),

    # the three formats on a valid input
    ("text", {"order.cpp": ORDER}, ["order.cpp", "out.cpp"], fixed(ORDER_TEXT), 0,
     {"out.cpp": order_copy(FE)}),
    ("text by name", {"order.cpp": ORDER}, ["--report=text", "order.cpp", "out.cpp"],
     fixed(ORDER_TEXT), 0, {"out.cpp": order_copy(FE)}),
    ("gcc", {"order.cpp": ORDER}, ["--report=gcc", "order.cpp", "-o", "out.cpp"], fixed(ORDER_GCC), 0,
     {"out.cpp": order_cut(FE)}),
    ("gcc without a copy", {"order.cpp": ORDER}, ["--report=gcc", "order.cpp"],
     fixed(ORDER_GCC), 0, {}),
    ("gcc, option last", {"order.cpp": ORDER}, ["order.cpp", "--report=gcc"], fixed(ORDER_GCC),
     0, {}),
    ("gcc, nothing unused", {"clean.cpp": CLEAN}, ["--report=gcc", "clean.cpp"], fixed(b""), 0, {}),
    ("gcc, names that match no declaration left out", {"n.c": NAMES}, ["--report=gcc", "n.c"],
     fixed(b"n.c:2:7: warning: unused variable 'k' [unused-variable]\n"), 0, {}),
    ("gcc --warnings: each name once, at its first use", {"n.c": NAMES},
     ["--report=gcc", "--warnings", "n.c"], fixed(NAMES_GCC), 0, {}),
    ("--warnings leaves the text report as it is", {"order.cpp": ORDER},
     ["--warnings", "order.cpp", "out.cpp"], fixed(ORDER_TEXT), 0, {"out.cpp": order_copy(FE)}),
    ("sarif: each name once, at its first use", {"n.c": NAMES}, ["--report=sarif", "n.c"],
     NAMES_SARIF, 0, {}),
    ("sarif", {"order.cpp": ORDER}, ["--report=sarif", "order.cpp", "-o", "out.cpp"], ORDER_SARIF, 0,
     {"out.cpp": order_cut(FE)}),
    ("sarif without a copy", {"order.cpp": ORDER}, ["--report=sarif", "order.cpp"], ORDER_SARIF,
     0, {}),
    ("sarif, nothing unused", {"clean.cpp": CLEAN}, ["--report=sarif", "clean.cpp"],
     sarif_checker("clean.cpp", []), 0, {}),
    ("sarif uri is percent-encoded", {"my dir": DIRECTORY, "my dir/a b#1%.cpp": ORDER},
     ["--report=sarif", "my dir/a b#1%.cpp"],
     sarif_checker("my%20dir/a%20b%231%25.cpp",
                   [("unused-function", "unused function 'g'", (1, 1, 2, 1)),
                    ("unused-variable", "unused variable 'a'", (2, 18, 2, 19)),
                    ("unused-variable", "unused variable 'z'", (3, 5, 3, 6))],
                   warnings=[("'helper' is not declared in this file (1 use)", (2, 21, 2, 27))]), 0, {}),
    ("sarif uri of a path with a colon", {"c:d.cpp": CLEAN}, ["--report=sarif", "c:d.cpp"],
     sarif_checker("c%3Ad.cpp", []), 0, {}),

    # the three formats on a broken input: status 1; the text report's output file is created
    # and left empty, the other formats write no copy at all
    ("text, broken", {"bad.cpp": BAD}, ["bad.cpp", "out.cpp"], fixed(BAD_TEXT), 1,
     {"out.cpp": b""}),
    ("gcc, broken", {"bad.cpp": BAD}, ["--report=gcc", "bad.cpp", "-o", "out.cpp"], fixed(BAD_GCC),
     1, {"out.cpp": ABSENT}),
    ("gcc, broken, no copy", {"bad.cpp": BAD}, ["--report=gcc", "bad.cpp"], fixed(BAD_GCC), 1, {}),
    ("gcc, broken after a prototype", {"bad.cpp": BAD_AFTER_PROTOTYPE}, ["--report=gcc", "bad.cpp"],
     fixed(b"bad.cpp:3:3: error: expected a statement before '5'\n"
           b"bad.cpp:3:3: note: --extended reads this\n"), 1, {}),
] + [
    (f"gcc error: {name}", {"e.c": source}, ["--report=gcc", *flags, "e.c"], fixed(want), 1, {})
    for name, source, flags, want in GCC_ERRORS
] + [
    ("sarif, error that --extended reads", {"e.c": MODULO}, ["--report=sarif", "e.c"],
     sarif_checker("e.c", [], successful=False, error=("unexpected character '%'", (2, 12)),
                   noted=[("--extended reads this", (2, 12))]), 1, {}),
    ("sarif, error that --extended refuses too", {"e.c": UNENDED_INITIALIZER},
     ["--report=sarif", "e.c"],
     sarif_checker("e.c", [], successful=False, error=("unexpected end of input", (2, 25))), 1, {}),
    ("html, error that --extended reads", {"e.c": MODULO}, ["--report=html", "e.c"],
     html_page(b"Line 2, column 12: unexpected character &#39;%&#39;</a></p>\n"
               b"<p class=note id=error-note>Note: --extended reads this.</p>"), 1, {}),
    ("sarif, broken", {"bad.cpp": BAD}, ["--report=sarif", "bad.cpp", "-o", "out.cpp"], BAD_SARIF,
     1, {"out.cpp": ABSENT}),
    ("sarif, broken, no copy", {"bad.cpp": BAD}, ["--report=sarif", "bad.cpp"], BAD_SARIF, 1, {}),

    # file problems in each format
    ("gcc, missing input", {}, ["--report=gcc", "missing.cpp"], fixed(b""), 1, {},
     b"cullsrc: cannot open input file 'missing.cpp': No such file or directory\n"),
    ("sarif, missing input", {}, ["--report=sarif", "missing.cpp", "-o", "out.cpp"],
     sarif_checker("missing.cpp", [], successful=False,
                   error=("cannot open input file 'missing.cpp': No such file or directory",
                          None)), 1, {"out.cpp": ABSENT},
     b"cullsrc: cannot open input file 'missing.cpp': No such file or directory\n"),
    ("why, missing input", {}, ["--why=main", "missing.cpp"], fixed(b""), 1, {},
     b"cullsrc: cannot open input file 'missing.cpp': No such file or directory\n"),
    # The path holds a control byte and a byte that is not UTF-8: the log stays valid JSON.
    ("sarif, missing input with an odd name", {}, ["--report=sarif", b"m\x01\xff.cpp"],
     sarif_checker("m%01%FF.cpp", [], successful=False,
                   error=("cannot open input file 'm\x01\ufffd.cpp': No such file or directory",
                          None)), 1, {},
     b"cullsrc: cannot open input file 'm\x01\xff.cpp': No such file or directory\n"),
    ("gcc, copy cannot be written", {"order.cpp": ORDER},
     ["--report=gcc", "order.cpp", "-o", "/dev/full"], fixed(ORDER_GCC), 1, {}, FULL),

    # --fill
    ("fill fe", {"order.cpp": ORDER}, ["--fill=fe", "order.cpp", "out.cpp"], fixed(ORDER_TEXT), 0,
     {"out.cpp": order_copy(FE)}),
    ("fill space", {"order.cpp": ORDER}, ["--fill=space", "order.cpp", "out.cpp"],
     fixed(ORDER_TEXT), 0, {"out.cpp": order_copy(b" ")}),
    ("fill space keeps line ends", {"m.cpp": MULTILINE}, ["--fill=space", "m.cpp", "out.cpp"],
     last_line(b"unused function: dead from (0,0) to (4,0)\n"), 0,
     {"out.cpp": MULTILINE_SPACE_COPY}),
    ("fill space with gcc", {"order.cpp": ORDER},
     ["--report=gcc", "--fill=space", "order.cpp", "-o", "out.cpp"], fixed(ORDER_GCC), 0,
     {"out.cpp": order_cut(b" ")}),
    ("the last fill wins", {"order.cpp": ORDER}, ["--fill=space", "--fill=fe", "order.cpp", "o.cpp"],
     fixed(ORDER_TEXT), 0, {"o.cpp": order_copy(FE)}),

    # --error-exitcode
    ("exit code on findings", {"order.cpp": ORDER}, ["--error-exitcode=3", "order.cpp", "out.cpp"],
     fixed(ORDER_TEXT), 3, {"out.cpp": order_copy(FE)}),
    ("exit code 255", {"order.cpp": ORDER}, ["--error-exitcode=255", "--report=gcc", "order.cpp"],
     fixed(ORDER_GCC), 255, {}),
    ("exit code with sarif", {"order.cpp": ORDER},
     ["--report=sarif", "--error-exitcode=1", "order.cpp"], ORDER_SARIF, 1, {}),
    ("exit code, nothing unused", {"clean.cpp": CLEAN},
     ["--error-exitcode=3", "clean.cpp", "out.cpp"], last_line(b"}\n"), 0,
     {"out.cpp": CLEAN + b"\n"}),
    ("exit code, only warnings", {"w.cpp": b"int main() { helper(); }\n"},
     ["--error-exitcode=3", "--report=gcc", "--warnings", "w.cpp"],
     fixed(b"w.cpp:1:14: note: 'helper' is not declared in this file (1 use)\n"), 0, {}),
    ("exit code, broken input", {"bad.cpp": BAD}, ["--error-exitcode=3", "bad.cpp", "out.cpp"],
     fixed(BAD_TEXT), 1, {"out.cpp": b""}),
    ("exit code, copy cannot be written", {"order.cpp": ORDER},
     ["--error-exitcode=3", "order.cpp", "/dev/full"],
     last_line(b"cullsrc: cannot write output file '/dev/full': No space left on device\n"), 1,
     {}),

    # --report=html: one page on standard output (the browser tests look inside it)
    ("html without a copy", {"order.cpp": ORDER}, ["--report=html", "order.cpp"],
     html_page(b"unused function &#39;g&#39;"), 0, {}),
    ("html with a copy", {"order.cpp": ORDER}, ["--report=html", "order.cpp", "-o", "out.cpp"],
     html_page(b"unused variable &#39;z&#39;"), 0, {"out.cpp": order_cut(FE)}),
    ("html, broken", {"bad.cpp": BAD}, ["--report=html", "bad.cpp", "-o", "out.cpp"],
     html_page(b"<mark class=err id=error"), 1, {"out.cpp": ABSENT}),
    ("html, missing input", {}, ["--report=html", "missing.cpp"],
     html_page(b"cannot open input file &#39;missing.cpp&#39;"), 1, {},
     b"cullsrc: cannot open input file 'missing.cpp': No such file or directory\n"),
    ("html, copy cannot be written: the page stays whole", {"order.cpp": ORDER},
     ["--report=html", "order.cpp", "-o", "/dev/full"], last_line(b"</html>\n"), 1, {}, FULL),

    # --why=NAME: one line, status 0, the copy only when asked for
    ("why without a copy", {"order.cpp": ORDER}, ["--why=g", "order.cpp"],
     fixed(b"g: unused (never named)\n"), 0, {}),
    ("why with a copy", {"order.cpp": ORDER}, ["--why=main", "order.cpp", "-o", "out.cpp"],
     fixed(b"main\n"), 0, {"out.cpp": order_cut(FE)}),
    ("why, option last", {"order.cpp": ORDER}, ["order.cpp", "--why=z"],
     fixed(b"z: unused (unreachable from main)\n"), 0, {}),
    ("why, broken", {"bad.cpp": BAD}, ["--why=main", "bad.cpp"], fixed(BAD_TEXT), 1, {}),
    ("why with a report", {"order.cpp": ORDER}, ["--report=gcc", "--why=g", "order.cpp"],
     fixed(b""), 1, {}, b"cullsrc: --why cannot be combined with --report\n" + PROGRAM_USAGE),
    ("why with the text report by name", {"order.cpp": ORDER},
     ["--why=g", "--report=text", "order.cpp", "out.cpp"], fixed(b""), 1, {"out.cpp": ABSENT},
     b"cullsrc: --why cannot be combined with --report\n" + PROGRAM_USAGE),
] + [
    (f"why: {name}", {"w.c": WHY_SOURCE}, [f"--why={asked}", "w.c"], fixed(want), 0, {})
    for name, asked, want in WHY_ANSWERS
] + [
    (f"why, extended: {name}", {"k.c": WHY_KEPT_SOURCE}, ["--extended", f"--why={asked}", "k.c"],
     fixed(want), 0, {})
    for name, asked, want in WHY_KEPT_ANSWERS
] + [
    ("why needs a name", {"order.cpp": ORDER}, ["--why=", "order.cpp"],
     fixed(b""), 1, {}, b"cullsrc: invalid value '' for '--why'\n" + PROGRAM_USAGE),
]


def run_row(exe, version, row):
    name, layout, args, want_stdout, want_status, after = row[:6]
    want_stderr = row[6] if len(row) > 6 else b""
    with harness.laid_out(layout, prefix="cullsrc-options-") as tmp:
        proc = harness.run_tool(exe, args, tmp)
        problems = harness.outcome_problems(proc, want_status, tmp, layout, after,
                                             want_stderr)
    if want_stdout == "version":
        want_stdout = fixed(b"cullsrc " + version.encode() + b"\n")
    return want_stdout(proc.stdout, version) + problems


def closed_pipe_problems(exe):
    """The reader of standard output goes away after one line: the tool must
    still write the whole copy, and exit 1."""
    count = 20000  # the dump alone is several megabytes: far more than a pipe holds
    lines = [b"int f%d() { return %d; }" % (k, k) for k in range(count)]
    source = b"\n".join(lines) + b"\nint main() { return 0; }\n"
    # Each dead function runs from the start of its line to the start of the next.
    expected = b"".join(FE * len(line) + b"\n" for line in lines)
    expected += b"int main() { return 0; }\n\n"
    problems = []
    with harness.laid_out({"big.cpp": source}, prefix="cullsrc-pipe-") as tmp:
        proc = subprocess.Popen([exe, "big.cpp", "out.cpp"], cwd=tmp, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = proc.stdout.readline()
        proc.stdout.close()
        err = proc.stderr.read()
        status = proc.wait(timeout=120)
        if first != b"CONTEXT  EXECUTED {\n":
            problems.append(f"first line: {first!r}")
        if status != 1:
            problems.append(f"exit status: expected 1, got {status}")
        if err:
            problems.append(f"standard error should stay empty, got {err[:300]!r}")
        with open(os.path.join(tmp, "out.cpp"), "rb") as f:
            copy = f.read()
        if copy != expected:
            problems.append(f"the copy differs: {len(copy)} bytes, expected {len(expected)}")
    return problems


def main():
    if len(sys.argv) != 3:
        print("usage: test_options.py <cullsrc> <version>", file=sys.stderr)
        return 2
    exe, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    checks = [(row[0], lambda row=row: run_row(exe, version, row)) for row in CASES]
    checks.append(("standard output closed after one line", lambda: closed_pipe_problems(exe)))
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
