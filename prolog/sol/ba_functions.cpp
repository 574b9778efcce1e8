// ba_functions.cpp: the evaluable functions. Each evaluates its operands left to right
// on the value stack, leaves its result in the entry of its first operand (a nullary one
// pushes it) and returns that entry; 0 comes back only after an error that a foreign
// handler returned from. The integer form is a signed 64-bit value; results of big-integer
// arithmetic stay big-integer entries, so the bitwise functions refuse them.
#include "ba.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <sys/time.h>

#include "bf1.h"
#include "m0.h"
#include "s.h"
#include "vlong.h"

// ---- operands ----

// Both operands evaluated, then combined by op (which pops the second entry).
static CELL *binary(CELL *a, CELL *b, CELL *(*op)(CELL *, CELL *)) {
  CELL *ea, *eb;
  if (!ba_evaluate_pair(a, b, &ea, &eb)) return nullptr;
  return op(ea, eb);
}

// A nullary function's new entry.
static CELL *push_int(int64_t v) {
  CELL *e = ba_push();
  if (e) set_entry_int(e, v);
  return e;
}

static CELL *push_float(double x) {
  CELL *e = ba_push();
  if (e) set_entry_float(e, x);
  return e;
}

// The negation of an integer entry; the most negative 64-bit value has none in 64 bits
// and becomes the big integer 2^63.
static void negate_int(CELL *e) {
  int64_t v = entry_int(e);
  if (v == INT64_MIN) set_entry_big(e, Pvl_uminus(Pvl_fromint(v)));
  else set_entry_int(e, -v);
}

// ---- the math library ----

// The error a math-library result r stands for, read from the values alone, so that
// no reordering of the call by the optimiser can hide it: a NaN made from numbers is a
// domain error (1); an infinity made from finite operands is a pole (2) when a zero
// operand made it (log(0), 0 ** -1) and an overflow (3) otherwise; a zero made from
// finite non-zero operands is an underflow (4) unless the function has exact zeros
// there (log(1), acos(1), fmod(4, 2)). A NaN or infinite operand gives what IEEE
// arithmetic gives, without an error; so does a subnormal result, which keeps digits.
static int math_error(double r, double x, double y, bool exact_zeros) {
  if (std::isnan(x) || std::isnan(y)) return 0;
  if (std::isnan(r)) return 1;
  if (std::isinf(x) || std::isinf(y)) return 0;
  if (std::isinf(r)) return x == 0.0 || y == 0.0 ? 2 : 3;
  if (r == 0.0 && !exact_zeros && x != 0.0 && y != 0.0) return 4;
  return 0;
}

// The library's result r in the entry e, or the error it stands for. A unary function
// passes its operand as both x and y.
static CELL *math_result(CELL *e, double r, double x, double y, bool exact_zeros = false) {
  if (int code = math_error(r, x, y, exact_zeros)) return ba_raise(ERR_ARITH, code);
  set_entry_float(e, r);
  return e;
}

static CELL *float_function(CELL *a, double (*f)(double), bool exact_zeros = false) {
  CELL *e = _Pa_evala(a);
  if (!e) return nullptr;
  ba1_fcoer(e);
  double x = entry_float(e);
  return math_result(e, f(x), x, x, exact_zeros);
}

static CELL *float_function2(CELL *a, CELL *b, double (*f)(double, double)) {
  CELL *ea, *eb;
  if (!ba_evaluate_pair(a, b, &ea, &eb)) return nullptr;
  ba_pop();
  ba2_fcoer(ea, eb);
  double x = entry_float(ea), y = entry_float(eb);
  return math_result(ea, f(x, y), x, y);
}

// ---- sum, difference, product ----

CELL *ba_add(CELL *a, CELL *b) {
  ba_coer(a, b);
  ba_pop();
  if (entry_is_int(a)) set_entry_int(a, entry_int(a) + entry_int(b));
  else if (entry_is_float(a)) set_entry_float(a, entry_float(a) + entry_float(b));
  else set_entry_big(a, Pvl_add(entry_box(a), entry_box(b)));
  return a;
}

CELL *ba_sub(CELL *a, CELL *b) {
  ba_coer(a, b);
  ba_pop();
  if (entry_is_int(a)) set_entry_int(a, entry_int(a) - entry_int(b));
  else if (entry_is_float(a)) set_entry_float(a, entry_float(a) - entry_float(b));
  else set_entry_big(a, Pvl_sub(entry_box(a), entry_box(b)));
  return a;
}

static CELL *multiply(CELL *a, CELL *b) {
  ba_coer(a, b);
  ba_pop();
  if (entry_is_int(a)) set_entry_int(a, entry_int(a) * entry_int(b));
  else if (entry_is_float(a)) set_entry_float(a, entry_float(a) * entry_float(b));
  else set_entry_big(a, Pvl_mul(entry_box(a), entry_box(b)));
  return a;
}

