"""Real C that the reading must take as C means it: declarations written through macros, in
branches of conditions the tool cannot decide, with parenthesised names."""
from built.row import Row

ROWS = [
    # A cut takes the whole declaration from its first specifier, on whatever line it stands:
    # a type written by a macro call on the line before (the macro from a header the file
    # cannot expand, or one of the file's own), and attribute macros before the type.
    Row("macro_type_on_the_line_before",
        {"api.h": "#define API_DECL(t) t\n",
         "main.c": '#include <stdio.h>\n#include "api.h"\n'
                   "typedef struct { int x; } parser_t;\n"
                   "API_DECL(void)\nset_input(parser_t *p, int x) { p->x = x; }\n"
                   "API_DECL(int)\nget_input(parser_t *p) { return p->x; }\n"
                   'int main(void) { parser_t p; p.x = 3; printf("%d\\n", get_input(&p)); '
                   "return 0; }\n",
         "lib.c": "#define LOCAL_DECL(t) t\n#define ATTR(a) __attribute__((a))\n"
                  "LOCAL_DECL(static int)\nhelper(int v) { return v; }\n"
                  "ATTR(unused)\nstatic int spare(int v) { return v + 1; }\n"
                  "LOCAL_DECL(int)\nlib_twice(int v) { return 2 * v; }\n"},
        ["lib.c:3:1: warning: unused function 'helper' [unused-function]",
         "lib.c:5:1: warning: unused function 'spare' [unused-function]",
         "lib.c:7:1: warning: unused function 'lib_twice' [unused-function]",
         "main.c:4:1: warning: unused function 'set_input' [unused-function]"]),
]
