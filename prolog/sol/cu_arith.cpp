// cu_arith.cpp: the arithmetic of compiled modules: is/2 and the comparisons as generated
// code writes them, the evaluator calls nested in their expressions, the goal that the
// report of an error raised there shows, and the compiler's evaluation of constant
// expressions. A statement leaves the value stack as it found it, empty, on every path.
#include "cu_arith.h"

#include "ba.h"
#include "bf1.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"

// ---- the statement under way ----

// An error whose foreign handler returns ends the evaluation: the pushes and calls left
// in the statement do nothing, and the statement answers what the handler returned.
static bool raised = false;
static int raised_result = 0;

// The goal of the statement, for an error report: its skeleton in the module's constant
// table, where '$Var'(Offset) names the clause's slot cf + Offset, '$Tmp'(N) temporary N
// and '$Fresh'(N) a variable that is unbound when the statement starts.
static const CELL *culprit_skeleton = nullptr;
static CELL *culprit_frame = nullptr;

static void start(const CELL *goal, CELL *cf) {
  P.status = STATUS_SUCCESS;
  ba_begin();
  raised = false;
  culprit_skeleton = goal;
  culprit_frame = cf;
}

static void note_raised() {
  raised = true;
  raised_result = ba_handler_result();
}

static int finish(int result) {
  culprit_skeleton = nullptr;
  if (raised) result = raised_result;
  else P.status = result;
  ba_end();
  return result;
}

// ---- the report's goal ----

constexpr int FRESH_NAMES = 16;
constexpr int BUILD_DEPTH = 16;

struct Build {
  CELL var, tmp, fresh;  // atom numbers of the markers
  CELL *cf;
  intptr_t names[FRESH_NAMES];
  CELL *cells[FRESH_NAMES];
  int named = 0;
};

static CELL fresh_cell(Build &b, CELL *name) {
  CELL *n = deref(name);
  if (is_int(*n))
    for (int i = 0; i < b.named; ++i)
      if (b.names[i] == int_of(*n)) return ref_to(b.cells[i]);
  CELL *v = _Pmgfalloc(1);
  *v = T_VAR;
  if (is_int(*n) && b.named < FRESH_NAMES) {
    b.names[b.named] = int_of(*n);
    b.cells[b.named++] = v;
  }
  return ref_to(v);
}

// The cell for the skeleton's subterm at t, with the markers replaced by what they name;
// below the depth that a report shows, the skeleton's own subterm is kept.
static CELL build(Build &b, CELL *t, int depth) {
  t = deref(t);
  CELL c = *t;
  if (!is_functor(c)) return cell_for(t);
  unsigned n = arity_of_word(t[1]);
  if (n == 1) {
    CELL *a = deref(t + 2);
    if (atom_of(c) == b.var && is_int(*a)) return cell_for(deref(b.cf + int_of(*a)));
    if (atom_of(c) == b.tmp && is_int(*a) && int_of(*a) > 0 && int_of(*a) < 128)
      return cell_for(deref(P.t[int_of(*a)]));
    if (atom_of(c) == b.fresh || atom_of(c) == b.tmp) return fresh_cell(b, a);
  }
  if (depth >= BUILD_DEPTH) return ref_to(t);
  CELL *f = _Pmgfalloc(2 + long(n));
  f[0] = c;
  f[1] = t[1];
  for (unsigned i = 0; i < n; ++i) f[2 + i] = build(b, t + 2 + i, depth + 1);
  return ref_to(f);
}

CELL *_Pa_compiled_culprit() {
  if (!culprit_skeleton) return nullptr;
  Build b;
  b.var = _Pmfindas("$Var");
  b.tmp = _Pmfindas("$Tmp");
  b.fresh = _Pmfindas("$Fresh");
  b.cf = culprit_frame;
  const CELL *skeleton = culprit_skeleton;
  culprit_skeleton = nullptr;  // an error is reported once
  CELL *g = _Pmgfalloc(1);
  *g = build(b, const_cast<CELL *>(skeleton), 0);
  return g;
}

// ---- evaluation on behalf of the compiler ----

static int quiet(long, long, void *, CELL *, CELL *, CELL *) { return 0; }

// $pMucalc(E, R): R is the value of E, as is/2 gives it; fails, with nothing reported,
// where is/2 would raise an error. The handler is the foreign one, so that the error
// travels back through the evaluator instead of into a report.
int _2_pMucalc(CELL *e, CELL *r) {
  ErrorHandler saved = user_error_exit;
  _Pbuseterr(quiet);
  int ok = _Pais(r, e);
  user_error_exit = saved;
  P.status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return P.status;
}

extern "C" {

// ---- statements ----

void _cAXstart(CELL *x, const CELL *goal, CELL *cf) {
  start(goal, cf);
  // is/2 refuses a result that can be no number before it evaluates anything.
  if (x && !ba_result_target(x)) {
    ba_ret();
    note_raised();
  }
}

void _cAXpush(CELL *t) {
  if (raised || ba_is_entry(t)) return;
  if (!_Pa_evala(t)) note_raised();
}

CELL *_cAXcall1(CELL *(*f)(CELL *)) {
  if (raised) return ba_top();
  CELL *e = f(ba_top());
  if (!e) {
    note_raised();
    return ba_top();
  }
  return e;
}

CELL *_cAXcall2(CELL *(*f)(CELL *, CELL *)) {
  if (raised) return ba_top();
  CELL *b = ba_top();
  CELL *e = f(b - ENTRY_CELLS, b);
  if (!e) {
    note_raised();
    return ba_top();
  }
  return e;
}

int _cAXis(CELL *x) {
  if (raised) return finish(0);
  return finish(ba_unify_entry(x, ba_top()));
}

int _cAXcmp(int relation) {
  if (raised) return finish(0);
  CELL *b = ba_top();
  int order = ba_order(b - ENTRY_CELLS, b);
  bool holds = false;
  switch (relation) {
    case ARITH_EQ: holds = order == 0; break;
    case ARITH_NE: holds = order != 0; break;
    case ARITH_LT: holds = order < 0; break;
    case ARITH_GT: holds = order > 0; break;
    case ARITH_LE: holds = order <= 0; break;
    case ARITH_GE: holds = order >= 0; break;
    default: break;
  }
  return finish(holds ? 1 : 0);
}

int _cAXaddn(CELL *x, CELL *y, long n, const CELL *goal, CELL *cf) {
  start(goal, cf);
  int r = _Paaddn(x, y, int(n));
  culprit_skeleton = nullptr;
  return r;
}

int _cAXsubn(CELL *x, CELL *y, long n, const CELL *goal, CELL *cf) {
  start(goal, cf);
  int r = _Pasubn(x, y, int(n));
  culprit_skeleton = nullptr;
  return r;
}

}  // extern "C"
