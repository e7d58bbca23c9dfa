/*
 * main calls helper, b and twice; nothing calls dead_in_a or reads unused_in_a.
 */
#include "shared.h"

int b(int x);
static int counter;
int unused_in_a;

static int helper(void) {
    return 1;
}

static int dead_in_a(void) {
    return helper() + 2;
}

int main(void) {
    counter = helper();
    puts("a");
    return b(counter) + twice(counter);
}
