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
    # Several macro words or calls before a declaration, in a branch the tool cannot decide
    # too, and attribute macros after the declarator: the declaration is read whole, and its
    # names are what it declares (the wrappers that only the deprecated prototypes name are
    # dead; no variable is named after an attribute macro).
    Row("macro_words_around_declarations",
        {"main.c": '#include <stdio.h>\n'
                   '#define API __attribute__((visibility("default")))\n#define EMPTY\n'
                   "#define DEPR(m) __attribute__((deprecated(m)))\n"
                   "#define UNUSED __attribute__((unused))\n"
                   "#define ALIGNED(n) __attribute__((aligned(n)))\n"
                   "#ifndef NO_DEPRECATED\n"
                   'DEPR("use live") API int old(int x);\n'
                   'DEPR("use live") EMPTY int older(int x) DEPR("use live");\n'
                   "#endif\n"
                   "API int live(int x);\n"
                   "static int counter UNUSED = 2;\nstatic int spare UNUSED = 3;\n"
                   "int table[4] ALIGNED(16) = {1, 2, 3, 4};\n"
                   "int old(int x) { return live(x); }\nint older(int x) { return old(x); }\n"
                   "int live(int x) { return x + 1; }\n"
                   'int main(void) { printf("%d %d\\n", live(counter), table[1]); return 0; }\n'},
        ["main.c:13:1: warning: unused variable 'spare' [unused-variable]",
         "main.c:15:1: warning: unused function 'old' [unused-function]",
         "main.c:16:1: warning: unused function 'older' [unused-function]"]),
    # A function defined through a macro is named by the expansion, pastes resolved with the
    # invocation's arguments (TEST_SETUP(io) defines TEST_io_SETUP, which main reaches through
    # a runner macro); one whose macro the file cannot expand (from a header read apart)
    # stays.
    Row("function_defined_through_a_macro",
        {"fixture.h": "#define CASE(n) void case_##n(void)\n#define RUN_CASE(n) case_##n()\n",
         "main.c": '#include <stdio.h>\n#include "fixture.h"\n'
                   "#define TEST_SETUP(g) void TEST_##g##_SETUP(void)\n"
                   "#define RUN(g) TEST_##g##_SETUP()\n#define NAMED(n) n\n"
                   'TEST_SETUP(io) { printf("io\\n"); }\n'
                   'TEST_SETUP(net) { printf("net\\n"); }\n'
                   "int NAMED(twice)(int x) { return 2 * x; }\n"
                   "int NAMED(thrice)(int x) { return 3 * x; }\n"
                   'CASE(one) { printf("one\\n"); }\n'
                   "int main(void) { RUN(io); RUN_CASE(one); return twice(0); }\n"},
        ["main.c:7:1: warning: unused function 'TEST_net_SETUP' [unused-function]",
         "main.c:9:1: warning: unused function 'thrice' [unused-function]"]),
    # A declarator name in parentheses, so that a function-like macro of that name is not
    # expanded: a function defined so, a prototype, a variable.
    Row("parenthesised_declarator_names",
        {"main.c": '#include <stdio.h>\n#define API\n#define max(a, b) ((a) > (b) ? (a) : (b))\n#define count() 0\ntypedef struct S { int a; } S;\nstatic int (helper)(int);\nAPI S *(newstate) (void) { return 0; }\nAPI S *(deadstate) (void) { return 0; }\nint (max)(int a, int b) { return a > b ? a : b; }\nstatic int (helper)(int x) { return x + 1; }\nstatic int (count) = 3;\nstatic int (spare) = 4;\nint main(void) {\n    int (local) = 2;\n    printf("%d %d %d %d\\n", (max)(1, 2), (newstate)() == 0, (helper)(local), (count));\n    return 0;\n}\n'},
        ["main.c:8:1: warning: unused function 'deadstate' [unused-function]",
         "main.c:12:1: warning: unused variable 'spare' [unused-variable]"]),
    # A macro that wraps a whole declaration or statements, its SEMICOLON inside the
    # parentheses: at file scope no list of parameters, in a body the arguments of a call.
    Row("declarations_inside_a_macro_call",
        {"main.c": '#include <stdio.h>\n#define DDEC(dec) dec\n#define TWICE(s) s s\n#define GUARD(body) do { body } while (0)\nDDEC(const unsigned char table[258];)\nDDEC(static int counter;);\nconst unsigned char table[258] = {0};\nstatic int counter = 5;\nstatic int spare = 1;\nint main(void) {\n    int n = 0;\n    TWICE(n++;)\n    GUARD(n += counter; printf("%d\\n", n););\n    printf("%d\\n", table[0]);\n    return 0;\n}\n'},
        ["main.c:9:1: warning: unused variable 'spare' [unused-variable]"]),
    # A function header written once in each branch of a condition the tool cannot decide,
    # one body after them: one function, cut from its first header to its body's end.
    Row("function_header_in_each_branch",
        {"main.c": '#include <stdio.h>\n#if WITH_LINE\nstatic int handler(void* u, const char* s, int line)\n#else\nstatic int handler(void* u, const char* s)\n#endif\n{\n    (void)u;\n#if WITH_LINE\n    return s[0] + line;\n#else\n    return s[0];\n#endif\n}\nstatic int\n#if defined(LONG_FORM)\ndead_handler(void* u, const char* s, long n)\n#elif defined(SHORT_FORM)\ndead_handler(void* u, short n)\n#else\ndead_handler(void* u)\n#endif\n{\n    (void)u;\n    return 0;\n}\nint main(void) {\n#if WITH_LINE\n    printf("%d\\n", handler(0, "A", 1));\n#else\n    printf("%d\\n", handler(0, "A"));\n#endif\n    return 0;\n}\n'},
        ["main.c:15:1: warning: unused function 'dead_handler' [unused-function]"],
        cflags=["-DWITH_LINE=1"]),
    # A function named through a macro of a header the file includes (its definition chosen
    # per platform in branches the tool cannot decide): named by the expansion, so that calls
    # from the other files reach it. The same through a macro the tool cannot see (a header
    # that is not there): a list after the invocation's own shows a macro, and every function
    # so defined stays.
    Row("function_named_by_a_header_macro",
        {"inc/api.h": "#ifndef API_H\n#define API_H\n#ifdef _WIN32\n"
                      "#   define API(func) __stdcall func\n#else\n#   define API(func) func\n"
                      "#endif\n#define EXPORT\nEXPORT int API(compress_init)(int level);\n"
                      "#endif\n",
         "lib/priv.h": '#include "../inc/api.h"\n',
         "lib/lib.c": '#include "priv.h"\nstatic int clamp(int v) { return v > 9 ? 9 : v; }\n'
                      "int API(compress_init)(int level)\n{\n    return clamp(level);\n}\n"
                      "int API(compress_end)(int level)\n{\n    return level;\n}\n",
         "lib/unseen.c": "static int one(void) { return 1; }\nstatic int two(void) { return 2; }\n"
                         "int HIDDEN_API(unseen_a)(void)\n{\n    return one();\n}\n"
                         "int HIDDEN_API(unseen_b)(void)\n{\n    return two();\n}\n",
         "main.c": '#include <stdio.h>\n#include "inc/api.h"\n'
                   'int main(void) { printf("%d\\n", compress_init(12)); return 0; }\n'},
        ["lib/lib.c:7:1: warning: unused function 'compress_end' [unused-function]"],
        inputs=["inc/api.h", "lib/lib.c", "main.c"],
        compile=["lib/lib.c", "main.c"]),
    # A dead branch still reads as tokens: no comment opens inside its strings, character
    # constants or line comments, even when an earlier reading failed on a branch the tool
    # cannot decide that opens a block in each of its branches.
    Row("dead_branch_strings_and_comments",
        {"main.c": '#include <stdio.h>\n'
                   "static int check(int err, int expected)\n{\n"
                   "#if STRICT\n  if (expected != err && err != 3) {\n#else\n"
                   "  if (expected != err) {\n#endif\n"
                   '    printf("bad\\n");\n    return 1;\n  }\n  return 0;\n}\n'
                   "static int spare(void) { return 0; }\n"
                   "int main(void) {\n#if 0\n  // it's a /* note\n"
                   '  const char *s = "Accept: */*\\r\\n"\n                  "HELLO";\n'
                   "  char c = '\"';\n#endif\n"
                   '  printf("%d\\n", check(1, 1));\n  return 0;\n}\n',
         "other.c": "int other(void) { return 2; }\n"},
        ["main.c:14:1: warning: unused function 'spare' [unused-function]",
         "other.c:1:1: warning: unused function 'other' [unused-function]"]),
    # Text that is not C in a branch under a condition the tool cannot decide (the condition's
    # macro comes from a header), just before a block's '}' and between two statements: the
    # branch is skipped, never cut, and the live statements after it stay.
    Row("prose_in_an_undecided_branch",
        {"cfg.h": "#define MIN_LEN 3\n",
         "main.c": '#include <stdio.h>\n#include "cfg.h"\n'
                   "static int update(int h, int c) { return h * 31 + c; }\n"
                   "static int spare(void) { return 0; }\n"
                   "int hash(const char *s) {\n    int h = 0;\n    h = update(h, s[0]);\n"
                   "#if MIN_LEN != 3\n        Call UPDATE() MIN_LEN-3 more times\n#endif\n"
                   "    return h;\n}\n"
                   "int main(void) {\n#if UNKNOWN_FLAG\n    this text is prose, not C: it's a note\n"
                   '#endif\n    printf("%d\\n", 1);\n    printf("%d\\n", hash("ab"));\n'
                   "#if MIN_LEN > 3\n    Call UPDATE() again\n#endif\n    return 0;\n}\n",
         "other.c": "int other(void) { return 1; }\n"},
        ["main.c:4:1: warning: unused function 'spare' [unused-function]",
         "other.c:1:1: warning: unused function 'other' [unused-function]"]),
    # A condition on macros that every build defines alike, in a header included twice (its
    # guard holds it whole), turns its branch off as the compiler does: what only that branch
    # calls is dead. A default the command line may override (#ifndef / #define) decides
    # nothing, and what its branch calls stays.
    Row("branch_a_configuration_turns_off",
        {"cfg.h": "#ifndef CFG_H\n#define CFG_H\n#define TRACE 0\n"
                  "#ifndef WITH_OPT\n#define WITH_OPT 1\n#endif\n#endif\n",
         "trace.c": '#include <stdio.h>\nvoid trace_dump(int v) { printf("trace %d\\n", v); }\n'
                    'void opt_hook(void) { puts("opt"); }\n',
         "main.c": '#include <stdio.h>\n#include "cfg.h"\n#include "cfg.h"\n'
                   "void trace_dump(int v);\nvoid opt_hook(void);\n"
                   "int main(void) {\n#if TRACE\n    trace_dump(1);\n#endif\n"
                   "#if WITH_OPT && !TRACE\n    opt_hook();\n#endif\n"
                   '    printf("%d\\n", 2);\n    return 0;\n}\n'},
        ["trace.c:2:1: warning: unused function 'trace_dump' [unused-function]"],
        inputs=["cfg.h", "main.c", "trace.c"]),
    # The build's configuration given on the command line decides the conditionals on its
    # macros, in every file and in the headers they include: what only a platform it turns
    # off calls is dead; a #define in the code overrides it, as it does the compiler's -D, so
    # the log the level asks for stays.
    Row("configuration_on_the_command_line",
        {"port.c": '#include <stdio.h>\nvoid win_init(void) { puts("win"); }\n'
                   'void posix_init(void) { puts("posix"); }\n'
                   'void verbose_log(void) { puts("log"); }\n'
                   'void win_console(void) { puts("console"); }\n',
         "plat.h": "#ifndef PLAT_H\n#define PLAT_H\n#ifdef _WIN32\n#define USE_CONSOLE 1\n"
                   "#else\n#define USE_CONSOLE 0\n#endif\n#endif\n",
         "main.c": '#include <stdio.h>\n#include "plat.h"\nvoid win_init(void);\n'
                   "void posix_init(void);\nvoid verbose_log(void);\nvoid win_console(void);\n"
                   "#define QUIET 0\n"
                   "int main(void) {\n#ifdef _WIN32\n    win_init();\n#else\n"
                   "    posix_init();\n#endif\n#if LEVEL > 1 && !QUIET\n    verbose_log();\n"
                   "#endif\n#if USE_CONSOLE\n    win_console();\n#endif\n"
                   '    printf("%d\\n", 1);\n    return 0;\n}\n'},
        ["port.c:2:1: warning: unused function 'win_init' [unused-function]",
         "port.c:5:1: warning: unused function 'win_console' [unused-function]"],
        options=["--undefine=_WIN32", "--define=LEVEL=2", "--define=QUIET=1"],
        cflags=["-DLEVEL=2"]),
]
