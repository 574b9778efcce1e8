// cxmain_unify.cpp: unification and term copy. Live terms lie on the stacks (address at
// or below gbase); stored terms are flat heap blocks whose variables are frame variables
// of the frame that runs them. A binding goes from the lower address to the higher and
// is always trailed; the last argument of a compound is unified by iteration.
#include <cstring>

#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"

static bool on_stack(const CELL *t) { return t <= P.gbase; }
static bool is_structure(CELL c) { return !is_ref(c) && !(c & 2); }

// ---- unification ----

bool same_box(const CELL *a, const CELL *b) {
  switch (tag_of(*a)) {
    case T_REAL: return _Prvalof8(a) == _Prvalof8(b);
    case T_LONG: {
      long n = long(upayload(*a));
      long words = n == 0 ? 1 : n + 1;
      return memcmp(a + 1, b + 1, size_t(words) * sizeof(CELL)) == 0;
    }
    case T_ADDR: return a[1] == b[1];
    case T_STRING: {
      CELL n = upayload(*a);
      for (CELL i = 0; i < n; ++i)
        if (string_code(a, i) != string_code(b, i)) return false;
      return true;
    }
    default: return false;
  }
}

// The one unification loop. With Stored, b may be a stored term: its frame variables
// belong to frame, its skeleton variables match anything, and a live variable bound to a
// stored structure gets a copy. Without, both sides are referred to wherever they lie
// (the constant tables of compiled modules are no flat heap blocks and are never copied).
template <bool Stored> static int unify(CELL *a, CELL *b, CELL *frame) {
  for (;;) {
    b = deref(b);
    CELL cb = *b;
    if constexpr (Stored) {
      if (tag_of(cb) == T_FRAMEVAR) {
        b = deref(framevar_cell(frame, cb));
        cb = *b;
      } else if (tag_of(cb) == T_SKELVAR) {
        return 1;
      }
    }
    a = deref(a);
    if (a == b) return 1;
    CELL ca = *a;
    if (cb == T_VAR) {
      if (ca == T_VAR && a < b) bind(a, ref_to(b));
      else bind(b, cell_for(a));
      return 1;
    }
    if (ca == T_VAR) {
      if (is_immediate(cb) || !Stored || on_stack(b)) bind(a, cell_for(b));
      else bind(a, ref_to(_Pcopy(b, frame)));
      return 1;
    }
    if (ca != cb) return 0;
    if (is_immediate(ca)) return 1;
    if (!is_functor(ca)) return same_box(a, b);
    unsigned n = arity_of_word(a[1]);
    if (n != arity_of_word(b[1])) return 0;
    if (n == 0) return 1;
    for (unsigned i = 0; i + 1 < n; ++i)
      if (!unify<Stored>(a + 2 + i, b + 2 + i, frame)) return 0;
    a += 1 + n;
    b += 1 + n;
  }
}

int _Ppunify0(CELL *a, CELL *b, CELL *frame) { return unify<true>(a, b, frame); }
int _Ppunify(CELL *a, CELL *b) { return unify<true>(a, b, nullptr); }
int unify_in_place(CELL *a, CELL *b) { return unify<false>(a, b, nullptr); }

// ---- copying stored terms to the global stack ----

CELL *_Pcopy(CELL *t, CELL *frame) {
  CELL c = *t;
  if (!is_structure(c)) return t;
  if (!is_functor(c)) {
    long n = box_cells(c);
    CELL *copy = _Pmgfalloc(n);
    _Pcellcpy(copy, t, n);
    return copy;
  }
  long size = size_of_word(t[1]);
  if (size == 0) size = _Puevalsize(t);
  CELL *copy = _Pmgfalloc(size);
  copy[0] = t[0];
  copy[1] = t[1];
  for (long i = 2; i < size; ++i) {
    CELL w = t[i];
    if (is_ref(w)) {  // points inside the block: same offset inside the copy
      copy[i] = ref_to(copy + (ref_target(w) - t));
      continue;
    }
    switch (tag_of(w)) {
      case T_ATOM:
      case T_INT:
        copy[i] = w;
        break;
      case T_FRAMEVAR: {
        CELL *v = deref(framevar_cell(frame, w));
        if (*v != T_VAR) {
          copy[i] = is_immediate(*v) ? *v : ref_to(v);
        } else if (v > copy + i) {
          copy[i] = ref_to(v);
        } else {
          copy[i] = T_VAR;
          bind(v, ref_to(copy + i));
        }
        break;
      }
      case T_VAR:
      case T_SKELVAR:
        copy[i] = T_VAR;
        break;
      case T_FUNCTOR:
        copy[i] = w;
        copy[i + 1] = t[i + 1];
        ++i;
        break;
      default: {
        long n = box_cells(w);
        if (n == 0) return copy;  // not a cell of a stored term: the block ends here
        _Pcellcpy(copy + i, t + i, n);
        i += n - 1;
      }
    }
  }
  return copy;
}

static CELL *fresh_variable() {
  CELL *v = _Pmgfalloc(1);
  *v = T_VAR;
  return v;
}

CELL *_Ppcopy0(CELL *t, CELL *frame) {
  t = deref(t);
  CELL c = *t;
  if (c == T_VAR || tag_of(c) == T_SKELVAR) return fresh_variable();
  if (tag_of(c) == T_FRAMEVAR) return framevar_cell(frame, c);
  if (on_stack(t) || !is_structure(c)) return t;
  return _Pcopy(t, frame);
}

// ---- depth-limited copies for error reports ----

CELL *_Ppcopyn(CELL *t, CELL *frame, long depth) {
  t = deref(t);
  CELL c = *t;
  if (tag_of(c) == T_FRAMEVAR) return framevar_cell(frame, c);
  if (c == T_VAR || tag_of(c) == T_SKELVAR) return fresh_variable();
  if (!is_functor(c)) return t;
  unsigned n = arity_of_word(t[1]);
  if (depth == 0 && c == make_functor(_P_dot) && n == 2 && _Pulstoas(t)) depth = 1;
  CELL *copy = _Pugcompound(n);
  if (!copy) return t;
  copy[0] = c;
  copy[1] = make_arity_word(n, 0);
  CELL question = make_atom(_P_question);
  for (long i = long(n) - 1; i >= 0; --i)
    copy[2 + i] = depth > 0 ? cell_for(_Ppcopyn(t + 2 + i, frame, depth - 1)) : question;
  return copy;
}
