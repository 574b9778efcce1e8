// cxmain_unify.cpp: unification and term copy. Live terms lie on the stacks (address at
// or below gbase); stored terms are flat heap blocks whose variables are frame variables
// of the frame that runs them. A binding goes from the lower address to the higher and
// is trailed when the variable is older than the newest choice point. The arguments of
// compounds wait on work stacks, and the last one is taken without keeping its run, so
// neither depth nor length costs C stack.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "cxmain.h"
#include "cxmain_signal.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"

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

// How a pair of cells unifies: at once (done or failed), or as two compounds of the same
// name and arity whose arguments must be unified.
enum class Match { fail, done, compound };

// One pair. With Stored, b may be a stored term: its frame variables belong to frame,
// its skeleton variables match anything, and a live variable bound to a stored structure
// gets a copy. Without, both sides are referred to wherever they lie (the constant
// tables of compiled modules are no flat heap blocks and are never copied). For two
// compounds a and b are left at their headers.
template <bool Stored>
[[gnu::always_inline]] static inline Match match_cells(CELL *&a, CELL *&b, CELL *frame) {
  b = deref(b);
  CELL cb = *b;
  if constexpr (Stored) {
    if (tag_of(cb) == T_FRAMEVAR) {
      b = deref(framevar_cell(frame, cb));
      cb = *b;
    } else if (tag_of(cb) == T_SKELVAR) {
      return Match::done;
    }
  }
  a = deref(a);
  if (a == b) return Match::done;
  CELL ca = *a;
  if (cb == T_VAR) {
    if (ca == T_VAR && a < b) bind(a, ref_to(b));
    else bind(b, cell_for(a));
    return Match::done;
  }
  if (ca == T_VAR) {
    if (is_immediate(cb) || !Stored || on_stack(b)) {
      bind(a, cell_for(b));
    } else {
      // A stored term that holds a itself (through a frame variable) binds a to a cell
      // of the copy while it is copied: that cell, the end of a's chain, takes the copy.
      CELL *copy = _Pcopy(b, frame);
      bind(deref(a), ref_to(copy));
    }
    return Match::done;
  }
  if (ca != cb) return Match::fail;
  if (is_immediate(ca)) return Match::done;
  if (!is_functor(ca)) return same_box(a, b) ? Match::done : Match::fail;
  unsigned n = arity_of_word(a[1]);
  if (n != arity_of_word(b[1])) return Match::fail;
  return n == 0 ? Match::done : Match::compound;
}

// The walk over two compounds of the same name and arity at a and b. Arguments are
// unified from the first to the last, depth first. Those that unify at once are done in
// place; at the first one that is a compound the walk goes down and the arguments after
// it wait on the stack, so a list, whose elements are mostly done at once, leaves nothing
// there.
static std::vector<ArgPairs> unify_store;

template <bool Stored> [[gnu::noinline]] static int unify_compounds(CELL *a, CELL *b, CELL *frame) {
  WorkStack<ArgPairs> pending(unify_store);
  Match m = Match::compound;
  for (;;) {
    while (m == Match::compound) {
      _Pppoll();  // two cyclic terms are walked for ever
      unsigned n = arity_of_word(a[1]);
      CELL *xs = a + 2, *ys = b + 2;
      unsigned i = 0;
      for (; i + 1 < n; ++i) {
        CELL *x = xs + i, *y = ys + i;
        m = match_cells<Stored>(x, y, frame);
        if (m == Match::fail) return 0;
        if (m == Match::compound) {
          pending.push({xs + i + 1, ys + i + 1, n - 1 - i});
          a = x;
          b = y;
          break;
        }
      }
      if (i + 1 >= n) {  // every other argument done: the last one
        a = xs + n - 1;
        b = ys + n - 1;
        m = match_cells<Stored>(a, b, frame);
      }
    }
    if (m == Match::fail) return 0;
    if (!next_pair(pending, a, b)) return 1;
    m = match_cells<Stored>(a, b, frame);
  }
}

// The one unification: a pair decided at once costs no walk.
template <bool Stored> static int unify(CELL *a, CELL *b, CELL *frame) {
  Match m = match_cells<Stored>(a, b, frame);
  if (m == Match::compound) return unify_compounds<Stored>(a, b, frame);
  return m == Match::done ? 1 : 0;
}

int _Ppunify0(CELL *a, CELL *b, CELL *frame) { return unify<true>(a, b, frame); }
// A variable bound to a term outside the stacks (a compiled module's constant, a heap
// copy) gets a copy, while the unifier keeps the addresses of a, b and its pending
// pairs: nothing collects until it is done, and a copy that finds no room is a global
// stack overflow.
int _Ppunify(CELL *a, CELL *b) {
  ++_Pmghold;
  int r = unify<true>(a, b, nullptr);
  --_Pmghold;
  return r;
}
int unify_in_place(CELL *a, CELL *b) { return unify<false>(a, b, nullptr); }