// ---- division and remainder ----

// Integer operands lie in -32766..32766 after coercion; the divisor -1 is still taken
// apart so that no quotient or remainder can trap.
static CELL *divide(CELL *a, CELL *b) {
  ba_coer(a, b);
  ba_pop();
  if (entry_is_int(a)) {
    int64_t x = entry_int(a), d = entry_int(b);
    if (d == 0) return ba_raise(ERR_ZERO_DIVIDE, 0);
    set_entry_int(a, d == -1 ? int64_t(0 - uint64_t(x)) : x / d);
  } else if (entry_is_float(a)) {
    set_entry_float(a, entry_float(a) / entry_float(b));  // IEEE: x/0 is an infinity
  } else {
    CELL *q = Pvl_div(entry_box(a), entry_box(b));
    if (!q) return ba_raise(ERR_ZERO_DIVIDE, 0);
    set_entry_big(a, q);
  }
  return a;
}

static CELL *integer_divide(CELL *a, CELL *b) {
  CELL *e = divide(a, b);
  if (e && entry_is_float(e)) return ba_raise(ERR_ARGUMENT, 0);
  return e;
}

// The remainder of the truncating division, with the sign of the dividend.
static CELL *remainder_of(CELL *a, CELL *b) {
  ba_coer(a, b);
  ba_pop();
  if (entry_is_int(a)) {
    int64_t x = entry_int(a), d = entry_int(b);
    if (d == 0) return ba_raise(ERR_ZERO_DIVIDE, 0);
    set_entry_int(a, d == -1 ? 0 : x % d);
    return a;
  }
  if (entry_is_float(a)) {
    double x = entry_float(a), y = entry_float(b);
    return math_result(a, std::fmod(x, y), x, y, true);
  }
  CELL *r = Pvl_mod(entry_box(a), entry_box(b));
  if (!r) return ba_raise(ERR_ZERO_DIVIDE, 0);
  set_entry_big(a, r);
  return a;
}

// ---- bitwise operations ----

// Both operands must be in the integer form; op gets their values.
template <typename Op> static CELL *bitwise(CELL *a, CELL *b, Op op) {
  CELL *ea, *eb;
  if (!ba_evaluate_pair(a, b, &ea, &eb)) return nullptr;
  if (!entry_is_int(ea) || !entry_is_int(eb)) return ba_ret();
  ba_pop();
  set_entry_int(ea, op(entry_int(ea), entry_int(eb)));
  return ea;
}

template <typename Op> static CELL *bitwise1(CELL *a, Op op) {
  CELL *e = _Pa_evala(a);
  if (!e) return nullptr;
  if (!entry_is_int(e)) return ba_ret();
  set_entry_int(e, op(entry_int(e)));
  return e;
}

// Shift counts are taken modulo 64, negative ones included.
constexpr unsigned shift_count(int64_t n) { return unsigned(uint64_t(n) & 63); }

// ---- larger and smaller ----

// Leaves the larger (max) or smaller of the entries a and b in a and pops b. Floats:
// max keeps a when a >= b and min when a <= b, so a NaN gives b. Big integers: max takes
// b only when a is less, min unless a is less.
static CELL *pick(CELL *a, CELL *b, bool max) {
  ba_coer(a, b);
  ba_pop();
  bool second;
  if (entry_is_int(a)) {
    second = max ? entry_int(a) < entry_int(b) : entry_int(b) < entry_int(a);
  } else if (entry_is_float(a)) {
    double x = entry_float(a), y = entry_float(b);
    second = max ? !(x >= y) : !(x <= y);
  } else {
    bool less = Pvl_cmp(entry_box(a), entry_box(b)) < 0;
    second = max ? less : !less;
  }
  if (second) {
    a[0] = b[0];
    a[1] = b[1];
  }
  return a;
}

static CELL *pick_max(CELL *a, CELL *b) { return pick(a, b, true); }
static CELL *pick_min(CELL *a, CELL *b) { return pick(a, b, false); }

// max and min of any number of arguments: the running result stays in the first entry.
static CELL *extremum(CELL *t, bool max) {
  t = deref(t);
  if (!is_functor(*t) || arity_of_word(t[1]) == 0) return ba_ret();
  unsigned n = arity_of_word(t[1]);
  long slot = ba_wait(t);
  CELL *r = _Pa_evala(t + 2);
  if (!r) return nullptr;
  for (unsigned i = 1; i < n; ++i) {
    CELL *e = _Pa_evala(ba_waited(slot) + 2 + i);
    if (!e) return nullptr;
    pick(r, e, max);
  }
  ba_unwait(slot);
  return r;
}

// ---- integers from floats ----

