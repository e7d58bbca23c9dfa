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
import subprocess
import sys

sys.dont_write_bytecode = True  # the harness is imported from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cut_harness  # noqa: E402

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
        # A file whose only header is its own shows C++ by a qualified name at file scope:
        # the member defined out of line stays.
        "classes", "qualified_member_without_library_header", True,
        "struct Simple { int func(); };\n"
        "int Simple::func() { return 3; }\n"
        "int spare() { return 4; }\n"
        "int main() { Simple s; return s.func() - 3; }\n",
        ["unused function: spare from (2,0) to (2,25)"],
        "struct Simple { int func(); };\n"
        "int Simple::func() { return 3; }\n"
        + "@" * 25 + "\n"
        "int main() { Simple s; return s.func() - 3; }\n",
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
    (
        # Bound names are locals of the statement that binds them: the binding is never cut,
        # its names are uses; a plain dead local still goes.
        "bindings", "structured_bindings", True,
        "#include <cstdio>\n"
        "#include <map>\n"
        "#include <utility>\n"
        "std::pair<int, int> split(int v) { return {v / 10, v % 10}; }\n"
        "int spare(int v) { return v; }\n"
        "int main() {\n"
        "    auto [tens, ones] = split(42);\n"
        "    std::map<int, int> counts{{1, 2}, {3, 4}};\n"
        "    int sum = 0;\n"
        "    int unused = 7;\n"
        "    for (const auto& [key, value] : counts) sum += key * value;\n"
        "    printf(\"%d %d %d\\n\", tens, ones, sum);\n"
        "    return 0;\n"
        "}\n",
        ["unused function: spare from (4,0) to (4,30)", "unused variable: unused from (9,4) to (9,19)"],
        "#include <cstdio>\n"
        "#include <map>\n"
        "#include <utility>\n"
        "std::pair<int, int> split(int v) { return {v / 10, v % 10}; }\n"
        + "@" * 30 + "\n"
        "int main() {\n"
        "    auto [tens, ones] = split(42);\n"
        "    std::map<int, int> counts{{1, 2}, {3, 4}};\n"
        "    int sum = 0;\n"
        "    " + "@" * 15 + "\n"
        "    for (const auto& [key, value] : counts) sum += key * value;\n"
        "    printf(\"%d %d %d\\n\", tens, ones, sum);\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # extern "C" is a language, not a storage class: a dead function goes with it, and
        # each declaration in its braces is read as it would be alone.
        "linkage", "extern_c", True,
        "#include <cstdio>\n"
        "extern \"C\" int twice(int v) { return v + v; }\n"
        "extern \"C\" int dead_c(int v) { return v; }\n"
        "extern \"C\" {\n"
        "static int inner_dead(void) { return 0; }\n"
        "int inner_live(void) { return 5; }\n"
        "}\n"
        "extern \"C\" int puts(const char*);\n"
        "int main() { printf(\"%d\\n\", twice(inner_live())); puts(\"ok\"); return 0; }\n",
        ["unused function: dead_c from (2,0) to (2,42)", "unused function: inner_dead from (4,0) to (4,41)"],
        "#include <cstdio>\n"
        "extern \"C\" int twice(int v) { return v + v; }\n"
        + "@" * 42 + "\n"
        "extern \"C\" {\n"
        + "@" * 41 + "\n"
        "int inner_live(void) { return 5; }\n"
        "}\n"
        "extern \"C\" int puts(const char*);\n"
        "int main() { printf(\"%d\\n\", twice(inner_live())); puts(\"ok\"); return 0; }\n",
    ),
    (
        # A raw string holds quotes, line ends, comment openers and names that are not uses;
        # prefixed literals and digit separators (binary and hex too) are one token each.
        "literals", "raw_prefixed_and_separated", True,
        "#include <cstdio>\n"
        "#include <cstring>\n"
        "int dead_one() { return 1; }\n"
        "const char* text = R\"x(a \"quoted\" ) text\n"
        "dead_one(); // and /* not a comment\n"
        ")x\";\n"
        "long million = 1'000'000;\n"
        "int mask = 0b1010'1010;\n"
        "int unused_hex = 0xFF'FF;\n"
        "const char8_t* u8text = u8R\"(u8 \"raw\")\";\n"
        "int main() {\n"
        "    const wchar_t* wide = LR\"(wide \")\";\n"
        "    char16_t c16 = u'a';\n"
        "    char32_t c32 = U'b';\n"
        "    const char8_t* plain = u8\"x\";\n"
        "    printf(\"%zu %ld %d %d %d %d\\n\", strlen(text), million, mask, (int)(c16 + c32), (int)wide[0], plain[0] + u8text[0]);\n"
        "    return 0;\n"
        "}\n",
        ["unused variable: unused_hex from (8,0) to (8,25)", "unused function: dead_one from (2,0) to (2,28)"],
        "#include <cstdio>\n"
        "#include <cstring>\n"
        + "@" * 28 + "\n"
        "const char* text = R\"x(a \"quoted\" ) text\n"
        "dead_one(); // and /* not a comment\n"
        ")x\";\n"
        "long million = 1'000'000;\n"
        "int mask = 0b1010'1010;\n"
        + "@" * 25 + "\n"
        "const char8_t* u8text = u8R\"(u8 \"raw\")\";\n"
        "int main() {\n"
        "    const wchar_t* wide = LR\"(wide \")\";\n"
        "    char16_t c16 = u'a';\n"
        "    char32_t c32 = U'b';\n"
        "    const char8_t* plain = u8\"x\";\n"
        "    printf(\"%zu %ld %d %d %d %d\\n\", strlen(text), million, mask, (int)(c16 + c32), (int)wide[0], plain[0] + u8text[0]);\n"
        "    return 0;\n"
        "}\n",
    ),
    (
        # A conversion operator and a destructor defined out of line have no type of their
        # own: read as members, they stay.
        "conversions", "conversion_operators_and_destructors", True,
        "#include <cstdio>\n"
        "struct Meter {\n"
        "    explicit Meter(int v) : value(v) {}\n"
        "    ~Meter();\n"
        "    explicit operator bool() const { return value != 0; }\n"
        "    operator int() const;\n"
        "    int value;\n"
        "};\n"
        "Meter::~Meter() { printf(\"bye\\n\"); }\n"
        "Meter::operator int() const { return value * 2; }\n"
        "int unused_free(int v) { return v; }\n"
        "int main() { Meter m(3); if (m) printf(\"%d\\n\", static_cast<int>(m)); return 0; }\n",
        ["unused function: unused_free from (10,0) to (10,36)"],
        "#include <cstdio>\n"
        "struct Meter {\n"
        "    explicit Meter(int v) : value(v) {}\n"
        "    ~Meter();\n"
        "    explicit operator bool() const { return value != 0; }\n"
        "    operator int() const;\n"
        "    int value;\n"
        "};\n"
        "Meter::~Meter() { printf(\"bye\\n\"); }\n"
        "Meter::operator int() const { return value * 2; }\n"
        + "@" * 36 + "\n"
        "int main() { Meter m(3); if (m) printf(\"%d\\n\", static_cast<int>(m)); return 0; }\n",
    ),
]

