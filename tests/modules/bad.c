/* bad.c: a C file that does not compile. */
int bad(void) { return undeclared_name; }
