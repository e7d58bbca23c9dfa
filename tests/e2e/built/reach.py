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
]
