// ba_inplace.cpp: arithmetic on stored terms in place. The procedures and the evaluable
// functions it stands for are looked up once per procedure generation (m1.h); a function
// whose record no longer holds its builtin body, or a term outside the small-integer
// cases, goes to the general evaluator, which gives the same value or raises the error.
#include "ba_inplace.h"

#include "ba.h"
#include "cxmain.h"
#include "m1.h"

// ---- what is looked up once ----

namespace {

enum Op { OP_ADD, OP_SUB, OP_MUL, OP_NEG, OP_MOD, OP_IDIV, OP_DIV, OP_COUNT };

struct Lookups {
  uint64_t generation = 0;
  CELL is, lt, gt, le, ge, eq, ne;  // atom numbers of is/2 and the comparisons
  CELL mod, idiv, div;
  const proprec *function[OP_COUNT];
};

Lookups known;

const Lookups &lookups() {
  if (known.generation != proc_generation) {
    known.is = _Pmfindas("is");
    known.lt = _Pmfindas("<");
    known.gt = _Pmfindas(">");
    known.le = _Pmfindas("=<");
    known.ge = _Pmfindas(">=");
    known.eq = _Pmfindas("=:=");
    known.ne = _Pmfindas("=\\=");
    known.mod = _Pmfindas("mod");
    known.idiv = _Pmfindas("//");
    known.div = _Pmfindas("/");
    known.function[OP_ADD] = _Pmfuncof(_P_plus, 2);
    known.function[OP_SUB] = _Pmfuncof(_P_minus, 2);
    known.function[OP_MUL] = _Pmfuncof(_P_ast, 2);
    known.function[OP_NEG] = _Pmfuncof(_P_minus, 1);
    known.function[OP_MOD] = _Pmfuncof(known.mod, 2);
    known.function[OP_IDIV] = _Pmfuncof(known.idiv, 2);
    known.function[OP_DIV] = _Pmfuncof(known.div, 2);
    known.generation = proc_generation;
  }
  return known;
}

// The builtin bodies the records must still hold.
void (*const body[OP_COUNT])() = {
    reinterpret_cast<void (*)()>(_2A__ZcLf), reinterpret_cast<void (*)()>(_2A__ZcLF),
    reinterpret_cast<void (*)()>(_2A__ZcLs), reinterpret_cast<void (*)()>(_1A_ZcLF),
    reinterpret_cast<void (*)()>(_2A__mod), reinterpret_cast<void (*)()>(_2A__ZclPclP),
    reinterpret_cast<void (*)()>(_2A__ZclP)};

bool builtin_function(const Lookups &k, Op op) {
  const proprec *r = k.function[op];
  return r && reinterpret_cast<void (*)()>(r->value) == body[op];
}

constexpr int MAX_DEPTH = 64;

// The cell that the term t of an expression stands for: dereferenced, and for a clause
// variable, through the clause's frame (without a frame it stays the variable's cell,
// which is neither a number nor an expression).
[[gnu::always_inline]] inline CELL *operand(CELL *t, CELL *frame) {
  CELL *v = deref(t);
  if (tag_of(*v) == T_FRAMEVAR && frame) v = deref(framevar_cell(frame, *v));
  return v;
}

// An operand of sum_in_line: a small integer, or a clause variable bound to one.
[[gnu::always_inline]] inline bool small_operand(CELL *t, CELL *frame, intptr_t *value) {
  CELL *v = operand(t, frame);
  if (!is_int(*v)) return false;
  *value = int_of(*v);
  return true;
}

// A sum or difference of two small operands whose value is small, the most common
// expression of is/2, computed in line as eval computes it; false for any other term.
[[gnu::always_inline]] inline bool sum_in_line(const Lookups &k, CELL *t, CELL *frame,
                                               intptr_t *value) {
  if (!is_functor(*t) || arity_of_word(t[1]) != 2) return false;
  CELL atom = atom_of(*t);
  bool add = atom == _P_plus;
  if (!add && atom != _P_minus) return false;
  intptr_t x, y;
  if (!small_operand(t + 2, frame, &x) || !small_operand(t + 3, frame, &y)) return false;
  if (!builtin_function(k, add ? OP_ADD : OP_SUB)) return false;
  intptr_t r = add ? x + y : x - y;  // small integers are far from the word's limits
  if (!fits_small(r)) return false;
  *value = r;
  return true;
}

bool eval(const Lookups &k, CELL *t, CELL *frame, intptr_t *value, int depth);

// eval with the common case in line: a small integer, or a clause variable bound to one;
// with Sums (the expression of is/2), sum_in_line before the evaluator.
template <bool Sums = false>
[[gnu::always_inline]] inline bool value_of(const Lookups &k, CELL *t, CELL *frame,
                                            intptr_t *value, int depth = 0) {
  CELL *v = operand(t, frame);
  if (is_int(*v)) {
    *value = int_of(*v);
    return true;
  }
  if (Sums && sum_in_line(k, v, frame, value)) return true;
  return eval(k, v, frame, value, depth);
}

bool eval(const Lookups &k, CELL *t, CELL *frame, intptr_t *value, int depth) {
  t = deref(t);
  CELL c = *t;
  if (tag_of(c) == T_FRAMEVAR) {
    if (!frame) return false;
    t = deref(framevar_cell(frame, c));
    c = *t;
  }
  if (is_int(c)) {
    *value = int_of(c);
    return true;
  }
  if (!is_functor(c) || depth >= MAX_DEPTH) return false;
  CELL atom = atom_of(c);
  unsigned n = arity_of_word(t[1]);
  intptr_t x, y, r;
  if (n == 1) {
    if (atom != _P_minus || !builtin_function(k, OP_NEG)) return false;
    if (!value_of(k, t + 2, frame, &x, depth + 1)) return false;
    r = -x;
  } else {
    if (n != 2) return false;
    Op op;
    if (atom == _P_plus) op = OP_ADD;
    else if (atom == _P_minus) op = OP_SUB;
    else if (atom == _P_ast) op = OP_MUL;
    else if (atom == k.mod) op = OP_MOD;
    else if (atom == k.idiv) op = OP_IDIV;
    else if (atom == k.div) op = OP_DIV;
    else return false;
    if (!builtin_function(k, op)) return false;
    if (!value_of(k, t + 2, frame, &x, depth + 1) || !value_of(k, t + 3, frame, &y, depth + 1))
      return false;
    switch (op) {
      case OP_ADD:
        if (__builtin_add_overflow(x, y, &r)) return false;
        break;
      case OP_SUB:
        if (__builtin_sub_overflow(x, y, &r)) return false;
        break;
      case OP_MUL:
        if (__builtin_mul_overflow(x, y, &r)) return false;
        break;
      default:
        // Division and remainder truncate, as the general ones do at every size; small
        // integers are far from the one quotient C cannot hold.
        if (y == 0) return false;
        if (op == OP_MOD) r = y == -1 ? 0 : x % y;
        else r = y == -1 ? -x : x / y;
    }
  }
  if (!fits_small(r)) return false;
  *value = r;
  return true;
}

}  // namespace

