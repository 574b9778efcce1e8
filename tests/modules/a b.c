/* a b.c: the module 'a b', whose name is no C identifier: its initialiser bears the
   coded name, "_cUentry" and the C name of the atom 'a b' with arity 0. greeting(X)
   gives X = hello. */
#include "prolog.h"

static CELL *K[] = {(CELL *)0x93};

static PFV greeting(Q *p, CELL *cf) {
  return _cUXa(cf + 4, (CELL)K[0]) ? (PFV)p->cont : (PFV)p->fail;
}

static ATOMS A[] = {
    {1, 0, 1, "greeting", (PF)greeting},
    {2, 0, 0, "hello", (PF)0},
    {0, 0, 0, 0, 0},
};

void _cUentry_0aZclAb(void) { _cUmodule((CELL *)K, A, "a b"); }
