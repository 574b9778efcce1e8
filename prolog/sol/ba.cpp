// ba.cpp: arithmetic evaluation: the value stack, the evaluator, coercion, is/2, the
// comparisons and the evaluation services of other builtins. The stack is empty between
// top-level evaluations; an error empties it before it is raised, and an error that a
// foreign handler returns from travels back as a null entry to the top-level entry.
#include "ba.h"

#include <cstring>

#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "vlong.h"

// ---- the value stack ----

// The empty position is vstack[16], where nothing is written; entries follow three cells
// apart from vstack[19] on, as many as fit.
constexpr long STACK_BASE = 16;
constexpr long STACK_ENTRIES =
    (long(sizeof(Q::vstack) / sizeof(CELL)) - STACK_BASE - ENTRY_CELLS) / ENTRY_CELLS;
static_assert(STACK_ENTRIES == 36, "the value stack holds 36 entries");

static CELL *const stack_empty = &P.vstack[STACK_BASE];
static CELL *const stack_last = &P.vstack[STACK_BASE + STACK_ENTRIES * ENTRY_CELLS];
static CELL *baval = stack_empty;

// Nesting of function applications in the evaluation under way: each one costs C stack,
// so a term nested deeper than this is refused instead of overflowing it.
constexpr long MAX_EVAL_DEPTH = 10000;
static long eval_depth = 0;

// What the foreign handler returned for the last error raised here.
static int handler_result = 0;

// ---- operands that wait ----

// The term cells that an evaluation takes up later: the second operand of a binary
// function or a comparison while the first is evaluated, the term of max/min while its
// arguments are, the result cell of is/2 while its value is. A big-integer result may
// run the collector, which moves the terms, so these are its roots and are read back
// when their turn comes. A function keeps at most one and a top-level evaluation one
// more, so the evaluation's depth bounds them; an error drops them all.
static CELL *waiting[MAX_EVAL_DEPTH + 2];
static long waiting_count = 0;

void _Pa_waiting(CELL ***first, CELL ***last) {
  *first = waiting;
  *last = waiting + waiting_count;
}

long ba_wait(CELL *t) {
  waiting[waiting_count] = t;
  return waiting_count++;
}

CELL *ba_waited(long slot) { return waiting[slot]; }

void ba_unwait(long slot) { waiting_count = slot; }

bool ba_evaluate_pair(CELL *a, CELL *b, CELL **ea, CELL **eb) {
  long slot = ba_wait(b);
  *ea = _Pa_evala(a);
  if (!*ea) return false;  // the error dropped the waiting operands
  b = ba_waited(slot);
  ba_unwait(slot);
  *eb = _Pa_evala(b);
  return *eb != nullptr;
}

CELL *ba_push() {
  if (baval >= stack_last) return ba_ret();
  baval += ENTRY_CELLS;
  return baval;
}

void ba_pop() { baval -= ENTRY_CELLS; }

void _Pa_entries(CELL **first, CELL **last) {
  *first = stack_empty + ENTRY_CELLS;
  *last = baval;
}

CELL *ba_raise(long cls, long code) {
  baval = stack_empty;
  waiting_count = 0;
  handler_result = _Pbureterr(cls, code);
  return nullptr;
}

CELL *ba_ret() { return ba_raise(ERR_ARITH, 0); }

// A top-level evaluation starts on an empty stack, whatever an abort left behind.
static void begin_evaluation() {
  baval = stack_empty;
  waiting_count = 0;
  eval_depth = 0;
}

static void end_evaluation() {
  baval = stack_empty;
  waiting_count = 0;
}

// ---- coercion ----

// Integers in -32766..32766 combine exactly in plain integer arithmetic.
static bool outside_window(const CELL *e) {
  if (!entry_is_int(e)) return false;
  int64_t v = entry_int(e);
  return v <= -32767 || v >= 32767;
}

void ba_tobig(CELL *e) {
  if (entry_is_int(e)) set_entry_big(e, Pvl_fromint(entry_int(e)));
}

void ba1_fcoer(CELL *e) {
  if (entry_is_int(e)) set_entry_float(e, double(entry_int(e)));
  else if (entry_is_big(e)) set_entry_float(e, Pvl_tofloat(entry_box(e)));
}

void ba2_fcoer(CELL *a, CELL *b) {
  ba1_fcoer(a);
  ba1_fcoer(b);
}

void ba2_vlcoer(CELL *a, CELL *b) {
  ba_tobig(a);
  ba_tobig(b);
}

void ba_coer(CELL *a, CELL *b) {
  if (entry_is_float(a) || entry_is_float(b)) ba2_fcoer(a, b);
  else if (entry_is_big(a) || entry_is_big(b) || outside_window(a) || outside_window(b))
    ba2_vlcoer(a, b);
}

// ---- evaluation ----

typedef CELL *(*EvalTerm)(CELL *);
typedef CELL *(*EvalPair)(CELL *, CELL *);

