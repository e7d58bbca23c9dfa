#!/usr/bin/env python3
"""--extended on one small program per construct of everyday C.

Usage: test_extended.py <cullsrc executable>

Each case is a program that the subset rejects and everyday C accepts, with the unused
declarations that --extended must report (0-based ranges, read off the source by hand: a
declaration whose declarators are all dead is cut whole, a function up to its closing brace). The
run must end with status 0 and print exactly those report lines, and the copy must equal the
input with every reported range, and nothing else, overwritten with 0xFE.
"""
import os
import subprocess
import sys
import tempfile

CASES = [
    ("percent operators", """\
int unused_rem;
int main(void) { int a = 7, m = 3; a %= m; return a % m; }
""", ["unused variable: unused_rem from (0,0) to (0,15)"]),

    ("statements that begin with an expression", """\
struct P { int x; };
int g(void) { return 1; }
int h(void) { return 2; }
int main(void) {
    int buf[2];
    int *out = buf;
    struct P q;
    struct P *p = &q;
    int i = 0;
    int spare = 5;
    *out++ = 1;
    (*p).x = 2;
    ++i;
    -i;
    g() ? g() : h();
    42;
    return i;
}
""", ["unused variable: spare from (9,4) to (9,18)"]),

    ("multi-word and single-keyword base types", """\
long long ll = 1;
unsigned long long int ulli = 2;
long double ld;
short s;
signed char sc;
unsigned u;
_Bool b;
double _Complex z;
int main(void) { return (int)(ll + ulli + s + sc + u + b); }
""", ["unused variable: ld from (2,0) to (2,15)",
      "unused variable: z from (7,0) to (7,18)"]),

    ("multi-dimensional arrays", """\
#define V 4
int m[3][5] = {{1, 2}, {3}};
int d[V][V];
int sum(int a[][5], int n) { return a[0][0] + n; }
int main(void) { return sum(m, 3); }
""", ["unused variable: d from (2,0) to (2,12)"]),

    ("comma operator", """\
int main(void) {
    int i, j, a, b, unused_c;
    for (i = 0, j = 4; i < j; i++, j--) a = 1, b = 2;
    return a + b;
}
""", ["unused variable: unused_c from (1,18) to (1,28)"]),

    ("qualifiers and storage classes anywhere", """\
static inline int twice(int v) { return 2 * v; }
_Noreturn void die(void);
extern int ext;
volatile int flag;
int main(int argc, char const *argv[]) {
    register int r = argc;
    char *const p = argv[0];
    int *restrict q = &r;
    char const *unused_name = "x";
    return twice(*q) + (p != 0) + flag;
}
""", ["unused variable: ext from (2,0) to (2,15)",
      "unused variable: unused_name from (8,4) to (8,34)"]),

    ("function-pointer and abstract declarators", """\
int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int neg(int a) { return -a; }
int (*op)(int, int) = add;
void (*table[4])(void);
int (*select(int k))(int, int) { return k ? add : sub; }
void sort(int[], int);
int main(void) {
    int (*f)(int) = (int (*)(int))neg;
    return select(1)(2, 3) + f(1) + (int)sizeof(int[3]);
}
""", ["unused variable: op from (3,0) to (3,26)",
      "unused variable: table from (4,0) to (4,23)"]),

    ("variadic parameters, goto and labels, case ranges, do-while", """\
int sum(int n, ...) { return n; }
int never(void) { return 0; }
int main(void) {
    int i = 0;
    switch (i) {
    case 1 + 2: i = sum(1, 2); break;
    case 'a' ... 'z': break;
    default: break;
    }
    do { i++; } while (i < 3);
    if (i) goto done;
    i = 5;
done:
    return i;
}
""", ["unused function: never from (1,0) to (1,29)"]),

    ("casts, sizeof, literals, initializers, bit-fields, enums, attributes", """\
struct P { int x, y; };
struct F { unsigned flag : 1; union { int i; float f; }; };
enum Color { RED = 1, GREEN = RED + 2 };
static const char *msg = "ab" "cd";
char nl = '\\n';
int unused_size = sizeof(struct F);
_Static_assert(sizeof(int) >= 2, "int");
int main(void) {
    struct P p = (struct P){ .x = 1, .y = 2 };
    int a[4] = { [2] = 3 };
    __extension__ long long big = 1;
    __attribute__((unused)) int spare = 0;
    return p.x + a[2] + (int)sizeof p + (int)_Alignof(int) + (int)big + msg[0] + nl + GREEN;
}
;
""", ["unused variable: unused_size from (5,0) to (5,35)",
      "unused variable: spare from (11,4) to (11,42)"]),

    ("typedefs and typedef names as types", """\
typedef unsigned long long u64;
typedef int (*binop)(int, int);
typedef int fn_t(int);
typedef struct { int a; } S;
int add(int a, int b) { return a + b; }
int main(void) {
    u64 n = 3;
    binop f = add;
    S s;
    fn_t *g;
    u64 unused_n;
    s.a = 1;
    g = 0;
    return f(s.a, (int)n) + (g != 0);
}
""", ["unused variable: unused_n from (10,4) to (10,17)"]),

    ("union and forward declarations", """\
struct S;
union U { int i; float f; };
union U u;
union U spare_u;
struct S *ptr;
int main(void) { u.i = 1; return u.i + (ptr != 0); }
""", ["unused variable: spare_u from (3,0) to (3,16)"]),

    ("statement-like macros and case labels anywhere", """\
#define ARGBEGIN for (;;)
#define ARGEND
#define FOREACH(x) for (x = 0; x < 3; x++)
#define list_for_each(p, h) for (p = h; p; p = 0)
#define SWITCH_K switch (k)
#define TAILQ_HEAD(name, type) struct name { struct type *first; }
struct entry { int v; };
static TAILQ_HEAD(, entry) head = { 0 };
int work(int v) { return v; }
int idle(void) { return 0; }
int main(void) {
    int x, *p, h = 1, k = 0;
    ARGBEGIN { break; } ARGEND;
    FOREACH(x) work(x);
    list_for_each(p, &h) { k++; }
    SWITCH_K { case 0: k = 1; }
    return k + (head.first != 0);
}
""", ["unused function: idle from (9,0) to (9,28)"]),
]


