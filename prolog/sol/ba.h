// ba.h: arithmetic evaluation: is/2, the comparisons, the integer and float evaluation
// services, the add/subtract fast paths of compiled code and the evaluable functions.
// Values live on a value stack of three-cell entries in P.vstack from vstack[16] on; every
// top-level evaluation starts and ends with that stack empty.
#ifndef ORV_BA_H
#define ORV_BA_H

#include <bit>

#include "prolog.h"

extern "C" {

// ---- evaluation ----

// Evaluates a term and returns its entry, pushed on the value stack. 0 only after an
// error that the foreign handler returned from.
CELL *_Pa_evala(CELL *t);
CELL *_Pa_eval(CELL *t);
// Top-level evaluation to a C integer (the integer form only, else error (2, 0)) and to
// a double. After an error that the foreign handler returned from they return 0 and
// leave the handler's result in the status word.
int64_t _Pa_evali(CELL *t);
double _Pa_evalf(CELL *t);

// ---- builtins ----

int _Pais(CELL *x, CELL *e);  // is/2, and the row of the evaluable "."/2
int _Pagt(CELL *a, CELL *b);  // >/2
int _Page(CELL *a, CELL *b);  // >=/2
int _Paeq(CELL *a, CELL *b);  // =:=/2
int _Pane(CELL *a, CELL *b);  // =/=/2 and =\=/2
int _Palt(CELL *a, CELL *b);  // </2
int _Pale(CELL *a, CELL *b);  // =</2

// X is Y+N and X is Y-N for compiled code, N a constant of 0..32767.
int _Paaddn(CELL *x, CELL *y, int n);
int _Pasubn(CELL *x, CELL *y, int n);
// Where the floating-point signal ends: raises error (2, 0).
int _Pafpe(void);

// ---- evaluable functions ----
// Nullary and variadic functions get the term, unary ones their argument cell, binary
// ones both argument cells; each returns its result entry. The unary and binary ones,
// which compiled code calls, are declared in prolog.h with the rule of their C names.

CELL *_0maxint(CELL *t);
CELL *_0minint(CELL *t);
CELL *_Pa_max(CELL *t);               // max/99
CELL *_Pa_min(CELL *t);               // min/99
CELL *_0rand(CELL *t);
CELL *_0pi(CELL *t);
CELL *_0e(CELL *t);
CELL *_0time(CELL *t);

}  // extern "C"

// Evaluates an integer argument of a builtin (as _Pa_evali). False after an error that
// the foreign handler returned from; *raised then holds the handler's result.
bool eval_integer(CELL *t, int64_t *value, int *raised);

// ---- value-stack entries (shared by the evaluator and the functions) ----
// An entry reads as a term: the integer form as a one-word integer box, the float form
// as a float box, the big-integer form as a reference to an integer box of any length
// (big-integer results keep this form whatever their value).

constexpr int ENTRY_CELLS = 3;
constexpr CELL ENTRY_INT = make_long_header(0);

inline bool entry_is_int(const CELL *e) { return e[0] == ENTRY_INT; }
inline bool entry_is_float(const CELL *e) { return e[0] == real_header; }
inline bool entry_is_big(const CELL *e) { return is_ref(e[0]); }
inline int64_t entry_int(const CELL *e) { return int64_t(e[1]); }
inline double entry_float(const CELL *e) { return std::bit_cast<double>(e[1]); }
inline CELL *entry_box(const CELL *e) { return ref_target(e[0]); }
inline void set_entry_int(CELL *e, int64_t v) {
  e[0] = ENTRY_INT;
  e[1] = CELL(v);
}
inline void set_entry_float(CELL *e, double x) {
  e[0] = real_header;
  e[1] = std::bit_cast<CELL>(x);
}
inline void set_entry_big(CELL *e, CELL *box) { e[0] = ref_to(box); }

// A new entry on top of the value stack; 0 (after raising (2, 0)) when it is full.
CELL *ba_push();
// Drops the newest entry.
void ba_pop();
// The entries in use, from first to last inclusive (none when first > last), for the
// stack collector: a big integer's box is on the global stack.
void _Pa_entries(CELL **first, CELL **last);
// The term cells of operands that wait while another is evaluated, from first up to
// last exclusive: roots of the stack collector, which moves them with their terms.
void _Pa_waiting(CELL ***first, CELL ***last);
// Makes t wait and returns its slot; ba_waited reads it back, where the collector may
// have moved it, and ba_unwait drops it and every younger one. An error drops them all.
long ba_wait(CELL *t);
CELL *ba_waited(long slot);
void ba_unwait(long slot);
// Evaluates a and then b, b waiting meanwhile: false after an error that the foreign
// handler returned from.
bool ba_evaluate_pair(CELL *a, CELL *b, CELL **ea, CELL **eb);
// Empties the value stack, raises (cls, code) and returns 0; a foreign handler's result
// is kept for the top-level entry to return.
CELL *ba_raise(long cls, long code);
// ba_raise(ERR_ARITH, 0).
CELL *ba_ret();
// Coercion of two entries to a common form in place: float when either is a float; big
// integers when either is one or an integer lies outside -32766..32766; else integers.
void ba_coer(CELL *a, CELL *b);
void ba1_fcoer(CELL *a);
void ba2_fcoer(CELL *a, CELL *b);
void ba2_vlcoer(CELL *a, CELL *b);
// An integer entry in the big-integer form (a new one-word box).
void ba_tobig(CELL *e);
// The sum and difference of the entries a and b, b the newest: b is popped and the
// result left in a, which is returned.
CELL *ba_add(CELL *a, CELL *b);
CELL *ba_sub(CELL *a, CELL *b);

// ---- services of compiled arithmetic (cu_arith.cpp) ----
// Compiled code evaluates an expression by pushing its operands left to right and
// combining the newest entries, as the evaluator does for a term, so errors come in the
// interpreter's order and every function finds its operands on top of the stack.

// Starts a top-level evaluation on an empty stack, and ends it.
void ba_begin();
void ba_end();
// The newest entry; on an empty stack the empty position below the first entry, which
// lies inside P.vstack as well.
CELL *ba_top();
// The result of the foreign handler for the last error raised here.
int ba_handler_result();
// x may receive the result of is/2: unbound or a number.
bool ba_result_target(CELL *x);
// Unifies x with the value of the entry e, in the one form integers have as terms.
int ba_unify_entry(CELL *x, CELL *e);
// -1, 0 or 1 as the value of a is below, equal to or above that of b.
int ba_order(CELL *ea, CELL *eb);
// An address of the value stack: an entry that compiled code passes as an operand.
inline bool ba_is_entry(const CELL *t) {
  return t >= P.vstack && t < P.vstack + sizeof P.vstack / sizeof(CELL);
}

#endif
