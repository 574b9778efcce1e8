// cu_arith.cpp: the arithmetic of compiled modules: is/2 and the comparisons as generated
// code writes them, the evaluator calls nested in their expressions, the goal that the
// report of an error raised there shows (and the report of an undefined call that
// compiled code makes), and the compiler's evaluation of constant expressions. A
// statement leaves the value stack as it found it, empty, on every path.
#include "cu_arith.h"

#include <iterator>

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
// and '$Fresh'(N) a variable that is unbound when the statement starts. A goal of a
// generated disjunction or negation comes as '$Called'(Skeleton). A compound of the
// source that has the form of one of these (or of '$Lit'/1) comes as '$Lit'(Compound),
// which stands for the compound itself.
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

// ---- terms of skeletons ----

constexpr int FRESH_NAMES = 16;
// The levels of its goal that a report shows, as it shows an interpreted goal's. A term
// to evaluate is built down to the depth at which the evaluator refuses a term, and the
// skeleton's own subterm below it is refused as well.
constexpr long REPORT_LEVELS = 4;
constexpr long TERM_LEVELS = 10000;
// The room that the copy of a called goal's report is given, as the interpreter gives
// the copy of its culprit.
constexpr long REPORT_COPY_CELLS = 1024;

struct Build {
  CELL var, tmp, fresh, literal;  // atom numbers of the markers
  CELL *cf;
  bool report;
  intptr_t names[FRESH_NAMES];
  CELL *cells[FRESH_NAMES];
  int named = 0;
};

static Build builder(CELL *cf, bool report) {
  Build b;
  b.var = _Pmfindas("$Var");
  b.tmp = _Pmfindas("$Tmp");
  b.fresh = _Pmfindas("$Fresh");
  b.literal = _Pmfindas("$Lit");
  b.cf = cf;
  b.report = report;
  return b;
}

// A fresh variable for '$Fresh'(N), the same one for every occurrence of N.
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

static bool is_marker(const Build &b, CELL *t) {
  return is_functor(*t) && arity_of_word(t[1]) == 1 &&
         (atom_of(*t) == b.var || atom_of(*t) == b.tmp || atom_of(*t) == b.fresh);
}

static bool is_literal(const Build &b, CELL *t) {
  return is_functor(*t) && arity_of_word(t[1]) == 1 && atom_of(*t) == b.literal &&
         is_functor(*deref(t + 2));
}

// The cell that the marker at t stands for. A report refers to the clause's cell itself,
// as the report of an interpreted goal refers to the frame's.
static CELL marker_cell(Build &b, CELL *t) {
  CELL *a = deref(t + 2);
  CELL *cell = nullptr;
  if (atom_of(*t) == b.var && is_int(*a)) cell = b.cf + int_of(*a);
  else if (atom_of(*t) == b.tmp && is_int(*a) && int_of(*a) > 0 &&
           int_of(*a) < long(std::size(P.t)))
    cell = P.t[int_of(*a)];
  if (!cell) return fresh_cell(b, a);
  return cell_for(b.report ? cell : deref(cell));
}

static bool holds_marker(const Build &b, CELL *t) {
  t = deref(t);
  if (!is_functor(*t)) return false;
  if (is_marker(b, t) || is_literal(b, t)) return true;
  for (unsigned i = 0; i < arity_of_word(t[1]); ++i)
    if (holds_marker(b, t + 2 + i)) return true;
  return false;
}

// The cell for the skeleton's subterm at t with its markers replaced, levels the levels
// left. A report's constant part is copied as the report copies a goal.
static CELL build(Build &b, CELL *t, long levels) {
  t = deref(t);
  if (!is_functor(*t)) return cell_for(t);
  if (is_marker(b, t)) return marker_cell(b, t);
  bool literal = is_literal(b, t);
  if (literal) t = deref(t + 2);
  CELL c = *t;
  if (b.report && !literal && !holds_marker(b, t)) return cell_for(_Ppcopyn(t, b.cf, levels));
  if (!b.report && levels == 0) return ref_to(t);
  unsigned n = arity_of_word(t[1]);
  CELL *f = _Pmgfalloc(2 + long(n));
  f[0] = c;
  f[1] = make_arity_word(n, 0);
  for (unsigned i = 0; i < n; ++i) {
    bool below = b.report && levels == 0;  // a report shows "?" past its levels
    f[2 + i] = below ? make_atom(_P_question) : build(b, t + 2 + i, levels - 1);
  }
  return ref_to(f);
}

