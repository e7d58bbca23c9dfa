"""The shape every other module follows: a dead function in one file, a live one in another."""
from built.row import Row

ROWS = [
    Row("two_files_dead_function",
        {"main.c": '#include <stdio.h>\nint twice(int x);\n'
                   'int main(void) { printf("%d\\n", twice(2)); return 0; }\n',
         "lib.c": 'int twice(int x) { return 2 * x; }\nint thrice(int x) { return 3 * x; }\n'},
        ["lib.c:2:1: warning: unused function 'thrice' [unused-function]"]),
]