def blank(source, report_lines):
    """The copy that the report lines describe: each range overwritten with 0xFE."""
    lines = [bytearray(line) for line in source.encode().split(b"\n")]
    for entry in report_lines:
        ranges = entry.split(" from ")[1]
        start, end = ranges.split(" to ")
        (l1, c1), (l2, c2) = (tuple(int(n) for n in p.strip("()").split(",")) for p in (start, end))
        for line in range(l1, l2 + 1):
            first = c1 if line == l1 else 0
            last = c2 if line == l2 else len(lines[line])
            for column in range(first, last):
                lines[line][column] = 0xFE
    return b"".join(bytes(line) + b"\n" for line in lines)


def main():
    exe = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory(prefix="cullsrc-extended-") as tmp:
        for name, source, expected in CASES:
            src = os.path.join(tmp, "in.c")
            out = os.path.join(tmp, "out.c")
            with open(src, "w") as f:
                f.write(source)
            proc = subprocess.run([exe, "--extended", src, out], capture_output=True,
                                  stdin=subprocess.DEVNULL, timeout=60)
            stdout = proc.stdout.decode(errors="replace")
            report = [line for line in stdout.splitlines() if line.startswith("unused ")]
            problems = []
            if proc.returncode != 0:
                problems.append(f"status {proc.returncode}: {stdout.splitlines()[-2:]}")
            elif report != expected:
                problems.append(f"report {report}, expected {expected}")
            else:
                with open(out, "rb") as f:
                    if f.read() != blank(source, expected):
                        problems.append("the copy differs from the input with the ranges cut")
            print(("FAIL " if problems else "ok ") + name)
            for problem in problems:
                print("  " + problem)
            failures += bool(problems)
            # The subset rejects every one of these programs.
            plain = subprocess.run([exe, src, out], capture_output=True, stdin=subprocess.DEVNULL)
            if plain.returncode != 1:
                print(f"  note: the default accepts '{name}' too")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
