/*
 * b reaches only_in_b; only the uncalled dead_in_b uses this file's helper.
 */
#include "shared.h"

static int helper(void) {
    return 3;
}

int dead_in_b(int y) {
    return y * helper();
}

static int only_in_b(void) {
    puts("b");
    return 4;
}

int b(int x) {
    return x + only_in_b();
}