// ---- the interpreter's questions ----

bool may_be_arithmetic(CELL atom) {
  const Lookups &k = lookups();
  return atom == k.is || atom == k.lt || atom == k.gt || atom == k.le || atom == k.ge ||
         atom == k.eq || atom == k.ne;
}

// The relations of the comparisons, by their builtin bodies.
enum Relation { REL_LT, REL_LE, REL_GT, REL_GE, REL_EQ, REL_NE, REL_NONE };
static Relation relation_of(void *f) {
  if (f == reinterpret_cast<void *>(_Palt)) return REL_LT;
  if (f == reinterpret_cast<void *>(_Pale)) return REL_LE;
  if (f == reinterpret_cast<void *>(_Pagt)) return REL_GT;
  if (f == reinterpret_cast<void *>(_Page)) return REL_GE;
  if (f == reinterpret_cast<void *>(_Paeq)) return REL_EQ;
  if (f == reinterpret_cast<void *>(_Pane)) return REL_NE;
  return REL_NONE;
}

// Whether x and y stand in the relation r (not REL_NONE).
static bool holds(Relation r, intptr_t x, intptr_t y) {
  switch (r) {
    case REL_LT: return x < y;
    case REL_LE: return x <= y;
    case REL_GT: return x > y;
    case REL_GE: return x >= y;
    case REL_EQ: return x == y;
    default: return x != y;
  }
}

// A builtin's body names the builtin: the atom of the call need not be compared again.
int arithmetic_in_place(CELL *g, CELL *frame, const proprec *proc, bool comparisons_only) {
  if (!proc || prop_kind(proc) != K_BUILTIN || arity_of_word(g[1]) != 2) return -1;
  const Lookups &k = lookups();
  void *f = proc->value;
  intptr_t x, y;
  if (f == reinterpret_cast<void *>(_Pais)) {
    if (comparisons_only) return -1;
    CELL *t = deref(g + 2);
    if (tag_of(*t) == T_FRAMEVAR) t = deref(framevar_cell(frame, *t));
    if (*t != T_VAR && !is_int(*t) && tag_of(*t) != T_SKELVAR) return -1;
    if (!value_of<true>(k, g + 3, frame, &y)) return -1;
    P.status = STATUS_SUCCESS;
    if (is_int(*t)) return int_of(*t) == y;
    if (*t == T_VAR) bind(t, make_int(y));
    return 1;
  }
  Relation relation = relation_of(f);
  if (relation == REL_NONE) return -1;
  if (!value_of(k, g + 2, frame, &x) || !value_of(k, g + 3, frame, &y)) return -1;
  int r = holds(relation, x, y);
  P.status = r;
  return r;
}
