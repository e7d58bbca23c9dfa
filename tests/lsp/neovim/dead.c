/* Two dead functions, one of them reached only from the other; a live chain. */
static int helper(int n) { return n * 2; }
/* é € 😀 */ static int unused_caller(void) { return helper(1); }
static int used(void) { return 3; }
int main(void) { return used(); }
