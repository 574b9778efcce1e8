// bsl.cpp: list collections, a chain of collection blocks edited at the front, at the
// end and at the cursor of a reference, and the records of the all-solutions calls
// whose solutions wait on the solution stack (a list in slot 1 of the instance '$sz').
// A cursor block is checked against the list's chain whenever a block of the list has
// been freed since the cursor was set, so a cursor never reads a freed block.
#include "bs2.h"

#include <cstddef>
#include <vector>

#include "ba.h"
#include "bc_order.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"

// ---- keys and blocks ----

enum ListKey : long { KEY_FRONT = 0, KEY_CURSOR = 1, KEY_END = 2 };

long list_key(CELL *key) {
  P.status = STATUS_SUCCESS;
  int64_t k = _Pa_evali(deref(key));
  if (P.status == STATUS_FAIL || k < KEY_FRONT || k > KEY_END) return _Pbsuerr("key"), -1;
  return long(k);
}

static CELL *first_block(CELL *d) { return data_root(d); }

static CELL *bslnew(CELL *d) { return _Pbsballoc(_Pbsusize(block_entry(d, D_SKELETON), 0)); }

static CELL *bsllast(CELL *d) {
  CELL *b = first_block(d);
  while (block_link(b)) b = block_link(b);
  return b;
}

// The block whose link is b: the descriptor heads the chain.
static CELL *predecessor(CELL *d, CELL *b) {
  CELL *p = d;
  while (block_link(p) && block_link(p) != b) p = block_link(p);
  return p;
}

static void add_count(CELL *d, long delta) {
  set_descriptor_int(d, D_COUNT, descriptor_int(d, D_COUNT) + delta);
}

static void freed_a_block(CELL *d) {
  set_descriptor_int(d, D_GENERATION, descriptor_int(d, D_GENERATION) + 1);
}

// ---- the cursor ----

static bool in_chain(CELL *d, const CELL *b) {
  for (CELL *x = first_block(d); x; x = block_link(x))
    if (x == b) return true;
  return false;
}

// The cursor block of a reference: 0 when the cursor is at the end or holds no block;
// a block that is no longer part of the list raises (8, 1).
static CELL *cursor_block(CELL *r, bool *stale) {
  *stale = false;
  CELL c = *block_entry(r, R_BLOCK);
  if (c == 0 || !is_ref(c)) return nullptr;
  CELL *b = ref_target(c);
  CELL *d = descriptor_of(r);
  if (*block_entry(r, R_GENERATION) == *block_entry(d, D_GENERATION)) return b;
  if (!in_chain(d, b)) {
    if (*block_entry(r, R_GENERATION) != make_int(-1)) *stale = true;
    return nullptr;
  }
  *block_entry(r, R_GENERATION) = *block_entry(d, D_GENERATION);
  return b;
}

static long cursor_index(CELL *r) {
  CELL c = *block_entry(r, R_INDEX);
  return is_int(c) ? long(int_of(c)) : 0;
}

// ---- insertion and deletion ----

static void bslinsert(CELL *d, CELL *b, long pos, CELL *val) {
  long count = block_used(b);
  if (count < block_cap(b)) {
    for (long i = count; i > pos; --i) *block_entry(b, i) = *block_entry(b, i - 1);
    *block_entry(b, pos) = ENTRY_EMPTY;
    add_count(d, _Pbsbnput(b, block_entry(b, pos), val));
    _Pbsbsetref(b, pos);
    return;
  }
  CELL *n = bslnew(d);
  if (pos == 0) {
    CELL *p = predecessor(d, b);
    block_link(n) = b;
    block_link(p) = n;
  } else {
    long moved = count - pos;
    for (long i = 0; i < moved; ++i) {
      *block_entry(n, i + 1) = *block_entry(b, pos + i);
      *block_entry(b, pos + i) = ENTRY_EMPTY;
    }
    set_block_used(b, pos);
    set_block_used(n, moved);
    block_link(n) = block_link(b);
    block_link(b) = n;
  }
  add_count(d, _Pbsbnput(n, block_entry(n, 0), val));
  _Pbsbsetref(n, 0);
}

