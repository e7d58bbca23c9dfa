#!/usr/bin/env python3
"""What --extended keeps and cuts in C++: one small program per construct group.

Usage: test_extended_cpp_cuts.py <cullsrc executable>

Each row of CASES runs `cullsrc --extended --fill=space` on one C++ program and
checks the "unused ..." lines of the report and the copy, where `@` in the
expected copy stands for a cut byte. The original and the copy must both pass
`-fsyntax-only` of a C++ compiler (the first of `c++`, `g++` and `clang++` on
PATH); a runnable row is also built and run, original and copy, and both must
print the same and exit the same. Without a C++ compiler the test fails.
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (group, name, runnable, source, expected report lines, expected copy with '@' for cut bytes)
CASES = [
    (
        # A using directive declares nothing: no variable `std` to cut.
        "namespaces", "using_directive_and_namespaces", True,
        "#include <cstdio>\n"
        "using namespace std;\n"
        "namespace util { int twice(int v) { return v + v; } int dead(int v) { return v; } }\n"
        "namespace a::b { inline int three() { return 3; } }\n"
        "namespace { int hidden = 4; }\n"
        "namespace ab = a::b;\n"
        "int main() { printf(\"%d\\n\", util::twice(ab::three()) + hidden); return 0; }\n",
        ["unused function: dead from (2,52) to (2,81)"],
        "#include <cstdio>\n"
        "using namespace std;\n"
        "namespace util { int twice(int v) { return v + v; } " + "@" * 29 + " }\n"
        "namespace a::b { inline int three() { return 3; } }\n"
        "namespace { int hidden = 4; }\n"
        "namespace ab = a::b;\n"
        "int main() { printf(\"%d\\n\", util::twice(ab::three()) + hidden); return 0; }\n",
    ),
    (
        # A function template goes with its header; template arguments are uses.
        "templates", "function_and_class_templates", True,
        "#include <cstdio>\n"
        "const int LIMIT = 8;\n"
        "template <typename T, int N = LIMIT> struct Box { T items[N]; int size() const { return N; } };\n"
        "template <class T>\n"
        "T biggest(T a, T b) { return a > b ? a : b; }\n"
        "template <class T>\n"
        "T smallest(T a, T b) { return a < b ? a : b; }\n"
        "template <> int biggest<int>(int a, int b) { return a > b ? a : b; }\n"
        "using Small = Box<char, 2>;\n"
        "int main() { Box<int> b; Small s; printf(\"%d %d\\n\", b.size() + s.size(), biggest(2, 3)); return 0; }\n",
        ["unused function: smallest from (5,0) to (6,46)"],
        "#include <cstdio>\n"
        "const int LIMIT = 8;\n"
        "template <typename T, int N = LIMIT> struct Box { T items[N]; int size() const { return N; } };\n"
        "template <class T>\n"
        "T biggest(T a, T b) { return a > b ? a : b; }\n"
        + "@" * 18 + "\n"
        + "@" * 46 + "\n"
        "template <> int biggest<int>(int a, int b) { return a > b ? a : b; }\n"
        "using Small = Box<char, 2>;\n"
        "int main() { Box<int> b; Small s; printf(\"%d %d\\n\", b.size() + s.size(), biggest(2, 3)); return 0; }\n",
    ),
    (
        # Names in a class body are uses; members defined out of line and operators stay;
        # a constant used only in a member stays.
        "classes", "class_members_and_operators", True,
        "#include <cstdio>\n"
        "const int WIDTH = 3;\n"
        "int helper(int v) { return v * 2; }\n"
        "int unused_free(int v) { return v; }\n"
        "class Shape {\n"
        "public:\n"
        "    explicit Shape(int s) : side_(s), area_{helper(s)} {}\n"
        "    virtual ~Shape() = default;\n"
        "    virtual int area() const { return area_ * WIDTH; }\n"
        "    int perimeter() const noexcept;\n"
        "    bool operator==(const Shape& o) const;\n"
        "private:\n"
        "    int side_;\n"
        "    int area_;\n"
        "};\n"
        "int Shape::perimeter() const noexcept { return 4 * side_; }\n"
        "bool Shape::operator==(const Shape& o) const { return side_ == o.side_; }\n"
        "struct Square final : public Shape { Square() : Shape(2) {} int area() const override { return 4; } };\n"
        "int main() { Square q; printf(\"%d %d\\n\", q.area(), q.perimeter()); return 0; }\n",
        ["unused function: unused_free from (3,0) to (3,36)"],
        "#include <cstdio>\n"
        "const int WIDTH = 3;\n"
        "int helper(int v) { return v * 2; }\n"
        + "@" * 36 + "\n"
        "class Shape {\n"
        "public:\n"
        "    explicit Shape(int s) : side_(s), area_{helper(s)} {}\n"
        "    virtual ~Shape() = default;\n"
        "    virtual int area() const { return area_ * WIDTH; }\n"
        "    int perimeter() const noexcept;\n"
        "    bool operator==(const Shape& o) const;\n"
        "private:\n"
        "    int side_;\n"
        "    int area_;\n"
        "};\n"
        "int Shape::perimeter() const noexcept { return 4 * side_; }\n"
        "bool Shape::operator==(const Shape& o) const { return side_ == o.side_; }\n"
        "struct Square final : public Shape { Square() : Shape(2) {} int area() const override { return 4; } };\n"
        "int main() { Square q; printf(\"%d %d\\n\", q.area(), q.perimeter()); return 0; }\n",
    ),
    (
        # A local of a class type may construct: reported, kept; a plain int is cut.
        # delete and throw are statements, not declarations of their operand.
        "statements", "new_delete_throw_and_locals", True,
        "#include <cstdio>\n"
        "#include <string>\n"
        "struct Node { int v; };\n"
        "int main() {\n"
        "    std::string label = \"x\";\n"
        "    std::string spare;\n"
        "    int unused = 5;\n"
        "    Node* t = new Node{7};\n"
        "    int v = t->v;\n"
        "    delete t;\n"
        "    try { if (v < 0) throw v; } catch (int e) { return e; }\n"
        "    printf(\"%d %s\\n\", v, label.c_str());\n"
        "    return 0;\n"
        "}\n",
        ["unused variable: unused from (6,4) to (6,19)"],
        "#include <cstdio>\n"
        "#include <string>\n"
        "struct Node { int v; };\n"
        "int main() {\n"
        "    std::string label = \"x\";\n"
        "    std::string spare;\n"
        "    " + "@" * 15 + "\n"
        "    Node* t = new Node{7};\n"
        "    int v = t->v;\n"
        "    delete t;\n"
        "    try { if (v < 0) throw v; } catch (int e) { return e; }\n"
        "    printf(\"%d %s\\n\", v, label.c_str());\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # Lambda bodies are code of the enclosing function; range-for, if with an
        # init-statement, if constexpr, auto and trailing return types.
        "lambdas_and_modern", "lambdas_range_for_if_init", True,
        "#include <cstdio>\n"
        "#include <vector>\n"
        "#include <algorithm>\n"
        "int scale = 3;\n"
        "int offset = 1;\n"
        "bool by_size(int a, int b) { return a < b; }\n"
        "auto plus_one(int v) -> int { return v + offset; }\n"
        "[[nodiscard]] constexpr int square(int v) { return v * v; }\n"
        "int main() {\n"
        "    std::vector<int> values{3, 1, 2};\n"
        "    std::sort(values.begin(), values.end(), by_size);\n"
        "    auto times = [&](int v) { return v * scale; };\n"
        "    int total = 0;\n"
        "    for (auto& v : values) total += times(v);\n"
        "    if (int t = plus_one(total); t > 0) total = t;\n"
        "    if constexpr (sizeof(int) == 4) total += 0;\n"
        "    printf(\"%d\\n\", total);\n"
        "    return 0;\n"
        "}\n",
        ["unused function: square from (7,0) to (7,59)"],
        "#include <cstdio>\n"
        "#include <vector>\n"
        "#include <algorithm>\n"
        "int scale = 3;\n"
        "int offset = 1;\n"
        "bool by_size(int a, int b) { return a < b; }\n"
        "auto plus_one(int v) -> int { return v + offset; }\n"
        + "@" * 59 + "\n"
        "int main() {\n"
        "    std::vector<int> values{3, 1, 2};\n"
        "    std::sort(values.begin(), values.end(), by_size);\n"
        "    auto times = [&](int v) { return v * scale; };\n"
        "    int total = 0;\n"
        "    for (auto& v : values) total += times(v);\n"
        "    if (int t = plus_one(total); t > 0) total = t;\n"
        "    if constexpr (sizeof(int) == 4) total += 0;\n"
        "    printf(\"%d\\n\", total);\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # Globals of a class type may construct: reported, kept. enum class reads.
        "globals", "class_typed_globals_and_enum_class", True,
        "#include <cstdio>\n"
        "#include <vector>\n"
        "#include <string>\n"
        "const int MAXN = 10;\n"
        "int dead_count = 0;\n"
        "std::vector<int> graph[MAXN];\n"
        "std::string banner = \"hi\";\n"
        "enum class Color : int { red, green };\n"
        "int main() { Color c = Color::green; graph[0].push_back(1); printf(\"%d\\n\", (int)c + (int)graph[0].size()); return 0; }\n",
        ["unused variable: dead_count from (4,0) to (4,19)",
         "unused variable: banner from (6,12) to (6,25)"],
        "#include <cstdio>\n"
        "#include <vector>\n"
        "#include <string>\n"
        "const int MAXN = 10;\n"
        + "@" * 19 + "\n"
        "std::vector<int> graph[MAXN];\n"
        "std::string banner = \"hi\";\n"
        "enum class Color : int { red, green };\n"
        "int main() { Color c = Color::green; graph[0].push_back(1); printf(\"%d\\n\", (int)c + (int)graph[0].size()); return 0; }\n",
    ),
]

COMPILERS = ("c++", "g++", "clang++")


def find_compiler():
    for name in COMPILERS:
        path = shutil.which(name)
        if path:
            return path
    return None


def compile_source(compiler, source, directory, name, syntax_only):
    """(None, binary path) when the source compiles, else (the compiler's message, None)."""
    path = os.path.join(directory, name + ".cpp")
    with open(path, "wb") as f:
        f.write(source)
    binary = os.path.join(directory, name + ".bin")
    command = [compiler, "-std=c++20", path]
    command += ["-fsyntax-only"] if syntax_only else ["-o", binary]
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        return result.stderr.decode(errors="replace"), None
    return None, binary


def run_case(exe, compiler, case, tmp):
    group, name, runnable, source, report, copy = case
    label = f"{group}/{name}"
    failures = []
    input_path = os.path.join(tmp, name + ".cpp")
    output_path = os.path.join(tmp, name + ".out.cpp")
    with open(input_path, "wb") as f:
        f.write(source.encode())
    result = subprocess.run([exe, "--extended", "--fill=space", input_path, output_path],
                            capture_output=True)
    if result.returncode != 0:
        return [f"{label}: status {result.returncode}: {result.stdout.decode(errors='replace')}"]
    lines = [l for l in result.stdout.decode().splitlines() if l.startswith("unused ")]
    if lines != report:
        failures.append(f"{label}: report\n  expected {report}\n  actual   {lines}")
    with open(output_path, "rb") as f:
        output = f.read()
    expected = copy.encode().replace(b"@", b" ") + b"\n"  # the copy ends every line, the last too
    if output != expected:
        failures.append(f"{label}: copy\n  expected {expected!r}\n  actual   {output!r}")
    runs = []
    for kind, text in (("original", source.encode()), ("copy", output)):
        error, binary = compile_source(compiler, text, tmp, f"{name}.{kind}", not runnable)
        if error is not None:
            failures.append(f"{label}: the {kind} does not compile:\n{error}")
        elif runnable:
            ran = subprocess.run([binary], capture_output=True, timeout=30)
            runs.append((ran.returncode, ran.stdout))
    if len(runs) == 2 and runs[0] != runs[1]:
        failures.append(f"{label}: the copy behaves differently\n  original {runs[0]}\n"
                        f"  copy     {runs[1]}")
    return failures


def main():
    if len(sys.argv) != 2:
        print("usage: test_extended_cpp_cuts.py <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    compiler = find_compiler()
    if compiler is None:
        print(f"FAIL no C++ compiler on PATH (looked for {', '.join(COMPILERS)}): the copies "
              "cannot be checked; install one with scripts/deps.sh test")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="cullsrc-cpp-cuts-") as tmp:
        for case in CASES:
            failures += run_case(exe, compiler, case, tmp)
    for failure in failures:
        print("FAIL " + failure)
    failed = {f.split(":")[0] for f in failures}
    print(f"{len(CASES) - len(failed)}/{len(CASES)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
