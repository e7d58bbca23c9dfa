"""What a use reaches: a block's extern declaration, a definition the build may skip, and the
names of a macro's body, which count only where the macro is used."""
from built.row import Row


def unused(path, line, name, kind="function", column=1):
    return f"{path}:{line}:{column}: warning: unused {kind} '{name}' [unused-{kind}]"


ROWS = [
    # A block's extern declaration is a use of the file scope's variable, or another file's.
    Row("block_extern_scalar",
        {"main.c": '#include <stdio.h>\nunsigned long counter = 1;\nlong spare = 2;\n'
                   'int main(void) {\n    extern unsigned long counter;\n'
                   '    printf("%lu\\n", counter);\n    return 0;\n}\n'},
        [unused("main.c", 3, "spare", "variable")]),
    Row("block_extern_array",
        {"main.c": '#include <stdio.h>\nint table[3] = {1, 2, 3};\n'
                   'int main(void) {\n    extern int table[];\n'
                   '    printf("%d\\n", table[1]);\n    return 0;\n}\n'},
        []),
    Row("block_extern_nested_block",
        {"main.c": '#include <stdio.h>\nstatic long deep = 5;\n'
                   'int main(int argc, char **argv) {\n    (void)argv;\n'
                   '    if (argc > 0) {\n        {\n            extern long deep;\n'
                   '            printf("%ld\\n", deep);\n        }\n    }\n    return 0;\n}\n'},
        []),
    Row("block_extern_other_file",
        {"main.c": '#include <stdio.h>\nint main(void) {\n    extern int shared;\n'
                   '    extern int shared_list[];\n'
                   '    printf("%d %d\\n", shared, shared_list[1]);\n    return 0;\n}\n',
         "lib.c": 'int shared = 7;\nint shared_list[2] = {8, 9};\nint other = 8;\n'},
        [unused("lib.c", 3, "other", "variable")]),
    Row("block_extern_shadows_local",
        {"main.c": '#include <stdio.h>\nint x = 1;\n'
                   'int main(void) {\n    int x = 2;\n    {\n        extern int x;\n'
                   '        printf("%d\\n", x);\n    }\n    return 0;\n}\n'},
        [unused("main.c", 4, "x", "variable", 5)]),

    # A definition in a branch the build may skip leaves the call to another file's.
    Row("skipped_branch_ifdef",
        {"main.c": '#include <stdio.h>\nint write_all(int f);\n#ifdef SOLO\n'
                   'static int write_all(int f) { return f + 100; }\n#endif\n'
                   'int main(void) { printf("%d\\n", write_all(1)); return 0; }\n',
         "lib.c": 'int write_all(int f) { return f + 1; }\n'
                  'static int helper(void) { return 0; }\n'},
        [unused("lib.c", 2, "helper")]),
    Row("skipped_branch_if_defined",
        {"main.c": '#include <stdio.h>\nextern int mode;\nint write_all(int f);\n'
                   '#if defined(_WIN32)\nstatic int mode = 3;\n'
                   'static int write_all(int f) { return f + 100; }\n#else\n'
                   'static int unused_here(void) { return 4; }\n#endif\n'
                   'int main(void) { printf("%d %d\\n", write_all(1), mode); return 0; }\n',
         "lib.c": 'int write_all(int f) { return f + 1; }\nint mode = 2;\n'},
        [unused("main.c", 8, "unused_here")]),

    # A macro's names are used only where code that stays names the macro.
    Row("macro_used_only_by_dead_code",
        {"main.c": '#include <stdio.h>\n#include <stdlib.h>\n'
                   'static void check_fail(int line) { printf("fail %d\\n", line); exit(1); }\n'
                   '#define CHECK(x) do { if (!(x)) check_fail(__LINE__); } while (0)\n'
                   'static int never(int v) { CHECK(v > 0); return v; }\n'
                   'int main(void) { printf("ok\\n"); return 0; }\n'},
        [unused("main.c", 3, "check_fail"), unused("main.c", 5, "never")]),
    Row("macro_used_by_live_code",
        {"main.c": '#include <stdio.h>\n#include <stdlib.h>\n'
                   'static void check_fail(int line) { printf("fail %d\\n", line); exit(1); }\n'
                   'static int spare(void) { return 3; }\n'
                   '#define CHECK(x) do { if (!(x)) check_fail(__LINE__); } while (0)\n'
                   '#define SPARE() spare()\n'
                   'int main(int argc, char **argv) {\n    (void)argv;\n    CHECK(argc > 0);\n'
                   '    printf("ok\\n");\n    return 0;\n}\n'},
        [unused("main.c", 4, "spare")]),
    Row("macro_invoking_a_macro",
        {"main.c": '#include <stdio.h>\n'
                   'static int inner_live(int v) { return v + 1; }\n'
                   'static int inner_dead(int v) { return v - 1; }\n'
                   '#define INNER(v) inner_live(v)\n#define OUTER(v) INNER(v)\n'
                   '#define DEAD_INNER(v) inner_dead(v)\n#define DEAD_OUTER(v) DEAD_INNER(v)\n'
                   'int main(void) { printf("%d\\n", OUTER(1)); return 0; }\n'},
        [unused("main.c", 3, "inner_dead")]),
    Row("macro_in_a_header_used_by_a_dead_test",
        {"check.h": '#ifndef CHECK_H\n#define CHECK_H\n'
                    'void check_equal(long a, long b, int line);\n'
                    'void check_true(int v, int line);\n'
                    '#define CHECK_EQUAL(a, b) check_equal((a), (b), __LINE__)\n'
                    '#define CHECK_TRUE(v) check_true((v), __LINE__)\n#endif\n',
         "check.c": '#include <stdio.h>\n#include "check.h"\n'
                    'void check_equal(long a, long b, int line) {\n'
                    '    if (a != b) printf("%d: %ld != %ld\\n", line, a, b);\n}\n'
                    'void check_true(int v, int line) { if (!v) printf("%d: false\\n", line); }\n',
         "test.c": '#include <stdio.h>\n#include "check.h"\n'
                   'static void test_sum(void) { CHECK_EQUAL(1 + 1, 2); }\n'
                   'static void test_flag(void) { CHECK_TRUE(1); }\n'
                   'int main(void) { test_sum(); printf("done\\n"); return 0; }\n'},
        [unused("check.c", 6, "check_true"), unused("test.c", 4, "test_flag")]),
    Row("macro_in_a_header_names_a_local",
        {"set.h": '#define SET_RESULT(v) (result = (v))\n',
         "main.c": '#include <stdio.h>\n#include "set.h"\n'
                   'int main(void) {\n    int result = 0;\n    SET_RESULT(4);\n'
                   '    printf("done\\n");\n    return 0;\n}\n'},
        []),
    Row("macro_in_a_specifier_names_a_cleanup",
        {"main.c": '#include <stdio.h>\n#include <stdlib.h>\n'
                   'static void free_text(char **p) { free(*p); printf("freed\\n"); }\n'
                   '#define AUTO_TEXT __attribute__((cleanup(free_text)))\n'
                   'int main(void) {\n    AUTO_TEXT char *text = malloc(4);\n'
                   '    printf("%d\\n", text != NULL);\n    return 0;\n}\n'},
        []),
    # A paste whose arguments are unknown where it is invoked keeps every name it may build.
    Row("macro_paste_unknown_keeps",
        {"main.c": '#include <stdio.h>\n'
                   'void handler_open(void) { printf("open\\n"); }\n'
                   'void handler_close(void) { printf("close\\n"); }\n'
                   'void other(void) { }\n'
                   '#define HANDLER(n) handler_ ## n\n#define RUN(n) HANDLER(n)()\n'
                   'int main(void) { printf("ok\\n"); return 0; }\n'},
        [unused("main.c", 4, "other")]),
]