// ---- copying stored terms to the global stack ----

// The cell into of a copy for the clause variable w of frame: its value, or a reference
// to it. So that every reference points to a higher cell, an unbound variable above the
// cell is referred to, and one below it (on the local stack) is bound to the cell.
[[gnu::always_inline]] static inline void copy_frame_variable(CELL *into, CELL w, CELL *frame) {
  CELL *v = deref(framevar_cell(frame, w));
  if (*v != T_VAR) {
    *into = is_immediate(*v) ? *v : ref_to(v);
  } else if (v > into) {
    *into = ref_to(v);
  } else {
    *into = T_VAR;
    bind(v, ref_to(into));
  }
}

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
      case T_FRAMEVAR:
        copy_frame_variable(copy + i, w, frame);
        break;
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

// ---- copies by plan ----

long copy_plan(const CELL *t, uint32_t *plan) {
  if (!is_functor(*t) || size_of_word(t[1]) == 0) return 0;
  long size = size_of_word(t[1]);
  std::vector<uint32_t> steps[STEP_KINDS];
  for (long i = 2; i < size; ++i) {
    CELL w = t[i];
    if (is_ref(w)) {
      steps[STEP_INNER].push_back(uint32_t(i));
      continue;
    }
    switch (tag_of(w)) {
      case T_ATOM:
      case T_INT:
      case T_VAR: break;
      case T_FRAMEVAR: steps[STEP_FRAMEVAR].push_back(uint32_t(i)); break;
      case T_SKELVAR: steps[STEP_FRESH].push_back(uint32_t(i)); break;
      case T_FUNCTOR: ++i; break;
      default: {
        long n = box_cells(w);
        if (n == 0) return 0;  // the block ends short of its size: _Pcopy copies it
        i += n - 1;
      }
    }
  }
  long words = COPY_PLAN_HEADER;
  if (plan) plan[0] = uint32_t(size);
  for (unsigned k = 0; k < STEP_KINDS; ++k) {
    if (plan) {
      plan[1 + k] = uint32_t(steps[k].size());
      std::copy(steps[k].begin(), steps[k].end(), plan + words);
    }
    words += long(steps[k].size());
  }
  return words;
}

// Fills copy, a block of the size of the stored compound t, as _Pcopy fills it.
static void fill_by_plan(CELL *copy, const CELL *t, const uint32_t *plan, CELL *frame) {
  long size = long(plan[0]);
  _Pcellcpy(copy, t, size);
  CELL moved = CELL(reinterpret_cast<uintptr_t>(copy) - reinterpret_cast<uintptr_t>(t));
  const uint32_t *at = plan + COPY_PLAN_HEADER;
  for (const uint32_t *end = at + plan[1 + STEP_INNER]; at < end; ++at) copy[*at] += moved;
  for (const uint32_t *end = at + plan[1 + STEP_FRESH]; at < end; ++at) copy[*at] = T_VAR;
  for (const uint32_t *end = at + plan[1 + STEP_FRAMEVAR]; at < end; ++at)
    copy_frame_variable(copy + *at, copy[*at], frame);
}

#ifndef NDEBUG
// Makes the plan's copy of t at the global stack's top and checks that it is the copy
// _Pcopy makes there, cell for cell, with the same bindings and trail entries: _Pcopy's
// copy is made first and undone, as it binds only the cells that the frame variables
// lead to. The room is made already; collection is held off meanwhile.
static void check_plan(CELL *t, const uint32_t *plan, CELL *frame) {
  long size = long(plan[0]);
  CELL *gstack = P.gstack, *trail = P.trail;
  // Kept from check to check: most copies then cost no allocation.
  static std::vector<std::pair<CELL *, CELL>> bound;
  static std::vector<CELL> cells, trailed, values;
  bound.clear();
  const uint32_t *framevars = plan + COPY_PLAN_HEADER + plan[1 + STEP_INNER] + plan[1 + STEP_FRESH];
  for (const uint32_t *at = framevars; at < framevars + plan[1 + STEP_FRAMEVAR]; ++at) {
    CELL *v = deref(framevar_cell(frame, t[*at]));
    bound.push_back({v, *v});
  }
  ++_Pmghold;
  CELL *expected = _Pcopy(t, frame);
  cells.assign(expected, expected + size);
  trailed.assign(trail, P.trail);
  values.clear();
  for (auto &b : bound) values.push_back(*b.first);
  for (auto &b : bound) *b.first = b.second;
  P.trail = trail;
  P.gstack = gstack - size;
  fill_by_plan(P.gstack, t, plan, frame);
  --_Pmghold;
  assert(expected == P.gstack && std::equal(cells.begin(), cells.end(), P.gstack));
  assert(std::equal(trailed.begin(), trailed.end(), trail, P.trail));
  for (size_t k = 0; k < bound.size(); ++k) assert(*bound[k].first == values[k]);
}
#endif

