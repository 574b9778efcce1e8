/* foo.c: a compiled module written by hand, with one predicate foo_ok/0 that succeeds. */
#include "prolog.h"

static CELL *K[] = {0};

static PFV ok_entry(Q *p, CELL *cf) {
  (void)cf;
  return (PFV)p->cont;
}

static ATOMS A[] = {
    {1, 0, 0, "foo_ok", (PF)ok_entry},
    {0, 0, 0, 0, 0},
};

void foo(void) { _cUmodule((CELL *)K, A, "foo"); }
