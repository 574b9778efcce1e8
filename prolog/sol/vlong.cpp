// vlong.cpp: arbitrary-precision integers. Operands are integer boxes in either form;
// every result is a new, normalised box on the global stack: a value that fits int64
// is the one-word form, any other the long form with the fewest limbs. Computation runs
// on static digit arrays (32-bit digits, 64-bit intermediates) that grow and are never
// freed, so a long jump out of the global-stack allocator or out of an interrupt served
// in a long loop leaves nothing to destroy.
#include "vlong.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cxmain_signal.h"
#include "m0.h"
#include "s.h"

// ---- the working form ----

using digit = uint32_t;
using wide = uint64_t;

constexpr wide digit_base = wide(1) << 32;

// A magnitude under computation: count digits in use, least significant first. The
// digits above count, up to the room last reserved, are zero until an operation
// writes them, so carries can run into them.
struct vhalf {
  digit *d;
  size_t count;
  size_t cap;
};

static vhalf work_a, work_b, work_r;
static char *text_area;
static size_t text_cap;

// The constant operands of negation, increment and decrement.
static const CELL vs0[2] = {make_long_header(0), 0};
static const CELL vs1[2] = {make_long_header(0), 1};

// Makes room for n digits, all zero, and an empty count.
static void vhalf_reserve(vhalf &v, size_t n) {
  if (n == 0) n = 1;
  if (n > v.cap) {
    if (n > SIZE_MAX / 2 / sizeof(digit)) _Puabend("Memory exhausted.");
    size_t cap = n < 2 * v.cap ? 2 * v.cap : n;
    digit *d = static_cast<digit *>(realloc(v.d, cap * sizeof(digit)));
    if (!d) _Puabend("Memory exhausted.");
    v.d = d;
    v.cap = cap;
  }
  memset(v.d, 0, n * sizeof(digit));
  v.count = 0;
}

// Sets the count from an upper bound down to the highest non-zero digit.
static void vhalf_setsize(vhalf &v, size_t upper) {
  while (upper > 0 && v.d[upper - 1] == 0) --upper;
  v.count = upper;
}

static size_t box_digits(const CELL *box) {
  CELL n = upayload(box[0]);
  return n == 0 ? 2 : size_t(n);
}

// Loads the magnitude of a box into v, with room for at least `room` digits; returns
// the sign, 1 or -1. A zero magnitude is positive whatever its sign word says.
static int vlong_to_vhalf(const CELL *box, vhalf &v, size_t room) {
  size_t n = box_digits(box);
  vhalf_reserve(v, room > n ? room : n);
  int sign = 1;
  if (upayload(box[0]) == 0) {
    int64_t x = int64_t(box[1]);
    wide m = x < 0 ? 0 - wide(x) : wide(x);  // the magnitude of INT64_MIN is 2^63
    v.d[0] = digit(m);
    v.d[1] = digit(m >> 32);
    if (x < 0) sign = -1;
  } else {
    for (size_t i = 0; i < n; ++i) v.d[i] = digit(box[1 + i]);
    if (box[n + 1] != CELL(1)) sign = -1;
  }
  vhalf_setsize(v, n);
  if (v.count == 0) sign = 1;
  return sign;
}

// A box of n limbs with its header; the limbs and the sign word are the caller's.
static CELL *vlong_alloc(size_t n) {
  if (n > size_t(LONG_MAX) - 2) _Puabend("Memory exhausted.");
  CELL *box = _Pmgfalloc(long(n + 2));
  box[0] = make_long_header(n);
  return box;
}

static CELL *one_word_box(int64_t x) {
  CELL *box = _Pmgfalloc(2);
  box[0] = make_long_header(0);
  box[1] = CELL(x);
  return box;
}