COMPILERS = ("c++", "g++", "clang++")


def run_case(exe, compiler, case, tmp):
    group, name, runnable, source, report, copy = case
    label = f"{group}/{name}"
    failures, output = cut_harness.run_and_compare(exe, ["--extended", "--fill=space"], tmp, name,
                                                   ".cpp", source, report, copy, b" ", label)
    if output is None:
        return failures
    runs = []
    for kind, text in (("original", source.encode()), ("copy", output)):
        binary = os.path.join(tmp, f"{name}.{kind}.bin")
        command = [compiler, "-std=c++20"]
        command += ["-o", binary] if runnable else ["-fsyntax-only"]
        error = cut_harness.compile_source(command, text, tmp, f"{name}.{kind}.cpp")
        if error is not None:
            failures.append(f"{label}: the {kind} does not compile:\n{error}")
        elif runnable:
            ran = subprocess.run([binary], capture_output=True, timeout=30)
            runs.append((ran.returncode, ran.stdout))
    if len(runs) == 2 and runs[0] != runs[1]:
        failures.append(f"{label}: the copy behaves differently\n  original {runs[0]}\n"
                        f"  copy     {runs[1]}")
    return failures


if __name__ == "__main__":
    sys.exit(cut_harness.run_table("test_extended_cpp_cuts.py", COMPILERS, CASES, run_case))
