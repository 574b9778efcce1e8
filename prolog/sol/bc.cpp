// bc.cpp: functor/3, arg/3 and $halt/1. functor/3 builds compounds of fresh variables on
// the global stack; the size field of such a compound is A + 2, or 0 where the 16-bit
// field cannot hold it, and is never trusted once the term is live.
#include "bc.h"

#include <cstdlib>

#include "ba.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m0.h"

// ---- integer arguments ----

bool integer_argument(CELL *t, int64_t *value, int *raised) {
  return eval_integer(t, value, raised);
}

// ---- functor/3 and arg/3 ----

static int fail() {
  P.status = STATUS_FAIL;
  return 0;
}

void fill_new_compound(CELL *t, CELL atom, unsigned arity) {
  CELL size = CELL(arity) + 2;
  t[0] = make_functor(atom);
  t[1] = make_arity_word(arity, size > 0xFFFF ? 0 : unsigned(size));
  for (CELL i = 2; i < size; ++i) t[i] = T_VAR;
}

// A compound of name atom and arity fresh variables; the result refers to its header.
static CELL new_compound(CELL atom, unsigned arity) {
  CELL *t = _Pmgfalloc(long(arity) + 2);
  fill_new_compound(t, atom, arity);
  return ref_to(t);
}

extern "C" {

int _3functor(CELL *term, CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(term);
  if (*t == T_VAR) {
    int64_t n;
    int raised;
    if (!integer_argument(arity, &n, &raised)) return raised;
    if (n < 0 || n > int64_t(max_arity)) return fail();
    CELL *f = deref(name);
    if (*f == T_VAR) return fail();
    if (n == 0) return _Pbunify(term, name);
    if (!is_atom(*f)) return fail();
    CELL made = new_compound(atom_of(*f), unsigned(n));
    return _Pbunify(term, &made);
  }
  if (is_functor(*t)) {
    CELL atom = atom_of(*t);
    if (!_Pbuint(arity, arity_of_word(t[1]))) return 0;
    return _Pbuatom(name, atom);
  }
  if (!_Pbuint(arity, 0)) return 0;
  return _Pbunify(term, name);
}

int _3arg(CELL *index, CELL *term, CELL *arg) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(term);
  if (!is_functor(*t)) return fail();  // the index is not even evaluated
  int64_t n;
  int raised;
  if (!integer_argument(index, &n, &raised)) return raised;
  if (n < 1 || n > int64_t(arity_of_word(t[1]))) return fail();
  return _Pbunify(arg, t + 1 + n);
}

// ---- $halt/1 ----

int _1_halt(CELL *status) {
  P.status = STATUS_SUCCESS;
  int64_t code;
  int raised;
  if (!integer_argument(status, &code, &raised)) return raised;
  Pexit(int(code));
}

}  // extern "C"
