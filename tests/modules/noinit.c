/* noinit.c: an object without the initialiser that its name promises. */
int noinit_helper(void) { return 1; }
