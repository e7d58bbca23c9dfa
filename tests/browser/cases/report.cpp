/* A small command-line tool: the page of this file is the README's screenshot. */
#include <stdio.h>
#include <stdlib.h>

int verbose;
int line_count = 0, word_count = 0, byte_count;
const char *program_name;
static int legacy_mode = 1;   /* nothing reads it any more */

typedef int (*visitor)(int);

void usage() {
    printf("usage: %s [-v] [file]\n", program_name);
    exit(2);
}

int parse_args(int argc, char **argv) {
    int i;
    int seen_files = 0;
    program_name = argv[0];
    for (i = 1; i < argc; i++) {
        if (argv[i][0] == '-') {
            if (argv[i][1] == 'v') verbose = 1;
            else usage();
        }
    }
    return i;
}

/* Kept for the old report format; nothing calls it. */
void print_legacy_report(int total) {
    int width = 8;

    printf("%*d\n", width, total);
    if (legacy_mode) {
        printf("legacy\n");
    }
}

int count_char(int c) {
    byte_count++;
    if (c == '\n') line_count++;
    return c;
}

int visit_all(visitor each) {
    int c;
    int total = 0;
    while ((c = getchar()) != EOF) {
        each(c);
        total++;
    }
    return total;
}

/* A debugging helper that was never wired in. */
static void dump_counts() {
    printf("%d %d %d\n", line_count, word_count, byte_count);
}

void report(int total) {
    if (verbose) {
        printf("read %d bytes\n", total);
    }
    printf("%d\n", line_count);
}

int checksum(int seed) {
    int rounds = 4;
    int k;
    for (k = 0; k < rounds; k++) seed = seed * 31 + k;
    return seed;
}

int main(int argc, char **argv) {
    int total;
    int spare;
    parse_args(argc, argv);
    total = visit_all(count_char);
    report(total);
    return 0;
}
