// vlong_test.cpp: big-integer arithmetic, conversions and normalisation at the edges of
// the box forms: the int64 boundary (one word against two limbs), limb boundaries at
// 2^64, the 56-bit immediate boundary of integer terms, and decimal text limits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine_fixture.h"
#include "vlong.h"

namespace {

// Parses the text again on each call, so a test can rebuild an operand's original value with
// num(c.a) after the operation has run.
CELL *num(const char *text) { return Pvl_fromas(text); }

// Every call overwrites the one static buffer, but the return type makes a std::string copy. Two
// calls can therefore stand in one expression, as in text_of(a) + " / " + text_of(b). A null box
// gives "(none)", the text the zero-divisor rows expect.
std::string text_of(CELL *box) {
  static char buffer[4096];
  if (!box) return "(none)";
  if (!Pvl_toas(box, sizeof buffer, buffer)) return "(too long)";
  return buffer;
}

// 0 for the one-word form, else the number of limbs.
CELL limbs_of(CELL *box) { return upayload(box[0]); }

// The sign word of a long box.
intptr_t sign_word(CELL *box) { return intptr_t(box[limbs_of(box) + 1]); }

// The tests need a started engine because number boxes are built on its global stack, between
// P.gstack and P.gbase.
class VlongTest : public EngineTest {};

// ---- arithmetic and normalisation ----

enum Op { ADD, SUB, MUL, DIV, MOD };

// Text and form are both checked because a result can print correctly and still be in the wrong
// form, such as 2^63-1 left in two limbs instead of one word.
struct ArithCase {
  Op op;
  const char *a, *b;
  const char *expect;  // "(none)" for no box
  // Limbs hold 32 bits, so the count follows from the bit length of the magnitude: 2^63 has 64
  // bits and takes 2 limbs, 2^64 has 65 bits and takes 3, and 2^200 has 201 bits and takes 7.
  CELL limbs;          // form of the result: 0 one word
};

// Operands are chosen so that the result changes form or length. For example 3037000500 squared is
// 9223372037000250000, just above 2^63, so its negative no longer fits one word although both
// factors do.
const ArithCase arith_cases[] = {
    // int64 boundary, both ways
    {ADD, "9223372036854775807", "1", "9223372036854775808", 2},
    {SUB, "9223372036854775808", "1", "9223372036854775807", 0},
    {SUB, "-9223372036854775807", "1", "-9223372036854775808", 0},
    {SUB, "-9223372036854775808", "1", "-9223372036854775809", 2},
    {ADD, "-9223372036854775809", "1", "-9223372036854775808", 0},
    {ADD, "9223372036854775808", "-9223372036854775808", "0", 0},
    {SUB, "9223372036854775808", "9223372036854775808", "0", 0},
    // limb boundary at 2^64
    {ADD, "18446744073709551615", "1", "18446744073709551616", 3},
    {SUB, "18446744073709551616", "1", "18446744073709551615", 2},
    {ADD, "-18446744073709551616", "18446744073709551617", "1", 0},
    {MUL, "4294967296", "4294967296", "18446744073709551616", 3},
    {MUL, "-3037000500", "3037000500", "-9223372037000250000", 2},
    {MUL, "-9223372036854775808", "-1", "9223372036854775808", 2},
    {MUL, "123456789012345678901234567890", "0", "0", 0},
    // multi-limb products and quotients
    {MUL, "1267650600228229401496703205376", "1267650600228229401496703205376",
     "1606938044258990275541962092341162602522202993782792835301376", 7},
    {DIV, "1606938044258990275541962092341162602522202993782792835301376",
     "1267650600228229401496703205376", "1267650600228229401496703205376", 4},
    {MOD, "1606938044258990275541962092341162602522202993782792835301376",
     "1267650600228229401496703205376", "0", 0},
    {DIV, "10000000000000000000000000000000000000000", "7",
     "1428571428571428571428571428571428571428", 5},
    {MOD, "10000000000000000000000000000000000000000", "7", "4", 0},
    {DIV, "-9223372036854775808", "-1", "9223372036854775808", 2},
    // (-7 * 2^80 + 1) by 2^80: truncation toward zero, the remainder has a's sign
    {DIV, "-8462480737302404222943231", "1208925819614629174706176", "-6", 0},
    {MOD, "-8462480737302404222943231", "1208925819614629174706176",
     "-1208925819614629174706175", 3},
    {MOD, "8462480737302404222943231", "-1208925819614629174706176",
     "1208925819614629174706175", 3},
    // |a| < |b|
    {DIV, "123456789012345678901234567890", "-1234567890123456789012345678901", "0", 0},
    {MOD, "-123456789012345678901234567890", "1234567890123456789012345678901",
     "-123456789012345678901234567890", 4},
    {MOD, "5", "18446744073709551616", "5", 0},
    // zero divisor
    {DIV, "18446744073709551616", "0", "(none)", 0},
    {MOD, "5", "0", "(none)", 0},
};

// Each row runs one operation, then checks value, form and operands. A new row needs its limb
// count worked out by hand from the expected value.
TEST_F(VlongTest, ArithmeticNormalisesEveryResult) {
  for (const ArithCase &c : arith_cases) {
    CELL *a = num(c.a), *b = num(c.b), *r = nullptr;
    switch (c.op) {
      case ADD: r = Pvl_add(a, b); break;
      case SUB: r = Pvl_sub(a, b); break;
      case MUL: r = Pvl_mul(a, b); break;
      case DIV: r = Pvl_div(a, b); break;
      case MOD: r = Pvl_mod(a, b); break;
    }
    // The operation shows as its enum number, from 0 for ADD to 4 for MOD.
    SCOPED_TRACE(std::string(c.a) + " op" + std::to_string(c.op) + " " + c.b);
    EXPECT_EQ(text_of(r), c.expect);
    // Division and remainder by zero return no box, so there is no header to read and the row's
    // limb count is not used.
    if (r) {
      EXPECT_EQ(limbs_of(r), c.limbs);
    }
    EXPECT_EQ(text_of(a), text_of(num(c.a)));  // operands are not changed
    EXPECT_EQ(text_of(b), text_of(num(c.b)));
  }
}

// The limb form stores the magnitude, lowest limb first, with the sign in a separate word after
// the limbs. It is not two's complement: -2^63-1 is kept as limbs 1 and 0x80000000, the magnitude
// 2^63+1, with sign word -1.
TEST_F(VlongTest, LongFormCarriesSignWordAndFewestLimbs) {
  CELL *p = Pvl_add1(num("9223372036854775807"));
  ASSERT_EQ(limbs_of(p), 2u);
  EXPECT_EQ(p[1], CELL(0));
  EXPECT_EQ(p[2], CELL(0x80000000u));
  EXPECT_EQ(sign_word(p), 1);

  CELL *n = Pvl_sub1(num("-9223372036854775808"));
  ASSERT_EQ(limbs_of(n), 2u);
  EXPECT_EQ(n[1], CELL(1));
  EXPECT_EQ(n[2], CELL(0x80000000u));
  EXPECT_EQ(sign_word(n), -1);

  // negation crosses the int64 boundary in both directions
  CELL *min = Pvl_fromint(INT64_MIN);
  EXPECT_EQ(limbs_of(min), 0u);
  CELL *neg = Pvl_uminus(min);
  EXPECT_EQ(text_of(neg), "9223372036854775808");
  EXPECT_EQ(limbs_of(neg), 2u);
  CELL *back = Pvl_uminus(neg);
  EXPECT_EQ(limbs_of(back), 0u);
  // In the one-word form box[1] is the signed value itself, so INT64_MIN is read back directly and
  // there is no sign word.
  EXPECT_EQ(int64_t(back[1]), INT64_MIN);
}

// Quotient and remainder must rebuild the dividend, with |r| < |b| and r taking a's sign,
// over operands whose limbs sit at the values where digit estimates go wrong.
TEST_F(VlongTest, DivisionRebuildsDividend) {
  // Two draws in three take a limb from this table and the rest are random, so long runs of zero
  // or all-one limbs turn up often.
  const uint32_t limb_values[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  // The fixed seed gives the same operands in every run, so a failing round can be repeated.
  std::mt19937 gen(12345);
  // Builds the number from the highest limb down as v * 2^32 + w. Draws of 1 and then 0xFFFFFFFF
  // give 4294967296 + 4294967295 = 8589934591. Leading zero draws give a shorter number, and all
  // zeros give 0.
  auto make = [&](int limbs) {
    CELL *v = Pvl_fromint(0);
    CELL *base = Pvl_fromas("4294967296");
    for (int i = 0; i < limbs; ++i) {
      uint32_t w = gen() % 3 == 0 ? uint32_t(gen()) : limb_values[gen() % 6];
      v = Pvl_add(Pvl_mul(v, base), Pvl_fromint(w));
    }
    return gen() % 2 ? Pvl_uminus(v) : v;
  };
  CELL *mark = P.gstack;
  // The stack is reset in the loop's increment, so it also happens after the continue for a zero
  // divisor. No box may be kept from one round to the next.
  for (int round = 0; round < 400; ++round, P.gstack = mark) {  // each round's boxes are dead
    CELL *a = make(1 + int(gen() % 9));
    CELL *b = make(1 + int(gen() % 5));
    CELL *zero = Pvl_fromint(0);
    if (Pvl_cmp(b, zero) == 0) continue;
    CELL *q = Pvl_div(a, b), *r = Pvl_mod(a, b);
    SCOPED_TRACE(text_of(a) + " / " + text_of(b));
    // This identity alone is too weak: for -7 by 2 it holds for q = -3, r = -1, but also for q =
    // -4, r = 1 and for q = 0, r = -7. The size and sign checks below leave only the first.
    EXPECT_EQ(Pvl_cmp(Pvl_add(Pvl_mul(q, b), r), a), 0);
    CELL *abs_r = Pvl_cmp(r, zero) < 0 ? Pvl_uminus(r) : r;
    CELL *abs_b = Pvl_cmp(b, zero) < 0 ? Pvl_uminus(b) : b;
    EXPECT_LT(Pvl_cmp(abs_r, abs_b), 0);
    // A zero remainder compares as 0 whatever the sign of a, so the sign rule applies only to the
    // others.
    if (Pvl_cmp(r, zero) != 0) {
      EXPECT_EQ(Pvl_cmp(r, zero), Pvl_cmp(a, zero));
    }
  }
}

// ---- decimal text ----

struct TextCase {
  const char *in, *out;
  CELL limbs;
};

// Parsing takes an optional minus and then digits up to the first other character. "12ab" gives
// 12, while "+5" gives 0 because a plus sign is not accepted.
const TextCase text_cases[] = {
    {"123456789012345678901234567890", "123456789012345678901234567890", 4},
    {"-123456789012345678901234567890", "-123456789012345678901234567890", 4},
    {"-0", "0", 0},
    {"12ab", "12", 0},
    {"+5", "0", 0},
    {"", "0", 0},
    {"-", "0", 0},
    {"000000000000000000000000000042", "42", 0},
    {"1000000000", "1000000000", 0},
    {"1000000000000000000000000000", "1000000000000000000000000000", 3},
    {"9223372036854775807", "9223372036854775807", 0},
    {"-9223372036854775808", "-9223372036854775808", 0},
    {"9223372036854775808", "9223372036854775808", 2},
    {"-18446744073709551616", "-18446744073709551616", 3},
};

TEST_F(VlongTest, TextRoundTrip) {
  for (const TextCase &c : text_cases) {
    CELL *v = Pvl_fromas(c.in);
    SCOPED_TRACE(c.in);
    EXPECT_EQ(text_of(v), c.out);
    EXPECT_EQ(limbs_of(v), c.limbs);
  }
}

struct SizeCase {
  const char *value;
  long size;
  int ok;
};

// The size counts the terminator: "-100" has four characters and needs 5. Zero and negative sizes
// are refused as well.
const SizeCase size_cases[] = {
    {"100", 3, 0},  {"100", 4, 1}, {"-100", 4, 0}, {"-100", 5, 1}, {"0", 1, 0},
    {"0", 2, 1},    {"7", 0, 0},   {"7", -1, 0},
    {"123456789012345678901234567890", 30, 0},
    {"123456789012345678901234567890", 31, 1},
};

TEST_F(VlongTest, TextNeedsRoomForTerminator) {
  for (const SizeCase &c : size_cases) {
    char buffer[64];
    // The fill shows any write, so a refused conversion can be checked to leave the buffer wholly
    // untouched, with no partial text.
    memset(buffer, '#', sizeof buffer);
    SCOPED_TRACE(std::string(c.value) + " size " + std::to_string(c.size));
    EXPECT_EQ(Pvl_toas(num(c.value), c.size, buffer), c.ok);
    if (c.ok) {
      EXPECT_STREQ(buffer, c.value);
    } else {
      for (char ch : buffer) ASSERT_EQ(ch, '#');
    }
  }
}

// ---- floats ----

struct FromFloatCase {
  double d;
  const char *expect;
  CELL limbs;
};

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2 and 0.5 gives 0. NaN and the
// infinities give 0.
const FromFloatCase from_float_cases[] = {
    {1.0e20, "100000000000000000000", 3},
    {-0.4, "0", 0},
    {0.5, "0", 0},
    {1.5, "2", 0},
    {2.5, "2", 0},
    {-1.5, "-2", 0},
    {9223372036854775808.0, "9223372036854775808", 2},
    {-9223372036854775808.0, "-9223372036854775808", 0},
    {NAN, "0", 0},
    {INFINITY, "0", 0},
    {-INFINITY, "0", 0},
};

TEST_F(VlongTest, FromFloatRoundsToNearest) {
  for (const FromFloatCase &c : from_float_cases) {
    CELL *v = Pvl_fromfloat(c.d);
    SCOPED_TRACE(c.d);
    EXPECT_EQ(text_of(v), c.expect);
    EXPECT_EQ(limbs_of(v), c.limbs);
  }
  // Doubles this large are whole numbers, so the trip through limbs must return exactly the same
  // value.
  EXPECT_EQ(Pvl_tofloat(Pvl_fromfloat(1.7976931348623157e308)), 1.7976931348623157e308);
  EXPECT_EQ(Pvl_tofloat(Pvl_fromfloat(-1e300)), -1e300);
}

struct ToFloatCase {
  const char *value;
  double expect;
};

// Expected values are exact doubles, so they are compared without tolerance. Near 2^116
// neighbouring doubles lie 2^64 apart, which makes 2^63 the halfway distance.
const ToFloatCase to_float_cases[] = {
    {"-9223372036854775808", -9223372036854775808.0},
    {"18446744073709551617", 18446744073709551616.0},
    {"1606938044258990275541962092341162602522202993782792835301376", std::ldexp(1.0, 200)},
    // 2^53 + 1 is a tie: it rounds to even
    {"-9007199254740993", -9007199254740992.0},
    // 2^116 + 2^63 + 1 lies above the halfway point; summing limbs from the low end
    // would round the low part to the tie 2^63 and then down to 2^116
    {"83076749736557251279859978122297345", std::ldexp(1.0, 116) + std::ldexp(1.0, 64)},
    {"-83076749736557251279859978122297345", -(std::ldexp(1.0, 116) + std::ldexp(1.0, 64))},
};

TEST_F(VlongTest, ToFloatRoundsOnce) {
  for (const ToFloatCase &c : to_float_cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Pvl_tofloat(num(c.value)), c.expect);
  }
  // beyond the largest double: infinity, also with zero limbs above 2^1024
  CELL *two = Pvl_fromint(2), *big = Pvl_fromint(1);
  // 2^1100 takes 35 limbs, and only the highest is not zero.
  for (int i = 0; i < 1100; ++i) big = Pvl_mul(big, two);
  EXPECT_EQ(Pvl_tofloat(big), INFINITY);
  EXPECT_EQ(Pvl_tofloat(Pvl_uminus(big)), -INFINITY);
}

// ---- comparison and C integers ----

struct CmpCase {
  const char *a, *b;
  int expect;
};

// A longer number is not always the greater one: 5 is above -2^64, and among negatives the larger
// magnitude is the smaller value.
const CmpCase cmp_cases[] = {
    {"0", "-0", 0},
    {"5", "18446744073709551616", -1},
    {"5", "-18446744073709551616", 1},
    {"-5", "-18446744073709551616", 1},
    {"-18446744073709551616", "-18446744073709551617", 1},
    {"18446744073709551617", "18446744073709551616", 1},
    {"18446744073709551616", "18446744073709551616", 0},
    {"-9223372036854775808", "-9223372036854775809", 1},
    {"9223372036854775807", "9223372036854775808", -1},
    {"-9223372036854775808", "9223372036854775807", -1},
    {"4294967296", "4294967295", 1},
};

TEST_F(VlongTest, CompareAcrossForms) {
  for (const CmpCase &c : cmp_cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Pvl_cmp(num(c.a), num(c.b)), c.expect);
    // The swapped call must give exactly the negated result, so each row tests both orders.
    EXPECT_EQ(Pvl_cmp(num(c.b), num(c.a)), -c.expect);
  }
}