// More than the cells that build() and the copies it makes allocate for the subterm at
// t: every compound copied whole, and a fresh variable for each.
static long build_size(CELL *t) {
  t = deref(t);
  if (!is_functor(*t)) return 0;
  unsigned n = arity_of_word(t[1]);
  long size = 3 + long(n);
  for (unsigned i = 0; i < n; ++i) size += build_size(t + 2 + i);
  return size;
}

// The term of a skeleton on the global stack, in a cell of its own: the collector is
// held while the parts that refer to each other are made.
static CELL *build_term(const CELL *skeleton, CELL *cf, bool report) {
  Build b = builder(cf, report);
  CELL *t = const_cast<CELL *>(skeleton);
  _Pmgreserve(build_size(t) + 1);
  CELL *g = _Pmgfalloc(1);
  *g = build(b, t, report ? REPORT_LEVELS : TERM_LEVELS);
  _Pmgrelease();
  return g;
}

// The goal that a report shows. The report of a called goal copies the values of its
// variables as well, as the interpreter's report copies the term that a control
// construct calls.
static CELL *report_goal(const CELL *skeleton, CELL *cf) {
  CELL *t = deref(const_cast<CELL *>(skeleton));
  bool called =
      is_functor(*t) && arity_of_word(t[1]) == 1 && atom_of(*t) == _Pmfindas("$Called");
  if (!called) return build_term(t, cf, true);
  _Pmgreserve(REPORT_COPY_CELLS);  // the built goal stays where it is for its copy
  CELL *goal = build_term(t + 2, cf, true);
  CELL *g = _Pmgfalloc(1);
  *g = cell_for(_Ppcopyn(goal, cf, REPORT_LEVELS));
  _Pmgrelease();
  return g;
}

CELL *_Pa_compiled_culprit() {
  if (!culprit_skeleton) return nullptr;
  const CELL *skeleton = culprit_skeleton;
  culprit_skeleton = nullptr;  // an error is reported once
  return report_goal(skeleton, culprit_frame);
}

// ---- undefined calls ----

// The undefined call that compiled code has just made, until its report takes it.
static CELL *undefined_goal = nullptr;
static const CELL *undefined_skeleton = nullptr;
static CELL *undefined_frame = nullptr;

void _Pa_undefined_call(CELL *goal, const CELL *skeleton, CELL *cf) {
  undefined_goal = goal;
  undefined_skeleton = skeleton;
  undefined_frame = cf;
}

CELL *_Pa_undefined_culprit(CELL *goal) {
  CELL *called = undefined_goal;
  undefined_goal = nullptr;
  if (!called || deref(goal) != called) return nullptr;
  return report_goal(undefined_skeleton, undefined_frame);
}

// ---- evaluation on behalf of the compiler ----

static int quiet(long, long, void *, CELL *, CELL *, CELL *) { return 0; }

// The handler that an evaluation for the compiler puts aside, while it runs.
static bool calculating = false;
static ErrorHandler calc_saved = nullptr;

// $pMucalc(E, R): R is the value of E, as is/2 gives it; fails, with nothing reported,
// where is/2 would raise an error. The handler is the foreign one, so that the error
// travels back through the evaluator instead of into a report.
int _2_pMucalc(CELL *e, CELL *r) {
  calc_saved = user_error_exit;
  calculating = true;
  _Pbuseterr(quiet);
  int ok = _Pais(r, e);
  user_error_exit = calc_saved;
  calculating = false;
  P.status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return P.status;
}

// ---- after an abort ----

void _Pa_compiled_reset() {
  // The value stack and the waiting operands may still name cells of the emptied global
  // stack, which the collector would mark from until the next evaluation.
  ba_end();
  culprit_skeleton = nullptr;
  undefined_goal = nullptr;
  raised = false;
  if (calculating) user_error_exit = calc_saved;
  calculating = false;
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

CELL *_cAXterm(const CELL *skeleton, CELL *cf) { return build_term(skeleton, cf, false); }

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