// Calls an evaluable function with the shape of its record's arity.
static CELL *apply(const proprec *r, CELL *t) {
  if (!r->value) return ba_ret();
  if (++eval_depth > MAX_EVAL_DEPTH) return ba_ret();
  CELL *e;
  switch (r->arity) {
    case 1: e = reinterpret_cast<EvalTerm>(r->value)(t + 2); break;
    case 2: e = reinterpret_cast<EvalPair>(r->value)(t + 2, t + 3); break;
    default: e = reinterpret_cast<EvalTerm>(r->value)(t); break;
  }
  --eval_depth;
  return e;
}

CELL *_Pa_evala(CELL *t) {
  // An operand of compiled code that an inner call has evaluated already.
  if (ba_is_entry(t)) return t;
  // A chain of global values longer than the number of atoms is a cycle.
  intptr_t hops = 0;
  for (;;) {
    t = deref(t);
    CELL c = *t;
    if (is_int(c)) {
      CELL *e = ba_push();
      if (e) set_entry_int(e, int_of(c));
      return e;
    }
    if (c == real_header) {
      CELL *e = ba_push();
      if (e) {
        e[0] = real_header;
        e[1] = t[1];
      }
      return e;
    }
    if (tag_of(c) == T_LONG) {
      CELL *e = ba_push();
      if (!e) return e;
      if (upayload(c) == 0) set_entry_int(e, int64_t(t[1]));
      else set_entry_big(e, t);
      return e;
    }
    if (!is_atom(c) && !is_functor(c)) return ba_ret();
    CELL atom = atom_of(c);
    unsigned n = is_functor(c) ? arity_of_word(t[1]) : 0;
    if (atom == _P_dot && n == 2) {
      // [X] is the value of X, so "a" stands for the code of a.
      if (*deref(t + 3) != make_atom(_P_nil)) return ba_ret();
      t += 2;
      continue;
    }
    const proprec *r = _Pmfuncof(atom, n);
    if (!r) r = _Pmfuncof(atom, 99);
    if (r) return apply(r, t);
    const proprec *g = _Pmxof(atom, K_GLOBAL);
    if (!g || !g->value || ++hops > P.atomcount) return ba_ret();
    t = reinterpret_cast<CELL *>(const_cast<void **>(&g->value));
  }
}

CELL *_Pa_eval(CELL *t) { return _Pa_evala(t); }

bool eval_integer(CELL *t, int64_t *value, int *raised) {
  begin_evaluation();
  CELL *e = _Pa_evala(t);
  if (e && !entry_is_int(e)) e = ba_ret();
  if (!e) {
    *raised = handler_result;
    return false;
  }
  *value = entry_int(e);
  end_evaluation();
  return true;
}

int64_t _Pa_evali(CELL *t) {
  int64_t value;
  int raised;
  if (eval_integer(t, &value, &raised)) return value;
  P.status = raised;
  return 0;
}

double _Pa_evalf(CELL *t) {
  begin_evaluation();
  CELL *e = _Pa_evala(t);
  if (!e) {
    P.status = handler_result;
    return 0.0;
  }
  ba1_fcoer(e);
  end_evaluation();
  return entry_float(e);
}

// ---- services of compiled arithmetic ----

void ba_begin() { begin_evaluation(); }
void ba_end() { end_evaluation(); }
CELL *ba_top() { return baval; }
int ba_handler_result() { return handler_result; }

// ---- is/2 ----

static bool number_or_unbound(CELL c) {
  return c == T_VAR || is_int(c) || tag_of(c) == T_LONG || c == real_header;
}

// A long box outside the stacks belongs to a global value's heap copy, which a later
// setval/2 frees: the result gets a copy of its own.
static CELL *stack_box(CELL *box) {
  if (box <= P.gbase) return box;
  long cells = long(upayload(box[0])) + 2;
  CELL *copy = _Pmgfalloc(cells);
  memcpy(copy, box, size_t(cells) * sizeof(CELL));
  return copy;
}

bool ba_result_target(CELL *x) { return number_or_unbound(*deref(x)); }

// Cells that binding x to the value of an entry may take: a box of its own unless it is a
// small integer.
static long result_cells(const CELL *e) {
  if (entry_is_int(e)) return fits_small(intptr_t(entry_int(e))) ? 0 : 2;
  if (entry_is_float(e)) return 2;
  const CELL *box = entry_box(e);
  return upayload(box[0]) == 0 ? 2 : long(upayload(box[0])) + 2;
}

static int unify_value(CELL *x, CELL *e) {
  if (entry_is_int(e)) return _cUXl(x, entry_int(e));
  if (entry_is_float(e)) return _cUXf(x, entry_float(e));
  CELL *box = entry_box(e);
  if (upayload(box[0]) == 0) return _cUXl(x, int64_t(box[1]));
  return _cUXpp(x, stack_box(box));
}