// The nearest integer, halfway cases to the even neighbour; infinities and NaN have
// no decimal digits and are refused.
static CELL *float_to_integer(CELL *e, double x) {
  if (!std::isfinite(x)) return ba_ret();
  set_entry_big(e, Pvl_fromfloat(x));
  return e;
}

static CELL *rounding(CELL *a, double (*rule)(double)) {
  CELL *e = _Pa_evala(a);
  if (!e) return nullptr;
  ba1_fcoer(e);
  return float_to_integer(e, rule(entry_float(e)));
}

// ---- power ----

// Bits of the magnitude of an integer box.
static long magnitude_bits(const CELL *box) {
  CELL n = upayload(box[0]);
  if (n == 0) {
    int64_t v = int64_t(box[1]);
    uint64_t m = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    return 64 - std::countl_zero(m);
  }
  uint32_t top = uint32_t(box[n]);
  return long(32 * (n - 1)) + 32 - std::countl_zero(top);
}

// base ** n for a big-integer entry and n >= 1, by squaring. The result needs about
// bits × n / 32 limbs and the squares before it as much again: the global stack must
// hold them before the first multiplication starts.
static CELL *integer_power(CELL *e, int64_t n) {
  CELL *base = entry_box(e);
  if (n <= 0) {
    set_entry_big(e, Pvl_fromint(1));
    return e;
  }
  long bits = magnitude_bits(base);
  if (bits <= 1) {  // 0, 1 or -1
    int64_t v = int64_t(base[1]);
    set_entry_big(e, Pvl_fromint(v == -1 && n % 2 == 0 ? 1 : v));
    return e;
  }
  long need = n > (long(1) << 40) / bits ? long(1) << 62 : 2 * (bits * long(n) / 32 + 3);
  // Making the room may collect, which moves the base: it is read again, and from then
  // on r and base stay where they are.
  _Pmgreserve(need);
  base = entry_box(e);
  CELL *r = nullptr;
  for (int bit = 63 - std::countl_zero(uint64_t(n)); bit >= 0; --bit) {
    if (r) r = Pvl_mul(r, r);
    if ((uint64_t(n) >> bit) & 1) r = r ? Pvl_mul(r, base) : base;
  }
  _Pmgrelease();
  set_entry_big(e, r);
  return e;
}

// ---- the functions ----

