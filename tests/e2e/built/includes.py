"""Files included inside a declaration: among a struct's members, an initializer's values, an
enum's constants, a switch's cases, a function's statements. What such a file holds belongs to
the place of the #include: it is never reported nor cut, and its names are uses from there
(pasted by the macro defined there, for an X-macro list)."""
from built.row import Row

FIELDS = {
    "main.c": '#include <stdio.h>\n'
              'struct config {\n'
              '#include "fields.h"\n'
              '};\n'
              'static int scale(int x) { return 2 * x; }\n'
              'int main(void) {\n'
              '    struct config c = {3, 4};\n'
              '    printf("%zu %d\\n", sizeof(struct config), scale(*(int *)&c));\n'
              '    return 0;\n'
              '}\n'
              'static int unused_area(struct config *c) { return c->width * c->height; }\n',
    "fields.h": 'int width;\nint height;\n',
}

VALUES = {
    "main.c": '#include <stdio.h>\n'
              'static const int primes[] = {\n'
              '#include "primes.inc"\n'
              '};\n'
              'static const int squares[] = {\n'
              '#include "squares.inc"\n'
              '};\n'
              'static int sum_squares(void) {\n'
              '    static const int more[] = {\n'
              '#include "squares.inc"\n'
              '    };\n'
              '    int s = 0;\n'
              '    for (unsigned i = 0; i < sizeof more / sizeof more[0]; ++i) s += more[i];\n'
              '    return s;\n'
              '}\n'
              'static int counter;\n'
              'static int tick(void) { return ++counter; }\n'
              'static const char *unused_help =\n'
              '#include "help.inc"\n'
              '    ;\n'
              'int main(void) {\n'
              '    int ticks[] = {\n'
              '#include "ticks.inc"\n'
              '    };\n'
              '    int last =\n'
              '#include "tick.inc"\n'
              '        ;\n'
              '    printf("%zu %d %d\\n", sizeof primes / sizeof primes[0], primes[4], counter);\n'
              '    return 0;\n'
              '}\n',
    "primes.inc": '2, 3, 5,\n7, 11\n',
    "squares.inc": '1, 4, 9, 16\n',
    "ticks.inc": 'tick(), tick()\n',
    "tick.inc": 'tick()\n',
    "help.inc": '"usage: primes [count]"\n',
}

# An X-macro list: the same file included in an enum, a table and a switch, each time under
# another COLOR; the painters are named only by the pastes of one of them.
COLORS = {
    "colors.h": '/* no include guard: included once per use */\n'
                'COLOR(RED, 0xff0000, "red")\n'
                'COLOR(GREEN, 0x00ff00, "green")\n'
                'COLOR(BLUE, 0x0000ff, "blue")\n',
    "main.c": '#include <stdio.h>\n'
              'enum color {\n'
              '#define COLOR(name, value, text) COLOR_##name,\n'
              '#include "colors.h"\n'
              '#undef COLOR\n'
              '    COLOR_COUNT\n'
              '};\n'
              'static const unsigned values[] = {\n'
              '#define COLOR(name, value, text) value,\n'
              '#include "colors.h"\n'
              '#undef COLOR\n'
              '};\n'
              'static int paint_RED(void) { return 1; }\n'
              'static int paint_GREEN(void) { return 2; }\n'
              'static int paint_BLUE(void) { return 3; }\n'
              'static int paint_WHITE(void) { return 4; }\n'
              'static int (*const painters[])(void) = {\n'
              '#define COLOR(name, value, text) paint_##name,\n'
              '#include "colors.h"\n'
              '#undef COLOR\n'
              '};\n'
              'static const char *name_of(enum color c) {\n'
              '    switch (c) {\n'
              '#define COLOR(name, value, text) case COLOR_##name: return text;\n'
              '#include "colors.h"\n'
              '#undef COLOR\n'
              '    default: return "?";\n'
              '    }\n'
              '}\n'
              'int main(void) {\n'
              '    for (int c = 0; c < COLOR_COUNT; ++c)\n'
              '        printf("%s %06x %d\\n", name_of((enum color)c), values[c], painters[c]());\n'
              '    return 0;\n'
              '}\n',
}

# Tables that a function builds under #ifdef and includes, ready made, under #else.
TABLES = {
    "main.c": '#include <stdio.h>\n'
              'static int lookup(int symbol) {\n'
              '#ifdef BUILD_TABLES\n'
              '    static int fixed_lengths[4];\n'
              '    static int fixed_distances[4];\n'
              '    for (int i = 0; i < 4; ++i) {\n'
              '        fixed_lengths[i] = i + 1;\n'
              '        fixed_distances[i] = i + 5;\n'
              '    }\n'
              '#else\n'
              '#include "fixed.h"\n'
              '#endif\n'
              '    return fixed_lengths[symbol] + fixed_distances[symbol];\n'
              '}\n'
              'static int unused_lookup(int symbol) { return symbol; }\n'
              'int main(void) {\n'
              '    printf("%d\\n", lookup(2));\n'
              '    return 0;\n'
              '}\n',
    "fixed.h": '/* made by the BUILD_TABLES build */\n'
               'static const int fixed_lengths[4] = {1, 2, 3, 4};\n'
               'static const int fixed_distances[4] = {5, 6, 7, 8};\n',
}