static void bsldelete(CELL *d, CELL *b, long pos) {
  if (!b || block_used(b) == 0 || pos >= block_used(b)) return;
  add_count(d, _Pbsbnfree(b, block_entry(b, pos)));
  long n = block_used(b);
  if (n > 0) {
    if (pos < n)
      _Pbsbsetref(b, pos);
    else if (block_link(b))
      _Pbsbsetref(block_link(b), 0);
    else
      _Pbsbsetref(b, pos - 1);
    for (long i = pos; i < n; ++i) *block_entry(b, i) = *block_entry(b, i + 1);
    *block_entry(b, n) = ENTRY_EMPTY;
    return;
  }
  if (first_block(d) == b && !block_link(b)) {
    _Pbsbsetref(b, 0);
    return;
  }
  CELL *p = predecessor(d, b);
  CELL *next = block_link(b);
  block_link(p) = next;
  block_link(b) = nullptr;
  _Pbsbfree(b);
  freed_a_block(d);
  if (next)
    _Pbsbsetref(next, 0);
  else
    _Pbsbsetref(p, block_used(p) - 1);
}

// ---- the kind's routines ----

CELL *_PbslPut(CELL *r, CELL *key, CELL *val) {
  long k = list_key(key);
  if (k < 0) return nullptr;
  CELL *d = descriptor_of(r);
  bool stale;
  CELL *c = cursor_block(r, &stale);
  if (stale) return _Pbsuerr("cursor"), nullptr;
  if (k == KEY_CURSOR && (!c || block_used(c) == 0)) k = KEY_FRONT;
  if (k == KEY_FRONT) {
    bslinsert(d, first_block(d), 0, val);
  } else if (k == KEY_CURSOR) {
    bslinsert(d, c, cursor_index(r) + 1, val);
  } else {
    CELL *last = bsllast(d);
    bslinsert(d, last, block_used(last), val);
  }
  return nullptr;
}

CELL *_PbslGet(CELL *r, CELL *key) {
  long k = list_key(key);
  if (k < 0) return nullptr;
  CELL *d = descriptor_of(r);
  if (block_used(first_block(d)) == 0) return nullptr;
  if (k == KEY_FRONT) return block_entry(first_block(d), 0);
  if (k == KEY_CURSOR) {
    bool stale;
    CELL *c = cursor_block(r, &stale);
    if (stale) return _Pbsuerr("cursor"), nullptr;
    long i = cursor_index(r);
    return c && i < block_used(c) ? block_entry(c, i) : nullptr;
  }
  CELL *last = bsllast(d);
  return block_used(last) ? block_entry(last, block_used(last) - 1) : nullptr;
}

void _PbslDel(CELL *r, CELL *key) {
  long k = list_key(key);
  if (k < 0) return;
  CELL *d = descriptor_of(r);
  if (block_used(first_block(d)) == 0) return;
  if (k == KEY_FRONT) {
    bsldelete(d, first_block(d), 0);
  } else if (k == KEY_CURSOR) {
    bool stale;
    CELL *c = cursor_block(r, &stale);
    if (!c) {
      _Pbsuerr("cursor");
      return;
    }
    bsldelete(d, c, cursor_index(r));
  } else {
    CELL *last = bsllast(d);
    if (block_used(last)) bsldelete(d, last, block_used(last) - 1);
  }
}

CELL *_PbslNext(CELL *r, CELL **key_out) {
  *key_out = nullptr;
  bool stale;
  CELL *c = cursor_block(r, &stale);
  if (stale) return _Pbsuerr("cursor"), nullptr;
  long i = cursor_index(r);
  if (!c || i < 0 || i >= block_used(c)) return nullptr;
  CELL *e = block_entry(c, i);
  if (i + 1 < block_used(c))
    _Pbsbsetref(c, i + 1);
  else
    _Pbsbsetref(block_link(c), 0);
  return e;
}

void list_pop_front(CELL *r) {
  CELL *d = descriptor_of(r);
  _Pbsb_bref = r;
  bsldelete(d, first_block(d), 0);
}

// ---- searching ----

int _3_cblloc(CELL *obj, CELL *slot, CELL *term) {
  P.status = STATUS_SUCCESS;
  CELL *end = _Pbsubref(obj, slot);
  P.status = STATUS_SUCCESS;
  CELL *r = end && is_ref(*end) && is_block_header(*ref_target(*end)) ? ref_target(*end) : nullptr;
  if (!r || !descriptor_of(r) || !is_live_descriptor(descriptor_of(r))) return STATUS_FAIL;
  if (descriptor_int(descriptor_of(r), D_KIND) != KIND_LIST) return _Pbsuerr("kind");
  _Pbsb_bref = r;
  bool stale;
  CELL *b = cursor_block(r, &stale);
  if (stale) return _Pbsuerr("cursor");
  CELL *t = deref(term);
  for (long i = cursor_index(r); b; b = block_link(b), i = 0) {
    for (; i < block_used(b); ++i) {
      if (_Pbc_equ(t, entry_term(block_entry(b, i)))) {
        _Pbsbsetref(b, i);
        return STATUS_SUCCESS;
      }
    }
  }
  _Pbsbsetref(nullptr, 0);
  return STATUS_SUCCESS;
}

