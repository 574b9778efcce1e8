/* unresolved.c: a module whose initialiser calls a function that nothing defines. */
void orv_no_such_function(void);
void unresolved(void) { orv_no_such_function(); }