// True when the signed value fits int64 (INT64_MIN included); it is then stored in x.
static bool vhalf_int64(const vhalf &v, int sign, int64_t &x) {
  size_t c = v.count;
  if (c > 2) return false;
  wide m = (c > 0 ? wide(v.d[0]) : 0) | (c > 1 ? wide(v.d[1]) << 32 : 0);
  if (m > wide(INT64_MAX) + (sign == 1 ? 0 : 1)) return false;
  x = int64_t(sign == 1 ? m : 0 - m);  // 0 - 2^63 wraps to INT64_MIN
  return true;
}

// The normalised box for a magnitude and a sign.
static CELL *vhalf_to_vlong(const vhalf &v, int sign) {
  int64_t x;
  if (vhalf_int64(v, sign, x)) return one_word_box(x);
  size_t c = v.count;
  CELL *box = vlong_alloc(c);
  for (size_t i = 0; i < c; ++i) box[1 + i] = CELL(v.d[i]);
  box[c + 1] = CELL(intptr_t(sign == 1 ? 1 : -1));
  return box;
}

// ---- magnitude arithmetic ----

// -1, 0 or 1 as |a| is below, equal to or above |b|: counts first, then digits from the top.
static int vhalf_cmp(const vhalf &a, const vhalf &b) {
  if (a.count != b.count) return a.count < b.count ? -1 : 1;
  for (size_t i = a.count; i-- > 0;)
    if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
  return 0;
}

// a += b; a has room for max(a.count, b.count) + 1 digits.
static void vhalf_add(vhalf &a, const vhalf &b) {
  size_t n = a.count > b.count ? a.count : b.count;
  wide carry = 0;
  for (size_t i = 0; i < n; ++i) {
    wide t = wide(a.d[i]) + (i < b.count ? b.d[i] : 0) + carry;
    a.d[i] = digit(t);
    carry = t >> 32;
  }
  a.d[n] = digit(carry);
  vhalf_setsize(a, n + 1);
}

// a -= b, where |a| >= |b|.
static void vhalf_sub(vhalf &a, const vhalf &b) {
  wide borrow = 0;
  for (size_t i = 0; i < a.count; ++i) {
    wide t = wide(a.d[i]) - (i < b.count ? b.d[i] : 0) - borrow;
    a.d[i] = digit(t);
    borrow = (t >> 32) & 1;
  }
  vhalf_setsize(a, a.count);
}

// r = a * b; r has room for a.count + b.count digits, all zero.
static void vhalf_mul(vhalf &r, const vhalf &a, const vhalf &b) {
  for (size_t i = 0; i < a.count; ++i) {
    _Pppoll();
    wide carry = 0;
    for (size_t j = 0; j < b.count; ++j) {
      // (2^32-1)^2 + 2(2^32-1) is 2^64-1: the sum cannot overflow
      wide t = wide(a.d[i]) * b.d[j] + r.d[i + j] + carry;
      r.d[i + j] = digit(t);
      carry = t >> 32;
    }
    r.d[i + b.count] = digit(carry);
  }
  vhalf_setsize(r, a.count + b.count);
}

// v = v * m + add, the count growing as the carry reaches new digits.
static void vhalf_muladd(vhalf &v, digit m, digit add) {
  wide carry = add;
  for (size_t i = 0; i < v.count; ++i) {
    wide t = wide(v.d[i]) * m + carry;
    v.d[i] = digit(t);
    carry = t >> 32;
  }
  if (carry) v.d[v.count++] = digit(carry);
}

// q = v / d for a single digit d != 0, from the top digit down; returns the remainder.
// q may be v itself.
static digit vhalf_divint(vhalf &q, const vhalf &v, digit d) {
  wide rem = 0;
  for (size_t i = v.count; i-- > 0;) {
    wide t = (rem << 32) | v.d[i];
    q.d[i] = digit(t / d);
    rem = t % d;
  }
  vhalf_setsize(q, v.count);
  return digit(rem);
}

