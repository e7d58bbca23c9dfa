/* Only the uncalled dead_in_c reads table; nothing touches dead_var. */
int table[4];
int dead_var = 5;

int dead_in_c(void) {
    return table[0];
}