// Unifies x with the value of an entry, in the one form integers have as terms. x may
// be a cell of the global stack: the room for the value's box is made first, which may
// collect, x is read back after it and nothing collects while it is bound.
static int unify_entry(CELL *x, CELL *e) {
  long cells = result_cells(e);
  if (cells == 0) return unify_value(x, e);
  long slot = ba_wait(x);
  _Pmgreserve(cells);
  x = ba_waited(slot);
  ba_unwait(slot);
  int r = unify_value(x, e);
  _Pmgrelease();
  return r;
}

int ba_unify_entry(CELL *x, CELL *e) { return unify_entry(x, e); }

// Error (2, 0) from a builtin: the result is the foreign handler's.
static int refuse() {
  ba_ret();
  return handler_result;
}

// X is the value of an evaluation that op completes on the value stack.
template <typename Op> static int finish_is(CELL *x, Op op) {
  P.status = STATUS_SUCCESS;
  begin_evaluation();
  if (!number_or_unbound(*deref(x))) return refuse();
  long slot = ba_wait(x);  // the evaluation may collect
  CELL *e = op();
  if (!e) return handler_result;
  x = ba_waited(slot);
  ba_unwait(slot);
  int r = unify_entry(x, e);
  end_evaluation();
  P.status = r;
  return r;
}

// ---- comparison ----

constexpr int CMP_RAISED = 2;

// -1, 0 or 1 as the value of a is below, equal to or above that of b; CMP_RAISED after
// an error that the foreign handler returned from.
int ba_order(CELL *ea, CELL *eb) {
  if (entry_is_int(ea) && entry_is_int(eb)) {
    // The order is the one big-integer arithmetic would give, without the boxes.
    int64_t x = entry_int(ea), y = entry_int(eb);
    return (x > y) - (x < y);
  }
  ba_coer(ea, eb);
  if (entry_is_float(ea)) {
    // Anything neither greater nor equal, an unordered NaN included, counts as less.
    double x = entry_float(ea), y = entry_float(eb);
    return x > y ? 1 : x == y ? 0 : -1;
  }
  return Pvl_cmp(entry_box(ea), entry_box(eb));
}

static int ba_cmp(CELL *a, CELL *b) {
  begin_evaluation();
  CELL *ea, *eb;
  if (!ba_evaluate_pair(a, b, &ea, &eb)) return CMP_RAISED;
  int order = ba_order(ea, eb);
  end_evaluation();
  return order;
}

template <typename Holds> static int relation(CELL *a, CELL *b, Holds holds) {
  P.status = STATUS_SUCCESS;
  int order = ba_cmp(a, b);
  if (order == CMP_RAISED) return handler_result;
  int r = holds(order) ? 1 : 0;
  P.status = r;
  return r;
}

// ---- fast paths ----

// The small-integer result of Y+N or Y-N: bind an unbound X, compare a number X; any
// other X is refused as is/2 refuses it.
static int small_result(CELL *x, intptr_t v) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(x);
  if (*t == T_VAR) {
    bind(t, make_int(v));
    return 1;
  }
  if (!number_or_unbound(*t)) return refuse();
  return is_int(*t) && int_of(*t) == v ? 1 : 0;
}

// Y with the constant N as the second entry, combined by op.
static int general_path(CELL *x, CELL *y, int n, CELL *(*op)(CELL *, CELL *)) {
  return finish_is(x, [y, n, op]() -> CELL * {
    CELL *ey = _Pa_evala(y);
    if (!ey) return nullptr;
    CELL *en = ba_push();
    if (!en) return nullptr;
    set_entry_int(en, n);
    return op(ey, en);
  });
}

extern "C" {

// ---- is/2 and the comparisons ----

int _Pais(CELL *x, CELL *e) {
  // Compiled code passes constants and entries directly: no evaluation needed.
  if (is_int(*e) || *e == ENTRY_INT) {
    P.status = STATUS_SUCCESS;
    CELL c = *deref(x);
    if (!number_or_unbound(c)) return refuse();
    int r = _cUXl(x, is_int(*e) ? int64_t(int_of(*e)) : int64_t(e[1]));
    P.status = r;
    return r;
  }
  return finish_is(x, [e] { return _Pa_evala(e); });
}

int _Pagt(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o > 0; }); }
int _Page(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o >= 0; }); }
int _Paeq(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o == 0; }); }
int _Pane(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o != 0; }); }
int _Palt(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o < 0; }); }
int _Pale(CELL *a, CELL *b) { return relation(a, b, [](int o) { return o <= 0; }); }

// ---- fast paths of compiled code ----

int _Paaddn(CELL *x, CELL *y, int n) {
  CELL *t = deref(y);
  if (is_int(*t) && int_of(*t) < 32000) return small_result(x, int_of(*t) + n);
  return general_path(x, y, n, ba_add);
}

int _Pasubn(CELL *x, CELL *y, int n) {
  CELL *t = deref(y);
  if (is_int(*t) && int_of(*t) > -32000) return small_result(x, int_of(*t) - n);
  return general_path(x, y, n, ba_sub);
}

int _Pafpe(void) { return refuse(); }

}  // extern "C"