// Shifts the n digits of v left by s bits (0 <= s < 32) in place; returns the bits
// shifted out of the top.
static digit shiftn(digit *v, size_t n, unsigned s) {
  if (s == 0 || n == 0) return 0;
  digit out = digit(v[n - 1] >> (32 - s));
  for (size_t i = n - 1; i > 0; --i) v[i] = digit((wide(v[i]) << s) | (v[i - 1] >> (32 - s)));
  v[0] = digit(v[0] << s);
  return out;
}

// Subtracts q times the n-digit divisor v from the n + 1 digits at u; when q was one too
// large (the result went negative) adds v back. Returns the corrected digit.
static digit divsub(digit *u, const digit *v, size_t n, wide q) {
  int64_t borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    wide p = q * v[i];
    int64_t t = int64_t(u[i]) - borrow - int64_t(p & 0xFFFFFFFFu);
    u[i] = digit(t);
    borrow = int64_t(p >> 32) - (t >> 32);
  }
  int64_t t = int64_t(u[n]) - borrow;
  u[n] = digit(t);
  if (t >= 0) return digit(q);
  wide carry = 0;
  for (size_t i = 0; i < n; ++i) {
    wide s = wide(u[i]) + v[i] + carry;
    u[i] = digit(s);
    carry = s >> 32;
  }
  u[n] = digit(u[n] + carry);
  return digit(q - 1);
}

// Long division of u (room for u.count + 1 digits) by v (at least two digits, |u| >= |v|):
// the quotient goes to q (room for u.count - v.count + 1 digits, zero), the remainder is
// left in u. Each quotient digit is estimated from the top two digits of the current
// window against the divisor normalised so its top bit is set; the estimate is at most
// one too large after the test against the second digit, and divsub corrects that.
static void vhalf_divmod(vhalf &q, vhalf &u, vhalf &v) {
  size_t n = v.count;
  size_t m = u.count - n;
  unsigned s = unsigned(std::countl_zero(v.d[n - 1]));
  shiftn(v.d, n, s);
  u.d[u.count] = shiftn(u.d, u.count, s);
  wide top = v.d[n - 1], next = v.d[n - 2];
  for (size_t j = m + 1; j-- > 0;) {
    _Pppoll();
    wide num = (wide(u.d[j + n]) << 32) | u.d[j + n - 1];
    wide qhat = num / top;
    wide rhat = num % top;
    while (qhat >= digit_base || qhat * next > ((rhat << 32) | u.d[j + n - 2])) {
      --qhat;
      rhat += top;
      if (rhat >= digit_base) break;
    }
    q.d[j] = divsub(u.d + j, v.d, n, qhat);
  }
  vhalf_setsize(q, m + 1);
  // undo the normalisation on the remainder (its digits above n are zero now)
  if (s != 0)
    for (size_t i = 0; i < n; ++i) u.d[i] = digit((u.d[i] >> s) | (wide(u.d[i + 1]) << (32 - s)));
  vhalf_setsize(u, n);
}

// ---- sums ----

// a + b, or a - b when negate_b is set: equal signs add the magnitudes, opposite signs
// subtract the smaller from the larger, which gives the sign (a's when they are equal).
static CELL *add_signed(const CELL *a, const CELL *b, bool negate_b) {
  size_t room = (box_digits(a) > box_digits(b) ? box_digits(a) : box_digits(b)) + 1;
  int sa = vlong_to_vhalf(a, work_a, room);
  int sb = vlong_to_vhalf(b, work_b, room);
  if (negate_b) sb = -sb;
  if (sa == sb || work_b.count == 0) {
    vhalf_add(work_a, work_b);
    return vhalf_to_vlong(work_a, sa);
  }
  if (vhalf_cmp(work_a, work_b) >= 0) {
    vhalf_sub(work_a, work_b);
    return vhalf_to_vlong(work_a, sa);
  }
  vhalf_sub(work_b, work_a);
  return vhalf_to_vlong(work_b, sb);
}