extern "C" {

CELL *_1A_ZcLf(CELL *a) { return _Pa_evala(a); }

CELL *_2A__ZcLf(CELL *a, CELL *b) { return binary(a, b, ba_add); }

CELL *_1A_ZcLF(CELL *a) {
  CELL *e = _Pa_evala(a);
  if (!e) return nullptr;
  if (entry_is_int(e)) negate_int(e);
  else if (entry_is_float(e)) set_entry_float(e, -entry_float(e));
  else set_entry_big(e, Pvl_uminus(entry_box(e)));
  return e;
}

CELL *_2A__ZcLF(CELL *a, CELL *b) { return binary(a, b, ba_sub); }
CELL *_2A__ZcLs(CELL *a, CELL *b) { return binary(a, b, multiply); }
CELL *_2A__ZclPclP(CELL *a, CELL *b) { return binary(a, b, integer_divide); }
CELL *_2A__ZclP(CELL *a, CELL *b) { return binary(a, b, divide); }
CELL *_2A__mod(CELL *a, CELL *b) { return binary(a, b, remainder_of); }
CELL *_2A__rem(CELL *a, CELL *b) { return binary(a, b, remainder_of); }

CELL *_2A__ZclPcLO(CELL *a, CELL *b) {
  return bitwise(a, b, [](int64_t x, int64_t y) { return x & y; });
}

CELL *_2A__ZcLOclP(CELL *a, CELL *b) {
  return bitwise(a, b, [](int64_t x, int64_t y) { return x | y; });
}

CELL *_1A_ZclI(CELL *a) {
  return bitwise1(a, [](int64_t x) { return ~x; });
}

CELL *_1A_ZcLO(CELL *a) {
  return bitwise1(a, [](int64_t x) { return ~x; });
}

CELL *_2A__ZcLIcLI(CELL *a, CELL *b) {
  return bitwise(a, b, [](int64_t x, int64_t n) { return int64_t(uint64_t(x) << shift_count(n)); });
}

CELL *_2A__ZcLjcLj(CELL *a, CELL *b) {
  return bitwise(a, b, [](int64_t x, int64_t n) { return x >> shift_count(n); });
}

CELL *_0maxint(CELL *) { return push_int(INT64_MAX); }
CELL *_0minint(CELL *) { return push_int(-INT64_MAX); }

CELL *_2A__max(CELL *a, CELL *b) { return binary(a, b, pick_max); }
CELL *_2A__min(CELL *a, CELL *b) { return binary(a, b, pick_min); }
CELL *_Pa_max(CELL *t) { return extremum(t, true); }
CELL *_Pa_min(CELL *t) { return extremum(t, false); }

CELL *_1A_float(CELL *a) {
  CELL *e = _Pa_evala(a);
  if (e) ba1_fcoer(e);
  return e;
}

CELL *_1A_floor(CELL *a) {
  return rounding(a, [](double x) { return std::floor(x); });
}

CELL *_1A_ceil(CELL *a) {
  return rounding(a, [](double x) { return std::ceil(x); });
}

CELL *_1A_ceiling(CELL *a) {
  return rounding(a, [](double x) { return std::ceil(x); });
}

CELL *_1A_round(CELL *a) {
  return rounding(a, [](double x) { return std::floor(x + 0.5); });
}

CELL *_1A_truncate(CELL *a) {
  return rounding(a, [](double x) { return x >= 0.0 ? std::floor(x) : -std::floor(-x); });
}

CELL *_1A_int(CELL *a) {
  CELL *e = _Pa_evala(a);
  if (!e || !entry_is_float(e)) return e;
  return float_to_integer(e, entry_float(e));
}

CELL *_1A_exp(CELL *a) {
  return float_function(a, [](double x) { return std::exp(x); });
}

CELL *_1A_log(CELL *a) {
  return float_function(a, [](double x) { return std::log(x); }, true);
}

CELL *_2A__ZcLscLs(CELL *a, CELL *b) {
  CELL *ea, *eb;
  if (!ba_evaluate_pair(a, b, &ea, &eb)) return nullptr;
  ba_pop();
  if (entry_is_int(ea) && entry_is_int(eb)) ba_tobig(ea);
  if (entry_is_big(ea) && entry_is_int(eb)) return integer_power(ea, entry_int(eb));
  ba2_fcoer(ea, eb);
  double x = entry_float(ea), y = entry_float(eb);
  return math_result(ea, std::pow(x, y), x, y);
}

CELL *_1A_sqrt(CELL *a) {
  return float_function(a, [](double x) { return std::sqrt(x); });
}

CELL *_1A_abs(CELL *a) {
  CELL *e = _Pa_evala(a);
  if (!e) return nullptr;
  if (entry_is_int(e)) {
    if (entry_int(e) < 0) negate_int(e);
  } else if (entry_is_float(e)) {
    set_entry_float(e, std::fabs(entry_float(e)));
  } else {
    CELL *negated = Pvl_uminus(entry_box(e));
    if (Pvl_cmp(entry_box(e), negated) < 0) set_entry_big(e, negated);
  }
  return e;
}

// Never seeded: every run of the system draws the same sequence.
CELL *_0rand(CELL *) { return push_int(lrand48()); }

CELL *_0pi(CELL *) { return push_float(3.141592653589793); }
CELL *_0e(CELL *) { return push_float(2.718281828459045); }

// The full-width code of a byte character; a byte without one stays as it is.
CELL *_1A_tokanji(CELL *a) {
  return bitwise1(a, [](int64_t v) -> int64_t {
    if (v < 1 || v > 255 || _Puktab[v] == 0) return v;
    return _Puktab[v];
  });
}

// The character conversion of the 16-bit code in the low bits of a small integer.
CELL *_1A_toascii(CELL *a) {
  return bitwise1(a, [](int64_t v) -> int64_t {
    if (v < ORV_SMALL_MIN || v > ORV_SMALL_MAX) return v;
    return _Puktoa(unsigned(v & 0xFFFF));
  });
}

CELL *_1A_sin(CELL *a) {
  return float_function(a, [](double x) { return std::sin(x); });
}

CELL *_1A_cos(CELL *a) {
  return float_function(a, [](double x) { return std::cos(x); });
}

CELL *_1A_tan(CELL *a) {
  return float_function(a, [](double x) { return std::tan(x); });
}

CELL *_1A_asin(CELL *a) {
  return float_function(a, [](double x) { return std::asin(x); });
}

CELL *_1A_acos(CELL *a) {
  return float_function(a, [](double x) { return std::acos(x); }, true);
}

CELL *_1A_atan(CELL *a) {
  return float_function(a, [](double x) { return std::atan(x); });
}

// atan2(Y, X): Y the first argument.
CELL *_2A__atan2(CELL *a, CELL *b) {
  return float_function2(a, b, [](double y, double x) { return std::atan2(y, x); });
}

CELL *_1A_sinh(CELL *a) {
  return float_function(a, [](double x) { return std::sinh(x); });
}

CELL *_1A_cosh(CELL *a) {
  return float_function(a, [](double x) { return std::cosh(x); });
}

CELL *_1A_tanh(CELL *a) {
  return float_function(a, [](double x) { return std::tanh(x); });
}

CELL *_0time(CELL *) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return push_float(double(now.tv_sec) + double(now.tv_usec) / 1000000.0);
}

}  // extern "C"