# One header at file scope in one file, inside a function in another.
BOTH = {
    "limits.h": 'static const int page_width = 80;\n'
                'static const int page_height = 25;\n',
    "layout.c": '#include "limits.h"\n'
                'int width(void) { return page_width; }\n'
                'int unused_height(void) { return page_height; }\n',
    "main.c": '#include <stdio.h>\n'
              'int width(void);\n'
              'int main(void) {\n'
              '#include "limits.h"\n'
              '    printf("%d %d\\n", width(), page_height);\n'
              '    return 0;\n'
              '}\n',
}

# An X-macro list that one file expands at file scope, into functions that call functions
# named only by the pastes there, and another inside a function, into calls of the same kind.
LIMITS = {
    "limits.h": 'LIMIT(width, 80)\n'
                'LIMIT(height, 25)\n',
    "layout.c": 'static int clamp_width(int v) { return v > 100 ? 100 : v; }\n'
                'static int clamp_height(int v) { return v > 20 ? 20 : v; }\n'
                'static int clamp_depth(int v) { return v; }\n'
                '#define LIMIT(name, value) int limit_##name(void) { return clamp_##name(value); }\n'
                '#include "limits.h"\n'
                '#undef LIMIT\n'
                'int area(void) { return limit_width() * limit_height(); }\n'
                'int unused_perimeter(void) { return 2 * (limit_width() + limit_height()); }\n',
    "main.c": '#include <stdio.h>\n'
              'int area(void);\n'
              'static int check_width(void) { return 1; }\n'
              'static int check_height(void) { return 2; }\n'
              'static int check_depth(void) { return 3; }\n'
              'int main(void) {\n'
              '#define LIMIT(name, value) printf("%s %d\\n", #name, value + check_##name());\n'
              '#include "limits.h"\n'
              '#undef LIMIT\n'
              '    printf("%d\\n", area());\n'
              '    return 0;\n'
              '}\n',
}

ROWS = [
    Row("include_struct_members", FIELDS,
        ["main.c:11:1: warning: unused function 'unused_area' [unused-function]"]),
    Row("include_initializer_values", VALUES,
        ["main.c:5:1: warning: unused variable 'squares' [unused-variable]",
         "main.c:8:1: warning: unused function 'sum_squares' [unused-function]",
         "main.c:18:1: warning: unused variable 'unused_help' [unused-variable]",
         "main.c:22:9: warning: unused variable 'ticks'; declaration kept: its initializer or "
         "array size may have an effect [unused-variable]",
         "main.c:25:9: warning: unused variable 'last'; declaration kept: its initializer or "
         "array size may have an effect [unused-variable]"]),
    Row("include_xmacro_enum_table_switch", COLORS,
        ["main.c:16:1: warning: unused function 'paint_WHITE' [unused-function]"]),
    Row("include_xmacro_list_as_input", COLORS,
        ["main.c:16:1: warning: unused function 'paint_WHITE' [unused-function]"],
        inputs=["colors.h", "main.c"]),
    Row("include_xmacro_low_memory", COLORS,
        ["main.c:16:1: warning: unused function 'paint_WHITE' [unused-function]"],
        options=["--low-memory"]),
    Row("include_tables_in_body_else_branch", TABLES,
        ["main.c:15:1: warning: unused function 'unused_lookup' [unused-function]"]),
    Row("include_tables_in_body_header_as_input", TABLES,
        ["main.c:15:1: warning: unused function 'unused_lookup' [unused-function]"],
        inputs=["fixed.h", "main.c"]),
    Row("include_tables_in_body_built", TABLES,
        ["main.c:15:1: warning: unused function 'unused_lookup' [unused-function]"],
        cflags=["-DBUILD_TABLES"]),
    Row("include_header_at_file_scope_and_in_body", BOTH,
        ["layout.c:3:1: warning: unused function 'unused_height' [unused-function]"]),
    Row("include_xmacro_at_file_scope_and_in_body", LIMITS,
        ["layout.c:3:1: warning: unused function 'clamp_depth' [unused-function]",
         "layout.c:8:1: warning: unused function 'unused_perimeter' [unused-function]",
         "main.c:5:1: warning: unused function 'check_depth' [unused-function]"]),
]
