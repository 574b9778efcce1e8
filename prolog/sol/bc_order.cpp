// bc_order.cpp: term identity and the standard order. Both walk compounds from the first
// argument to the last with the pending arguments on a work stack, so neither depth nor
// length costs C stack. Integers are canonical, so identity of integers is equality of cells and boxes;
// the order compares numbers by their exact values, whatever their forms.
#include "bc_order.h"

#include <cmath>
#include <vector>

#include "bu0.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "m1.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- identity ----

static std::vector<ArgPairs> identity_store;

[[gnu::noinline]] static bool identical_walk(CELL *a, CELL *b) {
  WorkStack<ArgPairs> pending(identity_store);
  do {
    for (;;) {
      a = deref(a);
      b = deref(b);
      if (a == b) break;
      CELL ca = *a;
      if (ca == T_VAR) return false;  // two distinct variables
      if (ca != *b) return false;     // other tags, values, lengths or functor names
      if (is_immediate(ca)) break;
      if (!is_functor(ca)) {
        if (!same_box(a, b)) return false;
        break;
      }
      unsigned n = arity_of_word(a[1]);
      if (n != arity_of_word(b[1])) return false;
      if (n == 0) break;
      _Pppoll();  // two cyclic terms are walked for ever
      if (n > 1) pending.push({a + 3, b + 3, n - 1});
      a += 2;
      b += 2;
    }
  } while (next_pair(pending, a, b));
  return true;
}

// Two compounds a and b of one name: their arguments, a pair of one cell twice, of two
// variables or of cells that differ decided here, any other pair by identical_walk.
[[gnu::noinline]] static bool identical_arguments(CELL *a, CELL *b) {
  unsigned n = arity_of_word(a[1]);
  if (n != arity_of_word(b[1])) return false;
  for (unsigned i = 0; i < n; ++i) {
    CELL *x = deref(a + 2 + i), *y = deref(b + 2 + i);
    if (x == y) continue;
    CELL cx = *x;
    if (cx == T_VAR || cx != *y) return false;
    if (is_immediate(cx)) continue;
    if (!identical_walk(x, y)) return false;
  }
  return true;
}

// identical_walk with the common cases in line: one cell, two variables, two constants,
// and a compound's arguments that are constants.
[[gnu::always_inline]] static inline bool identical(CELL *a, CELL *b) {
  a = deref(a);
  b = deref(b);
  if (a == b) return true;
  CELL ca = *a;
  if (ca == T_VAR || ca != *b) return false;
  if (is_immediate(ca)) return true;
  if (is_functor(ca)) return identical_arguments(a, b);
  return identical_walk(a, b);
}

// ---- numbers ----

