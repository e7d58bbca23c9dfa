/* Only a.c's main calls twice; nothing in the program calls never. */
static inline int twice(int v) {
    return v * 2;
}

static inline int never(void) {
    return 0;
}
