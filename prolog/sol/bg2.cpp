// bg2.cpp: global values and system cells. A value word is 0 (none), an immediate cell
// (its tag has the bit of value 2 set) or a pointer to a heap block made by _Pbgcopyh;
// a block is freed only when its word is replaced. Readers get a global-stack copy, so
// no live term ever points into a block that a later setval/2 or setmem/2 frees.
#include "bg2.h"

#include <cstddef>
#include <vector>

#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "m0.h"
#include "m1.h"
#include "u.h"

// ---- heap copies with real variables ----

// While a term is copied each of its variables holds an anonymous skeleton cell with
// the variable's number in the upper half of the word (cells are 64-bit), which the heap
// copy keeps as it is; the count of variables is thus not bound by the 16-bit field.
static std::vector<CELL *> marked_cells;

constexpr CELL variable_mark(CELL k) { return make_skelvar(ORV_ANON_VAR) | (k << 32); }
constexpr CELL mark_number(CELL c) { return c >> 32; }

static std::vector<ArgRun> marking_store;

static void mark_variables(CELL *t) {
  WorkStack<ArgRun> pending(marking_store);
  do {
    for (;;) {
      t = deref(t);
      CELL c = *t;
      if (c == T_VAR) {
        marked_cells.push_back(t);
        *t = variable_mark(marked_cells.size());
        break;
      }
      if (!is_functor(c)) break;
      unsigned n = arity_of_word(t[1]);
      if (n == 0) break;
      _Pppoll();  // a cyclic term is walked for ever
      if (n > 1) pending.push({t + 3, n - 1});
      t += 2;
    }
  } while (next_arg(pending, t));
}

// Turns the marks of a copy of `size` cells into variables: the first cell met for a
// variable becomes unbound and every other one refers to it.
static void unmark_copy(CELL *block, long size, size_t variables) {
  static std::vector<CELL *> first;
  first.assign(variables, nullptr);
  for (long i = 0; i < size;) {
    CELL w = block[i];
    if (is_ref(w)) {
      ++i;
    } else if (is_functor(w)) {
      i += 2;
    } else if (tag_of(w) == T_SKELVAR) {
      CELL k = mark_number(w);
      if (k == 0 || k > variables || !first[k - 1]) {
        block[i] = T_VAR;
        if (k != 0 && k <= variables) first[k - 1] = block + i;
      } else {
        block[i] = ref_to(first[k - 1]);
      }
      ++i;
    } else {
      long n = box_cells(w);
      i += n > 0 ? n : 1;
    }
  }
}

void _Pbgcopyh(CELL *term, CELL *destination) {
  CELL *t = deref(term);
  if (is_immediate(*t)) {
    *destination = *t;
    return;
  }
  marked_cells.clear();
  mark_variables(t);
  long size = _Puevalsize(t);
  CELL *block = _Pmhalloc(size);
  _Puhbuild(t, block, block);
  size_t variables = marked_cells.size();
  for (CELL *c : marked_cells) *c = T_VAR;
  marked_cells.clear();
  unmark_copy(block, size, variables);
  *destination = ref_to(block);
}

// A stored word unified with a term: immediates directly, blocks through a copy.
static int unify_stored(CELL *term, CELL stored) {
  if (stored == T_VAR) return 1;
  if (is_immediate(stored)) {
    CELL cell = stored;
    return _Pbunify(term, &cell);
  }
  return _Pbunify(term, _Ppcopy0(ref_target(stored), nullptr));
}

static void free_stored(CELL stored) {
  if (stored && !is_immediate(stored)) _Puhfree(ref_target(stored));
}

// ---- global values ----

static CELL &value_word(proprec *r) { return reinterpret_cast<CELL &>(r->value); }

int _2setval(CELL *atom, CELL *value) {
  P.status = STATUS_SUCCESS;
  CELL *a = deref(atom);
  if (!is_atom(*a)) return _Pbureterr(ERR_ARGUMENT, 0);
  proprec *r = _Pmxdef(atom_of(*a), K_GLOBAL);
  CELL &word = value_word(r);
  free_stored(word);
  word = 0;
  _Pbgcopyh(value, &word);
  return int(P.status);
}

int _2getval(CELL *atom, CELL *value) {
  P.status = STATUS_SUCCESS;
  CELL *a = deref(atom);
  if (!is_atom(*a)) return _Pbureterr(ERR_ARGUMENT, 0);
  proprec *r = _Pmxof(atom_of(*a), K_GLOBAL);
  if (!r || !value_word(r)) return _Pbureterr(ERR_KEY, 0);
  return unify_stored(value, value_word(r));
}

// ---- system cells ----

static bool cell_number(CELL *n, long *out) {
  CELL c = *deref(n);
  if (!is_int(c) || int_of(c) < 0 || int_of(c) > 63) return false;
  *out = long(int_of(c));
  return true;
}

int _2getmem(CELL *n, CELL *value) {
  P.status = STATUS_SUCCESS;
  long i;
  if (!cell_number(n, &i)) return _Pbureterr(ERR_ARGUMENT, 1);
  if (!_Pmem[i]) return 0;
  return unify_stored(value, _Pmem[i]);
}

int _2setmem(CELL *n, CELL *value) {
  P.status = STATUS_SUCCESS;
  long i;
  if (!cell_number(n, &i)) return _Pbureterr(ERR_ARGUMENT, 1);
  CELL *v = deref(value);
  free_stored(_Pmem[i]);
  _Pmem[i] = 0;
  if (is_int(*v) || is_atom(*v) || *v == real_header || *v == addr_header) {
    _Pbgcopyh(v, &_Pmem[i]);
    return int(P.status);
  }
  return _Pbureterr(ERR_ARGUMENT, 0);
}
