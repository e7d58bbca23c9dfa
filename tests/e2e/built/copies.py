"""The copies themselves: each is its input byte for byte but for the cut bytes (line ends of
every kind, a last line without one), and each goes at its input's path as given."""
from built.row import Row

ROWS = [
    # CR LF throughout and no line end after the last line; lone CRs; a mix, and a file that
    # ends in an empty line: the files that lose nothing come back byte for byte.
    Row("line_ends_and_last_line_kept",
        {"main.c": b'#include <stdio.h>\r\nint twice(int x);\r\nint thrice(int x);\r\n'
                   b'int main(void) {\r\n  printf("%d %d\\n", twice(2), thrice(1));\r\n'
                   b'  return 0;\r\n}',
         "lib.c": b'int twice(int x) { return 2 * x; }\rint spare(int x)\r{\r  return x;\r}\r',
         "more.c": b'int thrice(int x)\r\n{\n  return 3 * x;\r}\n\n'},
        ["lib.c:2:1: warning: unused function 'spare' [unused-function]"]),
    # A directory operand's files go under its name, as given: lib/copy.c beside copy.c.
    Row("same_name_in_two_directories",
        {"copy.c": '#include <stdio.h>\nint copy_lines(int n);\n'
                   'int main(void) { printf("%d\\n", copy_lines(3)); return 0; }\n',
         "lib/copy.c": 'int copy_lines(int n) { return n + 1; }\n'
                       'int copy_bytes(int n) { return n; }\n'},
        ["lib/copy.c:2:1: warning: unused function 'copy_bytes' [unused-function]"],
        inputs=["copy.c", "lib"]),
]