extern "C" {

// ---- conversions in ----

CELL *Pvl_fromint(int64_t i) { return one_word_box(i); }

// The text of "%.0f" is the exact decimal value rounded to the nearest integer (ties to
// even), so reading it back gives the integer nearest to d.
CELL *Pvl_fromfloat(double d) {
  if (!std::isfinite(d)) return Pvl_fromint(0);
  // sign, the integral digits of the largest double, terminator
  char text[DBL_MAX_10_EXP + 4];
  int len = snprintf(text, sizeof text, "%.0f", d);
  if (len < 0 || size_t(len) >= sizeof text) return Pvl_fromint(0);
  return Pvl_fromas(text);
}

// An optional "-" and decimal digits; reading stops at the first other byte. Nine
// decimal digits at a time go into the work number (10^9 fits one digit).
CELL *Pvl_fromas(const char *text) {
  if (!text) return Pvl_fromint(0);
  int sign = 1;
  if (*text == '-') {
    sign = -1;
    ++text;
  }
  size_t len = 0;
  while (text[len] >= '0' && text[len] <= '9') ++len;
  vhalf_reserve(work_a, len / 9 + 2);
  size_t chunk = len % 9 == 0 ? 9 : len % 9;
  for (size_t i = 0; i < len; chunk = 9) {
    _Pppoll();
    digit scale = 1, value = 0;
    for (size_t k = 0; k < chunk; ++k, ++i) {
      scale *= 10;
      value = value * 10 + digit(text[i] - '0');
    }
    vhalf_muladd(work_a, scale, value);
  }
  return vhalf_to_vlong(work_a, sign);
}

// ---- arithmetic ----

CELL *Pvl_uminus(CELL *a) { return add_signed(vs0, a, true); }
CELL *Pvl_add1(CELL *a) { return add_signed(a, vs1, false); }
CELL *Pvl_sub1(CELL *a) { return add_signed(a, vs1, true); }
CELL *Pvl_add(CELL *a, CELL *b) { return add_signed(a, b, false); }
CELL *Pvl_sub(CELL *a, CELL *b) { return add_signed(a, b, true); }

CELL *Pvl_mul(CELL *a, CELL *b) {
  int sa = vlong_to_vhalf(a, work_a, 0);
  int sb = vlong_to_vhalf(b, work_b, 0);
  vhalf_reserve(work_r, work_a.count + work_b.count);
  vhalf_mul(work_r, work_a, work_b);
  return vhalf_to_vlong(work_r, sa * sb);
}

// flag 0: the quotient truncated toward zero, with the product of the signs; otherwise
// the remainder, with the sign of a. No box (0) when b is zero.
CELL *Pvl_divmod(CELL *a, CELL *b, int flag) {
  int sb = vlong_to_vhalf(b, work_b, 0);
  if (work_b.count == 0) return nullptr;
  int sa = vlong_to_vhalf(a, work_a, box_digits(a) + 1);
  if (vhalf_cmp(work_a, work_b) < 0) {
    if (flag == 0) return Pvl_fromint(0);
    return vhalf_to_vlong(work_a, sa);
  }
  vhalf_reserve(work_r, work_a.count - work_b.count + 1);
  if (work_b.count == 1) {
    digit rem = vhalf_divint(work_r, work_a, work_b.d[0]);
    work_a.d[0] = rem;
    vhalf_setsize(work_a, 1);
  } else {
    vhalf_divmod(work_r, work_a, work_b);
  }
  if (flag == 0) return vhalf_to_vlong(work_r, sa * sb);
  return vhalf_to_vlong(work_a, sa);
}

CELL *Pvl_div(CELL *a, CELL *b) { return Pvl_divmod(a, b, 0); }
CELL *Pvl_mod(CELL *a, CELL *b) { return Pvl_divmod(a, b, 1); }

// ---- comparison ----

int Pvl_cmp(CELL *a, CELL *b) {
  int sa = vlong_to_vhalf(a, work_a, 0);
  int sb = vlong_to_vhalf(b, work_b, 0);
  if (sa != sb) return sa > sb ? 1 : -1;
  int c = vhalf_cmp(work_a, work_b);
  return sa == 1 ? c : -c;
}

// ---- conversions out ----

int64_t Pvl_toint(CELL *a) {
  if (upayload(a[0]) == 0) return int64_t(a[1]);
  int sign = vlong_to_vhalf(a, work_a, 0);
  int64_t x;
  if (vhalf_int64(work_a, sign, x)) return x;
  return sign == 1 ? INT64_MAX : INT64_MIN;
}

// Correctly rounded: the top 64 bits of the magnitude, with every lower bit folded into
// the lowest one, convert with a single rounding; ldexp then scales exactly, or gives
// infinity when the value is beyond the largest double.
double Pvl_tofloat(CELL *a) {
  if (upayload(a[0]) == 0) return double(int64_t(a[1]));
  int sign = vlong_to_vhalf(a, work_a, 0);
  size_t c = work_a.count;
  const digit *d = work_a.d;
  if (c == 0) return 0.0;
  size_t bits = 32 * c - size_t(std::countl_zero(d[c - 1]));
  double r;
  if (bits <= 64) {
    r = double(wide(d[0]) | (c > 1 ? wide(d[1]) << 32 : 0));
  } else {
    size_t shift = bits - 64;
    size_t li = shift / 32;
    unsigned off = unsigned(shift % 32);
    wide m = (wide(d[li]) >> off) | (wide(d[li + 1]) << (32 - off));
    if (off != 0) m |= wide(d[li + 2]) << (64 - off);
    bool sticky = off != 0 && (d[li] & ((digit(1) << off) - 1)) != 0;
    for (size_t i = 0; i < li && !sticky; ++i) sticky = d[i] != 0;
    if (sticky) m |= 1;
    r = std::ldexp(double(m), int(shift > size_t(INT32_MAX) ? INT32_MAX : shift));
  }
  return sign == 1 ? r : -r;
}

// The decimal text, NUL-terminated, when it fits size - 1 characters. Returns 0 and
// leaves the buffer untouched otherwise.
int Pvl_toas(CELL *a, long size, char *buffer) {
  if (size < 1 || !buffer) return 0;
  size_t len = 0;
  const char *text = vlong_text(a, &len);
  if (len >= size_t(size)) return 0;
  memcpy(buffer, text, len + 1);
  return 1;
}

int Pvl_isint(CELL *a) { return a[0] < 256 ? 1 : 0; }

}  // extern "C"