// Values outside int64 clamp to the nearer end. The low 64 bits of 2^200 are all zero, so plain
// truncation would give 0 instead of INT64_MAX.
TEST_F(VlongTest, ToIntSaturates) {
  const struct {
    const char *value;
    int64_t expect;
  } cases[] = {
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", INT64_MAX},
      {"-9223372036854775809", INT64_MIN},
      {"1606938044258990275541962092341162602522202993782792835301376", INT64_MAX},
      {"-1606938044258990275541962092341162602522202993782792835301376", INT64_MIN},
      {"-42", -42},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Pvl_toint(num(c.value)), c.expect);
  }
  EXPECT_EQ(Pvl_isint(Pvl_fromint(INT64_MIN)), 1);
  EXPECT_EQ(Pvl_isint(num("9223372036854775808")), 0);
}

// ---- integer terms ----

TEST_F(VlongTest, TermsAreImmediateWithin56Bits) {
  const struct {
    int64_t v;
    bool immediate;
  } cases[] = {
      {0, true},
      {ORV_SMALL_MAX, true},
      {ORV_SMALL_MIN, true},
      {int64_t(ORV_SMALL_MAX) + 1, false},
      {int64_t(ORV_SMALL_MIN) - 1, false},
      {INT64_MAX, false},
      {INT64_MIN, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.v);
    // The two ways to make a term, from a number box and straight from a C integer, must choose
    // the same form on both sides of the limit.
    for (CELL t : {vlong_term(Pvl_fromint(c.v)), make_integer(c.v)}) {
      if (c.immediate) {
        ASSERT_TRUE(is_int(t));
        EXPECT_EQ(int_of(t), c.v);
      } else {
        // This has to stop the test on failure, because the lines below follow the reference into
        // memory.
        ASSERT_TRUE(is_ref(t));
        CELL *box = ref_target(t);
        EXPECT_EQ(box[0], make_long_header(0));
        EXPECT_EQ(int64_t(box[1]), c.v);
        // The box must lie in the used part of the global stack, from P.gstack up to but not
        // including P.gbase.
        EXPECT_GE(box, P.gstack);
        EXPECT_LT(box, P.gbase);
      }
    }
  }
  // A number in limb form becomes a reference to the very same box, with no copy made.
  CELL *big = num("-18446744073709551616");
  EXPECT_EQ(vlong_term(big), ref_to(big));
  // arithmetic that falls back into range gives an immediate term
  EXPECT_EQ(vlong_term(Pvl_sub(num("36028797018963968"), Pvl_fromint(1))),
            make_int(ORV_SMALL_MAX));
}

}  // namespace