// ---- the solution stack ----

// A running all-solutions call: its number, the newest choice point when it began (its
// own), and the entries the solution stack held before its marker.
struct SolutionCall {
  intptr_t id;
  CELL *choice;
  long depth;
};
static std::vector<SolutionCall> solution_calls;
static intptr_t last_solution_id;

// The reference of the solution stack, or 0 when there is none.
static CELL *solution_stack() {
  CELL name = make_atom(_Pmfindas("$sz"));
  CELL slot = make_int(1);
  CELL *end = _Pbsubref(&name, &slot);
  P.status = STATUS_SUCCESS;
  if (!end || !is_ref(*end) || !is_block_header(*ref_target(*end))) return nullptr;
  CELL *r = ref_target(*end);
  CELL *d = descriptor_of(r);
  if (!d || !is_live_descriptor(d) || descriptor_int(d, D_KIND) != KIND_LIST) return nullptr;
  return r;
}

static long stack_depth(CELL *r) { return r ? descriptor_int(descriptor_of(r), D_COUNT) : 0; }

int _1_szo(CELL *id) {
  P.status = STATUS_SUCCESS;
  solution_calls.push_back({++last_solution_id, P.bf, stack_depth(solution_stack())});
  return _Pbuint(id, last_solution_id);
}

int _1_szc(CELL *id) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(id);
  if (!is_int(*t)) return STATUS_SUCCESS;
  for (size_t i = solution_calls.size(); i-- > 0;) {
    if (solution_calls[i].id == int_of(*t)) {
      solution_calls.resize(i);
      break;
    }
  }
  return STATUS_SUCCESS;
}

int _0_szr() {
  solution_calls.clear();
  return STATUS_SUCCESS;
}

// Choice points lie on the global stack, which grows down: a call whose choice point is
// not above c began after the catch that c belongs to was entered.
void solutions_unwind(CELL *c) {
  if (solution_calls.empty() || solution_calls.back().choice > c) return;
  CELL *r = solution_stack();
  CELL *saved = _Pbsb_bref;
  while (!solution_calls.empty() && solution_calls.back().choice <= c) {
    long depth = solution_calls.back().depth;
    solution_calls.pop_back();
    while (r && stack_depth(r) > depth) list_pop_front(r);
  }
  _Pbsb_bref = saved;
}

// The front entry's term when it is name(N, ...) of arity arity for this call number.
static bool entry_of_call(CELL *t, CELL name, unsigned arity, intptr_t id) {
  return *t == make_functor(name) && arity_of_word(t[1]) == arity && *deref(t + 2) == make_int(id);
}

// '$szg'(N, L): pops the entries of call N down to its marker, building the list of their
// solutions, oldest first, on the global stack; entries of other calls met on the way
// are leftovers and dropped. Fails when the stack runs out before the marker.
int _2_szg(CELL *id, CELL *list) {
  P.status = STATUS_SUCCESS;
  CELL *n = deref(id);
  CELL *r = solution_stack();
  if (!is_int(*n) || !r) return STATUS_FAIL;
  intptr_t call = int_of(*n);
  CELL marker = _Pmfindas("$se"), solution = _Pmfindas("$fa");
  CELL result = make_atom(_P_nil);
  CELL *d = descriptor_of(r);
  // The list is built from the back with its cells' addresses in hand: the collector
  // stays off while the solutions are copied.
  _Pmgreserve(1024);
  for (;;) {
    CELL *front = first_block(d);
    if (block_used(front) == 0) {
      _Pmgrelease();
      _1_szc(n);
      return STATUS_FAIL;
    }
    CELL *t = entry_term(block_entry(front, 0));
    if (entry_of_call(t, marker, 1, call)) {
      list_pop_front(r);
      _1_szc(n);
      CELL *cell = _Pmgfalloc(1);
      *cell = result;
      _Pmgrelease();
      return _Pbunify(list, cell);
    }
    if (entry_of_call(t, solution, 2, call)) {
      CELL *copy = _Ppcopy0(t, nullptr);
      CELL *pair = _Pmgfalloc(4);
      pair[0] = make_functor(_P_dot);
      pair[1] = make_arity_word(2, 4);
      pair[2] = cell_for(copy + 3);
      pair[3] = result;
      result = ref_to(pair);
    }
    list_pop_front(r);
  }
}