// ---- decimal text ----

// Nine decimal digits come off per division by 10^9, least significant first, into the
// text area from its end backwards, so the text needs no reversing.
const char *vlong_text(CELL *a, size_t *length) {
  int sign = vlong_to_vhalf(a, work_a, 0);
  size_t need = 10 * work_a.count + 3;  // a digit gives at most ten decimal digits
  if (need > text_cap) {
    char *t = static_cast<char *>(realloc(text_area, need));
    if (!t) _Puabend("Memory exhausted.");
    text_area = t;
    text_cap = need;
  }
  char *p = text_area + need - 1;
  *p = '\0';
  if (work_a.count == 0) *--p = '0';
  while (work_a.count != 0) {
    _Pppoll();
    digit rem = vhalf_divint(work_a, work_a, 1000000000u);
    for (int k = 0; k < 9 && (rem != 0 || work_a.count != 0); ++k) {
      *--p = char('0' + rem % 10);
      rem /= 10;
    }
  }
  if (sign == -1) *--p = '-';
  if (length) *length = size_t(text_area + need - 1 - p);
  return p;
}

// ---- integer terms ----

CELL vlong_term(CELL *box) {
  if (upayload(box[0]) == 0) {
    int64_t v = int64_t(box[1]);
    if (fits_small(intptr_t(v))) return make_int(intptr_t(v));
  }
  return ref_to(box);
}

CELL make_integer(int64_t v) {
  if (fits_small(intptr_t(v))) return make_int(intptr_t(v));
  return ref_to(Pvl_fromint(v));
}
