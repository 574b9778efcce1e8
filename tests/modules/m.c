/* m.c: a compiled module written by hand in the form the compiler gives its modules:
   a constant table K, a symbol table A and step functions. It runs on the routines of
   compiled code: kind/2 switches on its first argument, t/2 is a fact table, upto/2
   counts with a loop counter.
     kind(apple, fruit).  kind(f(X), X).  kind(sky, blue).
     t(a, 1).  t(b, 2).  t(c, 3).
     upto(N, I) :- I is each of 1 .. N. */
#include "prolog.h"

/* Cells: an atom cell is its number << 8 | 0x93 (the number is fixed at registration),
   a small integer n << 8 | 0x07, a compound header 0xA1 and its arity word. */
#define ATOM 0x93
#define INT(n) ((CELL)(n) << 8 | 0x07)
#define FUNCTOR 0xA1

enum {
  K_APPLE = 0, K_FRUIT, K_SKY, K_BLUE, K_F,      /* atoms, and the header of f/1 */
  K_SWITCH = 6,                                  /* 3 entries {key, index} */
  K_ROWS = 12,                                   /* the fact table: 3 rows and 0 */
  K_TA = 16, K_TB = 20, K_TC = 24                /* t(a,1), t(b,2), t(c,3) */
};

static CELL *K[] = {
    (CELL *)ATOM, (CELL *)ATOM, (CELL *)ATOM, (CELL *)ATOM, (CELL *)FUNCTOR, (CELL *)1,
    /* the switch table, keys in any order: registration sorts it */
    (CELL *)ATOM, (CELL *)INT(2), (CELL *)ATOM, (CELL *)INT(0), (CELL *)ATOM, (CELL *)INT(1),
    (CELL *)(K + K_TA), (CELL *)(K + K_TB), (CELL *)(K + K_TC), 0,
    (CELL *)FUNCTOR, (CELL *)2, (CELL *)ATOM, (CELL *)INT(1),
    (CELL *)FUNCTOR, (CELL *)2, (CELL *)ATOM, (CELL *)INT(2),
    (CELL *)FUNCTOR, (CELL *)2, (CELL *)ATOM, (CELL *)INT(3),
};

static long int_value(CELL c) { return (long)((intptr_t)c >> 8); }
static CELL *args_of(CELL *cf) { return cf + 4; }
static CELL *alternative(CELL *b) { return b + 4; }

/* ---- kind/2 ---- */

/* Clause i against the arguments; its bindings are undone by the caller on failure. */
static int kind_clause(long i, CELL *a) {
  switch (i) {
    case 0: return _cUXa(a, (CELL)K[K_APPLE]) && _cUXa(a + 1, (CELL)K[K_FRUIT]);
    case 1: {
      DEREF d = _cUXderef(a);
      if (d.tag == 0x03) {
        CELL *x = _cUXglobalize(a + 1);
        CELL *f = _cUfunc1((CELL *)&K[K_F], x);
        return _cUXpp(a, f);
      }
      CELL *t = (CELL *)d.value;
      return d.tag == FUNCTOR && t[0] == (CELL)K[K_F] && (t[1] & 0xFFFF) == 1 &&
             _cUXpp(t + 2, a + 1);
    }
    default: return _cUXa(a, (CELL)K[K_SKY]) && _cUXa(a + 1, (CELL)K[K_BLUE]);
  }
}

/* Tries the clauses from the index in the choice point's last word on; the last clause
   is tried without the choice point. */
static PFV kind_from(Q *p, CELL *cf) {
  CELL *b = p->bf;
  long i = int_value(*alternative(b));
  for (; i < 3; ++i) {
    *alternative(b) = INT(i + 1);
    if (i == 2) p->bf = (CELL *)b[0];
    if (kind_clause(i, args_of(cf))) return (PFV)p->cont;
    if (i < 2) cf = _cPXredo(p);
  }
  return (PFV)p->fail;
}

static PFV kind_retry(Q *p, CELL *cf) {
  (void)cf;
  return kind_from(p, _cPXredo(p));
}

static PFV kind_entry(Q *p, CELL *cf) {
  CELL i = _cUXswitch(args_of(cf), 0, (const CELL *)&K[K_SWITCH], 3);
  if (int_value(i) == 3) return (PFV)p->fail;
  CELL *b = _cPXenter(p, ENTRY_MARGIN, (PF)kind_retry);
  *alternative(b) = i;
  return kind_from(p, cf);
}

/* ---- t/2 ---- */

static PFV t_retry(Q *p, CELL *cf) {
  cf = _cPXredo(p);
  CELL *row = alternative(p->bf);
  *row = INT(int_value(*row) + 1);
  return _cUXtabindex((CELL *)&K[K_ROWS], row, 2, args_of(cf));
}

static PFV t_entry(Q *p, CELL *cf) {
  CELL *b = _cPXenter(p, ENTRY_MARGIN, (PF)t_retry);
  return _cUXtabindex((CELL *)&K[K_ROWS], alternative(b), 2, args_of(cf));
}

/* ---- upto/2 ---- */

static PFV upto_next(Q *p, CELL *cf) {
  CELL *b = p->bf;
  if (!_cUXfor(alternative(b), 1, PvalueOfInt(args_of(cf)))) {
    p->bf = (CELL *)b[0];
    return (PFV)p->fail;
  }
  return _cUXa(args_of(cf) + 1, *alternative(b)) ? (PFV)p->cont : (PFV)p->fail;
}

static PFV upto_retry(Q *p, CELL *cf) {
  (void)cf;
  return upto_next(p, _cPXredo(p));
}

static PFV upto_entry(Q *p, CELL *cf) {
  _cPXenter(p, ENTRY_MARGIN, (PF)upto_retry);
  return upto_next(p, cf);
}

/* ---- registration ---- */

static ATOMS A[] = {
    {1, 0, 2, "kind", (PF)kind_entry},
    {1, 0, 2, "t", (PF)t_entry},
    {1, 0, 2, "upto", (PF)upto_entry},
    {2, 0, 0, "apple", (PF)K_APPLE},
    {2, 0, 0, "fruit", (PF)K_FRUIT},
    {2, 0, 0, "sky", (PF)K_SKY},
    {2, 0, 0, "blue", (PF)K_BLUE},
    {2, 0, 1, "f", (PF)K_F},
    {5, 0, 0, "sky", (PF)(K_SWITCH + 0)},
    {5, 0, 0, "apple", (PF)(K_SWITCH + 2)},
    {4, 0, K_F, 0, (PF)(K_SWITCH + 4)},
    {3, 0, 3, 0, (PF)K_SWITCH},
    {2, 0, 2, "t", (PF)K_TA},
    {4, 0, K_TA, 0, (PF)K_TB},
    {4, 0, K_TA, 0, (PF)K_TC},
    {2, 0, 0, "a", (PF)(K_TA + 2)},
    {2, 0, 0, "b", (PF)(K_TB + 2)},
    {2, 0, 0, "c", (PF)(K_TC + 2)},
    {0, 0, 0, 0, 0},
};

void m(void) { _cUmodule((CELL *)K, A, "m"); }
