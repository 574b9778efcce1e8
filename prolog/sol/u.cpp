// u.cpp: term blocks. A heap copy is one block whose first cell is the term's top cell;
// a compound's last argument, when structured, is stored in place from its own argument
// cell, every other structured argument after the structure, so a list copies into one
// run of cells. Copying and sizing loop along last arguments and recurse only on the
// others, so long lists cost no C stack.
#include "u.h"

#include <cstring>
#include <vector>

#include "m0.h"
#include "m1.h"
#include "s.h"

// ---- cells, bytes and boxes ----

void _Pcellcpy(CELL *dst, const CELL *src, long n) { memmove(dst, src, size_t(n) * sizeof(CELL)); }
void _Pbytecpy(void *dst, const void *src, long n) { memmove(dst, src, size_t(n)); }

long box_cells(CELL header) {
  switch (tag_of(header)) {
    case T_LONG: return upayload(header) == 0 ? 2 : long(upayload(header)) + 2;
    case T_REAL: return 2;  // cells are 64-bit: the double takes one cell
    case T_ADDR: return 2;
    case T_STRING: return long(string_cells(upayload(header)));
    default: return 0;
  }
}

static bool is_structure(CELL c) { return !is_ref(c) && !(c & 2); }

long _Pusize(const CELL *t) {
  CELL c = *t;
  if (is_functor(c)) return long(arity_of_word(t[1])) + 2;
  if (is_structure(c)) {
    if (long n = box_cells(c)) return n;
  } else if (!is_ref(c)) {
    return 1;
  }
  _Puabend("size");
}

double _Prvalof8(const CELL *box) {
  double d;
  memcpy(&d, box + 1, sizeof d);
  return d;
}

void _Prsetreal8(CELL *box, double value) {
  box[0] = real_header;
  memcpy(box + 1, &value, sizeof value);
}

CELL *make_real(double value) {
  CELL *box = _Pmgfalloc(2);
  _Prsetreal8(box, value);
  return box;
}

// ---- sizing ----

long _Puevalsize(CELL *t) {
  long total = 0;
  for (;;) {
    t = deref(t);
    CELL c = *t;
    if (!is_structure(c)) return total + 1;
    if (!is_functor(c)) {
      long n = box_cells(c);
      if (n == 0) _Puabend("size");
      return total + n;
    }
    long n = arity_of_word(t[1]);
    // The compound's own cells; an in-place last argument takes its argument cell.
    total += 2 + n - 1;
    for (long i = 0; i < n - 1; ++i) {
      CELL *arg = deref(t + 2 + i);
      if (is_structure(*arg)) total += _Puevalsize(arg);
    }
    if (n == 0) return total + 1;
    t = t + 1 + n;
  }
}

// ---- copying to the heap ----

// A cell that stays in its argument cell: numbered variables become frame variables.
static CELL immediate_copy(CELL c) {
  if (tag_of(c) == T_SKELVAR && skelvar_number(c) != ORV_ANON_VAR)
    return make_framevar(skelvar_number(c));
  return c;
}

static void store_size(CELL *compound, CELL *end) {
  long size = long(end - compound);
  compound[1] = make_arity_word(arity_of_word(compound[1]), size > 0xFFFF ? 0 : unsigned(size));
}

// Compounds along a chain of last arguments wait here until the chain ends; their other
// arguments and sizes are then done innermost first. Nested copies use the part of the
// stack above their caller's, so the stack is shared and never shrinks its storage.
struct PendingCompound {
  CELL *source;
  CELL *copy;
};
static std::vector<PendingCompound> pending_compounds;

CELL *_Puhbuild(CELL *t, CELL *cell, CELL *free) {
  size_t base = pending_compounds.size();
  for (;;) {
    t = deref(t);
    CELL c = *t;
    if (!is_structure(c)) {
      *cell = immediate_copy(c);
      if (cell == free) ++free;
      break;
    }
    CELL *at = free;
    if (cell != free) *cell = ref_to(free);
    if (!is_functor(c)) {
      long n = box_cells(c);
      if (n == 0) _Puabend("uhbuild");
      _Pcellcpy(at, t, n);
      free = at + n;
      break;
    }
    unsigned n = arity_of_word(t[1]);
    at[0] = c;
    at[1] = make_arity_word(n, 0);
    pending_compounds.push_back({t, at});
    if (n == 0) {
      free = at + 2;
      break;
    }
    cell = free = at + 1 + n;  // the last argument starts in its own cell
    t = t + 1 + n;
  }
  for (size_t i = pending_compounds.size(); i-- > base;) {
    PendingCompound pc = pending_compounds[i];
    unsigned n = arity_of_word(pc.source[1]);
    for (long a = long(n) - 2; a >= 0; --a) free = _Puhbuild(pc.source + 2 + a, pc.copy + 2 + a, free);
    store_size(pc.copy, free);
  }
  pending_compounds.resize(base);
  return free;
}

void _Puhfree(CELL *block) {
  if (!block) return;
  CELL c = *block;
  long n;
  if (is_functor(c)) {
    n = size_of_word(block[1]);
    if (n == 0) n = _Puevalsize(block);
  } else if (is_structure(c)) {
    n = box_cells(c);
    if (n == 0) return;
  } else if (!is_ref(c)) {
    n = 1;
  } else {
    return;
  }
  _Pmhfree(block, n);
}

// ---- fresh compounds ----

CELL *_Pugcompound(long n) {
  if (n < 1 || n > long(max_arity)) return nullptr;
  CELL *t = _Pmgfalloc(n + 2);
  t[0] = make_functor(_P_p);
  t[1] = make_arity_word(unsigned(n), unsigned(n + 2));
  for (long i = 0; i < n; ++i) t[2 + i] = T_VAR;
  return t;
}