constexpr int sign_of(long d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// An integer as one signed word when it has that form (small or one-word box), else the
// multi-limb box.
struct integer_view {
  bool word;
  int64_t value;
  CELL *box;
};

static integer_view view_of(CELL *t) {
  if (is_int(*t)) return {true, int64_t(int_of(*t)), nullptr};
  if (upayload(*t) == 0) return {true, int64_t(t[1]), nullptr};
  return {false, 0, t};
}

static int compare_words(int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; }

static int compare_integers(CELL *a, CELL *b) {
  integer_view x = view_of(a), y = view_of(b);
  if (x.word && y.word) return compare_words(x.value, y.value);
  // A word operand goes through a one-word box of its own; the comparison allocates
  // nothing on the stacks.
  CELL xbox[2] = {make_long_header(0), CELL(x.value)};
  CELL ybox[2] = {make_long_header(0), CELL(y.value)};
  int c = Pvl_cmp(x.word ? xbox : x.box, y.word ? ybox : y.box);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The exact order of a 64-bit integer against a double that is no NaN.
static int compare_word_double(int64_t i, double d) {
  constexpr double two63 = 9223372036854775808.0;
  if (d >= two63) return -1;
  if (d < -two63) return 1;
  double whole = std::trunc(d);  // within the int64 range here
  int64_t w = int64_t(whole);
  if (i != w) return i < w ? -1 : 1;
  double fraction = d - whole;  // exact
  return fraction > 0 ? -1 : fraction < 0 ? 1 : 0;
}

// The exact order of a multi-limb integer against a double that is no NaN. The integer's
// correctly rounded double decides unless it equals d; then d is a whole number of the
// same size and is compared as an integer box built on the C stack.
static int compare_big_double(CELL *big, double d) {
  if (std::isinf(d)) return d > 0 ? -1 : 1;
  double r = Pvl_tofloat(big);
  if (r < d) return -1;
  if (r > d) return 1;
  int e;
  double m = std::frexp(std::fabs(d), &e);       // |d| = m * 2^e, 0.5 <= m < 1
  uint64_t mant = uint64_t(std::ldexp(m, 53));   // |d| = mant * 2^(e - 53)
  int shift = e - 53;
  if (shift < 0) {  // cannot happen for a multi-limb value; kept exact anyway
    mant >>= -shift;
    shift = 0;
  }
  // The largest double has e = 1024: at most 31 zero limbs and three of the mantissa.
  constexpr int max_limbs = 1024 / 32 + 3;
  CELL box[max_limbs + 2];
  int low = shift / 32, off = shift % 32;
  int n = low + 3;
  for (int k = 0; k < n; ++k) box[1 + k] = 0;
  uint64_t lo = mant << off;
  uint64_t hi = off ? mant >> (64 - off) : 0;
  box[1 + low] = lo & 0xFFFFFFFFu;
  box[2 + low] = lo >> 32;
  box[3 + low] = hi & 0xFFFFFFFFu;
  box[0] = make_long_header(CELL(n));
  box[n + 1] = d < 0 ? CELL(-1) : CELL(1);
  int c = Pvl_cmp(big, box);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// An integer against a double; the double comes second. A NaN is unordered: 1.
static int compare_integer_double(CELL *i, double d) {
  if (std::isnan(d)) return 1;
  integer_view x = view_of(i);
  return x.word ? compare_word_double(x.value, d) : compare_big_double(x.box, d);
}

static int compare_numbers(CELL *a, CELL *b) {
  if (is_int(*a) && is_int(*b)) return compare_words(int_of(*a), int_of(*b));
  bool fa = *a == real_header, fb = *b == real_header;
  if (!fa && !fb) return compare_integers(a, b);
  if (fa && fb) {
    double x = _Prvalof8(a), y = _Prvalof8(b);
    return x < y ? -1 : x == y ? 0 : 1;
  }
  if (fb) return compare_integer_double(a, _Prvalof8(b));
  double x = _Prvalof8(a);
  if (std::isnan(x)) return 1;
  return -compare_integer_double(b, x);
}

// ---- standard order ----

static int compare_texts(const CELL *a, const CELL *b) { return sign_of(_Puscmps(a, b)); }

// Atoms (and functor names) by atom number: the same atom, else their names.
static int compare_names(CELL a, CELL b) {
  if (a == b) return 0;
  return compare_texts(atom_name(a), atom_name(b));
}

// The first pair that differs decides; pairs are taken from the first argument to the
// last, depth first.
static std::vector<ArgPairs> order_store;

[[gnu::noinline]] static int order_walk(CELL *a, CELL *b, bool variables_equal) {
  WorkStack<ArgPairs> pending(order_store);
  do {
    a = deref(a);
    b = deref(b);
    int ra = _Pbc_type(*a), rb = _Pbc_type(*b);
    if (ra != rb) return ra < rb ? -1 : 1;
    int c = 0;
    switch (ra) {
      case 1:
        if (!variables_equal) c = sign_of(long(a - b));  // by place in memory
        break;
      case 2: c = compare_numbers(a, b); break;
      case 3: c = compare_names(atom_of(*a), atom_of(*b)); break;
      case 4: c = compare_texts(a, b); break;
      case 5: c = sign_of(long(a - b)); break;  // by the places of the boxes
      case 6: {
        unsigned n = arity_of_word(a[1]), m = arity_of_word(b[1]);
        if (n != m) return n < m ? -1 : 1;
        c = compare_names(atom_of(*a), atom_of(*b));
        if (c == 0 && n > 0) pending.push({a + 2, b + 2, n});
        _Pppoll();
        break;
      }
      default: return ra;  // both cells of no class
    }
    if (c != 0) return c;
  } while (next_pair(pending, a, b));
  return 0;
}

// Two compounds a and b of one name and arity: their arguments from the first on, a
// pair of small integers or of atoms decided here, any other pair by order_walk.
static int order_arguments(CELL *a, CELL *b, bool variables_equal) {
  unsigned n = arity_of_word(a[1]);
  for (unsigned i = 0; i < n; ++i) {
    CELL *x = deref(a + 2 + i), *y = deref(b + 2 + i);
    if (x == y) continue;
    int c;
    if (is_int(*x) && is_int(*y)) c = compare_words(int_of(*x), int_of(*y));
    else if (is_atom(*x) && is_atom(*y)) c = compare_names(atom_of(*x), atom_of(*y));
    else c = order_walk(x, y, variables_equal);
    if (c != 0) return c;
  }
  return 0;
}

// order_walk with two small integers, two atoms, and the arguments of two compounds of
// one name and arity in line.
[[gnu::always_inline]] static inline int order(CELL *a, CELL *b, bool variables_equal) {
  a = deref(a);
  b = deref(b);
  CELL x = *a, y = *b;
  if (is_int(x) && is_int(y)) return compare_words(int_of(x), int_of(y));
  if (is_atom(x) && is_atom(y)) return compare_names(atom_of(x), atom_of(y));
  if (is_functor(x) && x == y && arity_of_word(a[1]) == arity_of_word(b[1]))
    return order_arguments(a, b, variables_equal);
  return order_walk(a, b, variables_equal);
}

extern "C" {

int _Pbc_type(CELL c) {
  switch (tag_of(c)) {
    case T_VAR:
    case T_FRAMEVAR: return 1;
    case T_INT:
    case T_LONG:
    case T_REAL: return 2;
    case T_ATOM: return 3;
    case T_STRING: return 4;
    case T_ADDR: return 5;
    case T_FUNCTOR: return 6;
    default: return -1;
  }
}

int _Pbc_equ(CELL *a, CELL *b) { return identical(a, b) ? 1 : 0; }
int _Pbc_test(CELL *a, CELL *b) { return order(a, b, false); }
int _Pbc_test0(CELL *a, CELL *b) { return order(a, b, true); }

// ---- builtins ----

static int result(bool ok) {
  P.status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return int(P.status);
}

int _2ZcLHcLH(CELL *a, CELL *b) { return result(identical(a, b)); }
int _2ZclPcLHcLH(CELL *a, CELL *b) { return result(!identical(a, b)); }
int _2ZcLOcLHcLH(CELL *a, CELL *b) { return _2ZclPcLHcLH(a, b); }
int _2ZcLScLj(CELL *a, CELL *b) { return result(_Pbc_test(a, b) > 0); }
int _2ZcLScLjcLH(CELL *a, CELL *b) { return result(_Pbc_test(a, b) >= 0); }
int _2ZcLScLI(CELL *a, CELL *b) { return result(_Pbc_test(a, b) < 0); }
int _2ZcLScLHcLI(CELL *a, CELL *b) { return result(_Pbc_test(a, b) <= 0); }

int _3compare(CELL *order_cell, CELL *a, CELL *b) {
  P.status = STATUS_SUCCESS;
  int c = _Pbc_test(a, b);
  uint16_t name = c < 0 ? '<' : c > 0 ? '>' : '=';
  return _Pbuatom(order_cell, _Pmfindks(&name, 1));
}

}  // extern "C"
