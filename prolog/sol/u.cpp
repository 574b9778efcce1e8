// u.cpp: term blocks. A heap copy is one block whose first cell is the term's top cell;
// a compound's last argument, when structured, is stored in place from its own argument
// cell, every other structured argument after the structure, so a list copies into one
// run of cells. Copying and sizing keep their pending arguments on work stacks, so
// neither the length nor the depth of a term costs C stack.
#include "u.h"

#include <cstring>
#include <vector>

#include "cxmain.h"
#include "cxmain_signal.h"
#include "i.h"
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

// ---- work room ----

// The end of a walk that outgrew its work room, reported as the global-stack overflow
// that such a term would be; the walker's pointers are not the collector's roots, so the
// walk is never resumed.
void walk_overflow() { _Pmresovfl("Global stack overflow."); }

// ---- sizing ----

static std::vector<ArgRun> sizing_store;

// The term at t is stored from its own cell on (the top term, an in-place last argument)
// or after its structure (any other structured argument, whose cell is counted with its
// compound).
long _Puevalsize(CELL *t) {
  WorkStack<ArgRun> pending(sizing_store);
  long total = 0;
  for (;;) {
    for (;;) {
      t = deref(t);
      CELL c = *t;
      if (!is_structure(c)) {
        total += 1;
        break;
      }
      if (!is_functor(c)) {
        long n = box_cells(c);
        if (n == 0) _Puabend("size");
        total += n;
        break;
      }
      long n = arity_of_word(t[1]);
      if (n == 0) {
        total += 2;
        break;
      }
      _Pppoll();  // a cyclic term is walked for ever
      // The compound's own cells; an in-place last argument takes its argument cell.
      total += 2 + n - 1;
      if (n > 1) pending.push({t + 2, size_t(n - 1)});
      t = t + 1 + n;
    }
    do {
      if (!next_arg(pending, t)) return total;
      t = deref(t);
    } while (!is_structure(*t));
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

// A compound whose copy is laid out: its other arguments are copied from arg down to 0,
// each after everything copied before it, and then its size is known.
struct PendingCompound {
  CELL *source;
  CELL *copy;
  long arg;
};
static std::vector<PendingCompound> building_store;

// Copies t into cell, laying out the chain of its last arguments from free on; the
// compounds of the chain wait on the stack for their other arguments.
static CELL *build_chain(CELL *t, CELL *cell, CELL *free, WorkStack<PendingCompound> &pending) {
  for (;;) {
    t = deref(t);
    CELL c = *t;
    if (!is_structure(c)) {
      *cell = immediate_copy(c);
      return cell == free ? free + 1 : free;
    }
    CELL *at = free;
    if (cell != free) *cell = ref_to(free);
    if (!is_functor(c)) {
      long n = box_cells(c);
      if (n == 0) _Puabend("uhbuild");
      _Pcellcpy(at, t, n);
      return at + n;
    }
    unsigned n = arity_of_word(t[1]);
    at[0] = c;
    at[1] = make_arity_word(n, 0);
    pending.push({t, at, long(n) - 2});
    if (n == 0) return at + 2;
    cell = free = at + 1 + n;  // the last argument starts in its own cell
    t = t + 1 + n;
  }
}

CELL *_Puhbuild(CELL *t, CELL *cell, CELL *free) {
  WorkStack<PendingCompound> pending(building_store);
  free = build_chain(t, cell, free, pending);
  // Innermost first: a compound's size is stored once its other arguments are copied.
  while (!pending.empty()) {
    PendingCompound &pc = pending.top();
    if (pc.arg < 0) {
      store_size(pc.copy, free);
      pending.pop();
      continue;
    }
    long a = pc.arg--;
    free = build_chain(pc.source + 2 + a, pc.copy + 2 + a, free, pending);
  }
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