CELL *copy_by_plan(CELL *t, const uint32_t *plan, CELL *frame) {
  long size = long(plan[0]);
  _Pmgcheck(size);
#ifndef NDEBUG
  // The first copies are all checked, then one in CHECKED_LATER: a check costs a few
  // copies, and a long run checked throughout would take several times as long.
  constexpr unsigned long CHECKED_AT_FIRST = 100000, CHECKED_LATER = 64;
  static unsigned long copies = 0;
  if (++copies <= CHECKED_AT_FIRST || copies % CHECKED_LATER == 0) {
    check_plan(t, plan, frame);
    return P.gstack;
  }
#endif
  CELL *copy = P.gstack -= size;
  fill_by_plan(copy, t, plan, frame);
  return copy;
}

void reserve_by_plan(CELL *t, const uint32_t *plan, CELL *frame) {
  long size = long(plan[0]);
  _Pmgcheck(size);
  CELL *copy = P.gstack -= size;
  // The copy binds a variable below it to its first occurrence, that one to the next and
  // so on; the last one is the cell the variable ends at. Taken from the last one down,
  // each such variable is bound once, straight to that cell, and its other occurrences
  // then lead into the block and are left.
  const uint32_t *first =
      plan + COPY_PLAN_HEADER + plan[1 + STEP_INNER] + plan[1 + STEP_FRESH];
  for (const uint32_t *at = first + plan[1 + STEP_FRAMEVAR]; at-- > first;) {
    CELL *into = copy + *at;
    CELL *v = deref(framevar_cell(frame, t[*at]));
    if (*v == T_VAR && v < copy) {
      *into = T_VAR;
      bind(v, ref_to(into));
    }
  }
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

// A copy still to fill: the arguments of source from arg down to 0 go into copy, each
// limited to depth levels.
struct PendingCopy {
  CELL *source;
  CELL *copy;
  long arg;
  long depth;
};
static std::vector<PendingCopy> copyn_store;

// The unbound cells met by one copy and their new cells: a variable that occurs twice in
// the culprit occurs twice in its copy.
static std::vector<std::pair<CELL *, CELL *>> copyn_variables;

static CELL *variable_copy(CELL *v) {
  for (auto &[original, copy] : copyn_variables)
    if (original == v) return copy;
  CELL *copy = fresh_variable();
  copyn_variables.emplace_back(v, copy);
  return copy;
}

// A list of character codes copied whole: new list cells over the same codes.
static CELL *copy_code_list(CELL *t) {
  CELL *first = nullptr;
  CELL *into = nullptr;
  for (t = deref(t); is_functor(*t); t = deref(t + 3)) {
    CELL *cell = _Pmgfalloc(4);
    cell[0] = *t;
    cell[1] = make_arity_word(2, 0);
    cell[2] = *deref(t + 2);
    cell[3] = T_VAR;
    if (into) *into = ref_to(cell);
    else first = cell;
    into = cell + 3;
  }
  *into = *t;
  return first;
}

// One level of the copy: the cell that stands for t. A compound gets a fresh copy whose
// arguments are pushed to be filled; depth is the number of levels left for t itself.
static CELL *copy_level(CELL *t, CELL *frame, long depth, WorkStack<PendingCopy> &pending) {
  t = deref(t);
  CELL c = *t;
  if (tag_of(c) == T_FRAMEVAR) return framevar_cell(frame, c);
  if (c == T_VAR) return variable_copy(t);
  if (tag_of(c) == T_SKELVAR) return fresh_variable();
  if (!is_functor(c)) return t;
  unsigned n = arity_of_word(t[1]);
  // A code list reached at the limit counts one level more, and so does each of its
  // tails, which are code lists too: it is copied whole.
  if (depth == 0 && c == make_functor(_P_dot) && n == 2 && _Pulstoas(t)) return copy_code_list(t);
  CELL *copy = _Pugcompound(n);
  if (!copy) return t;
  copy[0] = c;
  copy[1] = make_arity_word(n, 0);
  pending.push({t, copy, long(n) - 1, depth});
  return copy;
}

CELL *_Ppcopyn(CELL *t, CELL *frame, long depth) {
  WorkStack<PendingCopy> pending(copyn_store);
  copyn_variables.clear();
  CELL *copy = copy_level(t, frame, depth, pending);
  CELL question = make_atom(_P_question);
  // From the last argument to the first, each one's copy done before the next.
  while (!pending.empty()) {
    PendingCopy &pc = pending.top();
    if (pc.arg < 0) {
      pending.pop();
      continue;
    }
    long i = pc.arg--;
    CELL *slot = pc.copy + 2 + i;
    if (pc.depth > 0) *slot = cell_for(copy_level(pc.source + 2 + i, frame, pc.depth - 1, pending));
    else *slot = question;
  }
  return copy;
}
