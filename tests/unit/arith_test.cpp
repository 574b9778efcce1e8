// arith_test.cpp: arithmetic evaluation: is/2 over every evaluable function with the
// edges of the 64-bit integer form (small integers, one-word and long boxes and the
// -32766..32766 window), mixed integers and floats, division, shifts, rounding, math
// library errors with their codes, the comparisons, the integer and float services,
// global values, the bounded value stack, the add/subtract fast paths and the
// statements of compiled code.
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "ba.h"
#include "bg2.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

// ---- showing results ----

std::string error_text() {
  return "error(" + std::to_string(raised.cls) + "," + std::to_string(raised.code) + ")";
}

// An integer box must be in its one canonical form: one word only for values beyond the
// immediates, long only for values beyond 64 bits, with no zero limb on top.
bool canonical_box(const CELL *box) {
  CELL n = upayload(box[0]);
  if (n == 0) return !fits_small(intptr_t(box[1]));
  if (uint32_t(box[n]) == 0) return false;
  if (n > 2) return true;
  uint64_t magnitude = uint32_t(box[1]) | (n == 2 ? uint64_t(uint32_t(box[2])) << 32 : 0);
  bool negative = intptr_t(box[n + 1]) == -1;
  return negative ? magnitude > (uint64_t(1) << 63) : magnitude >= (uint64_t(1) << 63);
}

// Shortest text that reads back as the same double, always with a fraction or exponent.
std::string float_text(double x) {
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (std::isnan(x)) return "nan";
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
  std::string s(buf, end);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string number_text(CELL *t) {
  t = deref(t);
  if (is_int(*t)) return std::to_string(int_of(*t));
  if (*t == real_header) return float_text(_Prvalof8(t));
  if (tag_of(*t) == T_LONG) {
    if (!canonical_box(t)) return "non-canonical";
    char buf[256];
    if (!Pvl_toas(t, sizeof buf, buf)) return "too long";
    return buf;
  }
  return "not a number";
}

class ArithTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
  }
  void TearDown() override { _Pbureseterr(); }

  // X is E, for E read from the text: the value, "fail" or the error pair.
  static std::string is(const std::string &text) {
    CELL *e = read_term(text);
    if (!e) return "unreadable";
    CELL *x = fresh();
    raised.cls = -1;
    int r = _Pais(x, e);
    if (raised.cls >= 0) return error_text();
    if (r != int(P.status)) return "status differs";
    return r ? number_text(x) : "fail";
  }
  // The builtin applied to the two sides of a comparison read from "A, B".
  static std::string holds(int (*relation)(CELL *, CELL *), const std::string &pair) {
    CELL *t = deref(read_term(pair));
    raised.cls = -1;
    int r = relation(t + 2, t + 3);
    if (raised.cls >= 0) return error_text();
    return r ? "true" : "false";
  }
  static void setval(const char *name, const std::string &text) {
    CELL atom = make_atom(_Pmfindas(name));
    ASSERT_EQ(_2setval(&atom, read_term(text)), 1);
  }
};

struct Case {
  const char *expression;
  const char *value;
};

void check_cases(const Case *cases, size_t n, std::string (*is)(const std::string &)) {
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(is(cases[i].expression), cases[i].value) << cases[i].expression;
}

template <size_t N> void check_cases(const Case (&cases)[N], std::string (*is)(const std::string &)) {
  check_cases(cases, N, is);
}

// ---- sums, differences, products ----

TEST_F(ArithTest, SumsDifferencesProducts) {
  const Case cases[] = {
      {"32766+32766", "65532"},                   // the plain integer path
      {"32767+1", "32768"},                       // through big integers, back to an immediate
      {"(-32766)-32766", "-65532"},
      {"(-32767)-1", "-32768"},
      {"2147483647+1", "2147483648"},
      {"(-2147483647)-1", "-2147483648"},
      {"36028797018963967+1", "36028797018963968"},  // 2^55: leaves the immediates
      {"36028797018963968-1", "36028797018963967"},  // and comes back
      {"(-36028797018963968)-1", "-36028797018963969"},
      {"9223372036854775807+1", "9223372036854775808"},  // beyond 64 bits: a long box
      {"9223372036854775808-1", "9223372036854775807"},
      {"(-9223372036854775807)-1", "-9223372036854775808"},  // still one word
      {"(-9223372036854775807)-2", "-9223372036854775809"},
      {"3*4", "12"},
      {"(-3)*4", "-12"},
      {"30000*30000", "900000000"},
      {"3037000500*3037000500", "9223372037000250000"},
      {"4294967296*4294967296", "18446744073709551616"},
      {"(2**100+1)-2**100", "1"},
      {"1+2.5", "3.5"},
      {"1.5*2", "3.0"},
      {"2**100*1.0", "1.2676506002282294e+30"},
      {"1.0e308*10", "inf"},  // float arithmetic is not checked
      {"+(3)", "3"},
      {"+(2.5)", "2.5"},
      {"-(5)", "-5"},
      {"-(2.5)", "-2.5"},
      {"-(2**100)", "-1267650600228229401496703205376"},
      {"-(1<<63)", "9223372036854775808"},  // the 64-bit negation would wrap
      {"-((-9223372036854775807)-1)", "9223372036854775808"},
      {"-(36028797018963968)", "-36028797018963968"},
  };
  check_cases(cases, is);
}

// ---- numbers as terms ----

TEST_F(ArithTest, TermsAndGlobalValues) {
  setval("k", "5");
  setval("huge", "2**100");  // stored unevaluated on the heap
  setval("long", "1267650600228229401496703205376");
  setval("c1", "c2");
  setval("c2", "c1");
  setval("g", "g+1");
  const Case cases[] = {
      {"[65]", "65"},
      {"[[7]]", "7"},
      {"[1,2]", "error(2,0)"},
      {"'.'(1, 2)", "error(2,0)"},
      {"a", "error(2,0)"},
      {"foo(1)", "error(2,0)"},
      {"foo(1, 2, 3)", "error(2,0)"},
      {"_+1", "error(2,0)"},
      {"k*2", "10"},
      {"k", "5"},
      {"huge", "1267650600228229401496703205376"},
      {"long", "1267650600228229401496703205376"},
      {"long+1", "1267650600228229401496703205377"},
      {"c1", "error(2,0)"},  // a cycle of global values
      {"g", "error(2,0)"},   // a value that contains itself
      {"1.5", "1.5"},
      {"36028797018963968", "36028797018963968"},
      {"-36028797018963969", "-36028797018963969"},
  };
  check_cases(cases, is);
}

TEST_F(ArithTest, LongBoxOfAGlobalValueIsCopied) {
  setval("long", "1267650600228229401496703205376");
  CELL *x = fresh();
  ASSERT_EQ(_Pais(x, read_term("long")), 1);
  CELL *box = deref(x);
  ASSERT_EQ(tag_of(*box), unsigned(T_LONG));
  EXPECT_LE(box, P.gbase);  // on the global stack, not in the heap copy
  setval("long", "0");      // frees the old copy
  EXPECT_EQ(number_text(x), "1267650600228229401496703205376");
}

TEST_F(ArithTest, LeftSideOfIs) {
  struct Row {
    const char *left;
    const char *right;
    const char *result;
  };
  const Row rows[] = {
      {"3", "1+2", "true"},
      {"3.0", "1+2", "false"},
      {"3.0", "1.0+2", "true"},
      {"32768", "32767+1", "true"},
      {"1267650600228229401496703205376", "2**100", "true"},
      {"1267650600228229401496703205377", "2**100", "false"},
      {"36028797018963968", "2**55", "true"},
      {"4", "1+2", "false"},
      {"a", "1", "error(2,0)"},
      {"f(X)", "1", "error(2,0)"},
      {"[]", "1", "error(2,0)"},
  };
  for (const Row &row : rows) {
    CELL *t = deref(read_term(std::string("t(") + row.left + ", " + row.right + ")"));
    raised.cls = -1;
    int r = _Pais(t + 2, t + 3);
    std::string got = raised.cls >= 0 ? error_text() : r ? "true" : "false";
    EXPECT_EQ(got, row.result) << row.left << " is " << row.right;
  }
}

// ---- division ----

TEST_F(ArithTest, DivisionAndRemainder) {
  const Case cases[] = {
      {"7/2", "3"},
      {"(-7)/2", "-3"},
      {"7/(-2)", "-3"},
      {"7.0/2", "3.5"},
      {"7//2", "3"},
      {"(-7)//2", "-3"},
      {"7.0//2", "error(6,0)"},
      {"7//2.0", "error(6,0)"},
      {"7/0", "error(3,0)"},
      {"7//0", "error(3,0)"},
      {"7 mod 0", "error(3,0)"},
      {"7 rem 0", "error(3,0)"},
      {"100000/0", "error(3,0)"},
      {"100000 mod 0", "error(3,0)"},
      {"2**100/0", "error(3,0)"},
      {"2**100 mod (5-5)", "error(3,0)"},
      {"7.0/0", "inf"},
      {"-7.0/0", "-inf"},
      {"7.0//0", "error(6,0)"},
      {"(-7) mod 2", "-1"},
      {"(-7) rem 2", "-1"},
      {"7 mod (-2)", "1"},
      {"7 mod 2", "1"},
      {"7.5 mod 2", "1.5"},
      {"(-7.5) mod 2", "-1.5"},
      {"7.0 mod 0", "error(2,1)"},  // the library's domain error
      {"100000/3", "33333"},
      {"(-100000)/3", "-33333"},
      {"(-100000) mod 3", "-1"},
      {"10**30/10**28", "100"},
      {"10**28/10**30", "0"},
      {"10**28 mod 10**30", "10000000000000000000000000000"},
      {"((-7)*2**40+1) mod 2**40", "-1099511627775"},
      {"((-9223372036854775807)-1)/(-1)", "9223372036854775808"},
      {"((-9223372036854775807)-1) mod (-1)", "0"},
      {"(-9223372036854775807)/(-1)", "9223372036854775807"},
      {"32766/(-1)", "-32766"},
      {"(-32766) mod (-1)", "0"},
  };
  check_cases(cases, is);
}

// ---- bitwise operations ----

TEST_F(ArithTest, BitwiseOperations) {
  const Case cases[] = {
      {R"(5 /\ 3)", "1"},
      {"5 and 3", "1"},
      {R"(5 \/ 3)", "7"},
      {"5 or 3", "7"},
      {"~5", "-6"},
      {R"(\5)", "-6"},
      {"~(-1)", "0"},
      {"1<<32", "4294967296"},  // counts modulo 64
      {"1<<54", "18014398509481984"},
      {"1<<55", "36028797018963968"},
      {"1<<63", "-9223372036854775808"},
      {"1<<64", "1"},
      {"1<<65", "2"},
      {"1<<(-1)", "-9223372036854775808"},
      {"(-8)>>1", "-4"},
      {"(-1)>>63", "-1"},
      {"(-1)>>64", "-1"},
      {"9223372036854775807>>62", "1"},
      {"4611686018427387904<<1", "-9223372036854775808"},
      {"100000<<1", "200000"},  // a literal is in the integer form
      {R"(9223372036854775807 /\ 36028797018963968)", "36028797018963968"},
      {R"((-36028797018963969) \/ 0)", "-36028797018963969"},
      {"(100000+0)<<1", "error(2,0)"},  // a big-integer result is not
      {"(40000-39990)<<1", "error(2,0)"},
      {R"(2**3 /\ 1)", "error(2,0)"},
      {"~(2**3)", "error(2,0)"},
      {R"(9223372036854775808 /\ 1)", "error(2,0)"},
      {R"(1.0 /\ 1)", "error(2,0)"},
      {R"(1 \/ 1.0)", "error(2,0)"},
      {"1.0>>1", "error(2,0)"},
      {R"(\ 2.5)", "error(2,0)"},
      {"maxint", "9223372036854775807"},
      {"minint", "-9223372036854775807"},
      {"minint-1", "-9223372036854775808"},
      {"maxint+1", "9223372036854775808"},
      {"maxint>>1", "4611686018427387903"},
  };
  check_cases(cases, is);
}

// ---- larger and smaller ----

TEST_F(ArithTest, MaxAndMin) {
  const Case cases[] = {
      {"max(1, 2.0)", "2.0"},
      {"max(3, 2.0)", "3.0"},
      {"min(1, 2.0)", "1.0"},
      {"max(2, 5)", "5"},
      {"min(-2, 5)", "-2"},
      {"max(1, 5, 3)", "5"},
      {"min(4, 2, 8, 3)", "2"},
      {"max(7)", "7"},
      {"max(1, 2.5, 2)", "2.5"},
      {"max(3, 1, 2.0)", "3.0"},  // once a float takes part the result is a float
      {"max(2**100, 2**99)", "1267650600228229401496703205376"},
      {"min(2**100, -(2**100))", "-1267650600228229401496703205376"},
      {"max(0.0/0, 1)", "1.0"},   // NaN: the second
      {"min(0.0/0, 1)", "1.0"},
      {"max(2, 5)<<1", "10"},
      {"max(100000, 5)<<1", "error(2,0)"},  // coerced through big integers
      {"max", "error(2,0)"},
      {"min", "error(2,0)"},
      {"max(1, a)", "error(2,0)"},
  };
  check_cases(cases, is);
}

// ---- integers from floats ----

TEST_F(ArithTest, RoundingFunctions) {
  const Case cases[] = {
      {"float(3)", "3.0"},
      {"float(2**70)", "1180591620717411303424.0"},
      {"float(1.5)", "1.5"},
      {"int(2.5)", "2"},  // halfway cases go to the even neighbour
      {"int(3.5)", "4"},
      {"int(2.7)", "3"},
      {"int(-2.7)", "-3"},
      {"int(7)", "7"},
      {"int(2**100)", "1267650600228229401496703205376"},
      {"int(1.0e30)", "1000000000000000019884624838656"},
      {"round(2.5)", "3"},
      {"round(-2.5)", "-2"},
      {"round(2.4)", "2"},
      {"truncate(-2.7)", "-2"},
      {"truncate(2.7)", "2"},
      {"floor(-2.5)", "-3"},
      {"floor(2)", "2"},
      {"ceiling(2.1)", "3"},
      {"ceil(-2.1)", "-2"},
      {"ceil(2.1)", "3"},
      {"floor(1.0e20)", "100000000000000000000"},
      {"floor(9.0e18)", "9000000000000000000"},
      {"floor(3.6e16)", "36000000000000000"},
      {"floor(-1.0e19)", "-10000000000000000000"},
      {"floor(2.5)<<1", "error(2,0)"},  // a big-integer result
      {"floor(1.0e308*10)", "error(2,0)"},
      {"int(0.0/0)", "error(2,0)"},
      {"round(-(1.0e308*10))", "error(2,0)"},
      {"abs(-5)", "5"},
      {"abs(5)", "5"},
      {"abs(-5.5)", "5.5"},
      {"abs(-(2**100))", "1267650600228229401496703205376"},
      {"abs(2**100)", "1267650600228229401496703205376"},
      {"abs(1<<63)", "9223372036854775808"},
      {"abs((-9223372036854775807)-1)", "9223372036854775808"},
  };
  check_cases(cases, is);
}

// ---- power ----

TEST_F(ArithTest, Power) {
  const Case cases[] = {
      {"2**10", "1024"},
      {"2**100", "1267650600228229401496703205376"},
      {"2**0", "1"},
      {"2**(-3)", "1"},  // an exponent of 0 or below gives 1
      {"0**0", "1"},
      {"0**5", "0"},
      {"1**1000000000000", "1"},
      {"(-1)**1000000000001", "-1"},
      {"(-1)**1000000000000", "1"},
      {"(-2)**63", "-9223372036854775808"},
      {"(-2)**64", "18446744073709551616"},
      {"3**40", "12157665459056928801"},
      {"(40000-39990)**2", "100"},
      {"2**(40000-39990)", "1024.0"},  // a big-integer exponent takes floats
      {"2.0**(-1)", "0.5"},
      {"2**0.5", "1.4142135623730951"},
      {"2.0**10", "1024.0"},
      {"(-8.0)**0.5", "error(2,1)"},
      {"0.0**(-1)", "error(2,2)"},
      {"10.0**400", "error(2,3)"},
      {"10.0**(-400)", "error(2,4)"},
  };
  check_cases(cases, is);
}

// ---- float functions ----

TEST_F(ArithTest, FloatFunctions) {
  const Case cases[] = {
      {"sqrt(4)", "2.0"},
      {"sqrt(2**100)", "1125899906842624.0"},
      {"sqrt(-1)", "error(2,1)"},
      {"log(0)", "error(2,2)"},
      {"log(-1)", "error(2,1)"},
      {"log(e)", "1.0"},
      {"exp(0)", "1.0"},
      {"exp(1000)", "error(2,3)"},
      {"exp(-1000)", "error(2,4)"},
      {"sin(0)", "0.0"},
      {"cos(0)", "1.0"},
      {"tan(0)", "0.0"},
      {"sin(1.0e308*10)", "error(2,1)"},
      {"asin(1)", "1.5707963267948966"},
      {"asin(2)", "error(2,1)"},
      {"acos(2)", "error(2,1)"},
      {"acos(1)", "0.0"},
      {"atan(1)*4", "3.141592653589793"},
      {"atan2(1, 0)", "1.5707963267948966"},
      {"atan2(0, -1)", "3.141592653589793"},
      {"atan2(-1, 0)", "-1.5707963267948966"},
      {"sinh(0)", "0.0"},
      {"sinh(1000)", "error(2,3)"},
      {"cosh(1000)", "error(2,3)"},
      {"cosh(0)", "1.0"},
      {"tanh(1000)", "1.0"},
      {"pi", "3.141592653589793"},
      {"e", "2.718281828459045"},
      {"sqrt(a)", "error(2,0)"},
  };
  check_cases(cases, is);
}

// The error of every function that calls the math library comes from its result, in
// every build: NaN from numbers, infinity from finite operands (pole when a zero made
// it), zero from non-zero operands where the function has no exact zero.
TEST_F(ArithTest, MathLibraryErrors) {
  const Case cases[] = {
      {"exp(-745.2)", "error(2,4)"},
      {"exp(-(1.0e308*10))", "0.0"},  // exact: no underflow
      {"exp(1.0e308*10)", "inf"},     // an infinite operand gives IEEE's result
      {"log(1)", "0.0"},
      {"log(0.0)", "error(2,2)"},
      {"log(1.0e308*10)", "inf"},
      {"sqrt(2.0**(-1072))*2.0**536", "1.0"},  // a subnormal keeps its digits
      {"cos(1.0e308*10)", "error(2,1)"},
      {"tan(1.0e308*10)", "error(2,1)"},
      {"asin(-2)", "error(2,1)"},
      {"atan(1.0e308*10)", "1.5707963267948966"},
      {"sinh(-1000)", "error(2,3)"},
      {"tanh(-(1.0e308*10))", "-1.0"},
      {"2.0**0.5", "1.4142135623730951"},
      {"10.0**400", "error(2,3)"},
      {"0.0**(-1)", "error(2,2)"},
      {"2.0**(-1075)", "error(2,4)"},
      {"(-8.0)**(1/3.0)", "error(2,1)"},
      {"0.0**0", "1.0"},
      {"7.5 mod 2", "1.5"},
      {"4.0 mod 2", "0.0"},  // fmod is exact
      {"7.0 mod 0", "error(2,1)"},
      {"(1.0e308*10) mod 1", "error(2,1)"},
      {"atan2(1.0e-300, 1.0e300)", "error(2,4)"},
      {"atan2(0, 0)", "0.0"},
      {"atan2(1.0e308*10, 1)", "1.5707963267948966"},
  };
  check_cases(cases, is);
}

// ---- characters, random numbers, time ----

TEST_F(ArithTest, CharacterCodes) {
  const Case cases[] = {
      {"tokanji(65)", "1333"},
      {"tokanji(43)", "1160"},
      {"tokanji(300)", "300"},
      {"tokanji(0)", "0"},
      {"tokanji(-5)", "-5"},
      {"toascii(tokanji(65))", "65"},
      {"toascii(1333)", "65"},
      {"toascii(66869)", "65"},  // the low 16 bits
      {"toascii(300)", "300"},
      {"toascii(36028797018963968)", "36028797018963968"},  // beyond the immediates
      {"tokanji(65.0)", "error(2,0)"},
      {"toascii(2**3)", "error(2,0)"},
  };
  check_cases(cases, is);
}

TEST_F(ArithTest, RandAndTime) {
  CELL *x = fresh(), *y = fresh();
  ASSERT_EQ(_Pais(x, read_term("rand")), 1);
  ASSERT_EQ(_Pais(y, read_term("rand")), 1);
  ASSERT_TRUE(is_int(*deref(x)) && is_int(*deref(y)));
  EXPECT_GE(int_of(*deref(x)), 0);
  EXPECT_LE(int_of(*deref(x)), 2147483647);
  CELL *t = fresh();
  ASSERT_EQ(_Pais(t, read_term("time")), 1);
  ASSERT_EQ(*deref(t), real_header);
  EXPECT_NEAR(_Prvalof8(deref(t)), double(::time(nullptr)), 5.0);
}

// ---- comparisons ----

TEST_F(ArithTest, Comparisons) {
  struct Row {
    int (*relation)(CELL *, CELL *);
    const char *pair;
    const char *result;
  };
  const Row rows[] = {
      {_Paeq, "1, 1.0", "true"},
      {_Paeq, "2**100, 2.0**100", "true"},
      {_Paeq, "2**100+1, 2**100", "false"},
      {_Paeq, "32767+1, 32768", "true"},
      {_Palt, "100000, 100001", "true"},
      {_Palt, "100001, 100000", "false"},
      {_Palt, "-(2**100), 1", "true"},
      {_Pagt, "2**100, 2**99", "true"},
      {_Pagt, "2, 1.5", "true"},
      {_Pagt, "1, 1", "false"},
      {_Page, "1, 1", "true"},
      {_Page, "9223372036854775807, 9223372036854775808", "false"},
      {_Pale, "9223372036854775807, 9223372036854775808", "true"},
      {_Pale, "-9223372036854775808, -9223372036854775807", "true"},
      {_Pane, "1, 2", "true"},
      {_Pane, "1, 1.0", "false"},
      {_Palt, "0.0/0, 1", "true"},  // unordered counts as less
      {_Pagt, "0.0/0, 1", "false"},
      {_Paeq, "0.0/0, 0.0/0", "false"},
      {_Palt, "a, 1", "error(2,0)"},
      {_Pagt, "1, _", "error(2,0)"},
      {_Paeq, "1/0, 1", "error(3,0)"},
  };
  for (const Row &row : rows) EXPECT_EQ(holds(row.relation, row.pair), row.result) << row.pair;
}

// ---- the evaluation services ----

TEST_F(ArithTest, IntegerAndFloatServices) {
  const Case integers[] = {
      {"10", "10"},
      {"3+4", "7"},
      {"9223372036854775807", "9223372036854775807"},
      {"1<<63", "-9223372036854775808"},
      {"40000-39990", "error(2,0)"},  // a big-integer result, even a small one
      {"2**3", "error(2,0)"},
      {"2.0", "error(2,0)"},
      {"9223372036854775808", "error(2,0)"},
      {"a", "error(2,0)"},
  };
  check_cases(integers, [](const std::string &text) -> std::string {
    P.status = STATUS_SUCCESS;
    raised.cls = -1;
    int64_t v = _Pa_evali(read_term(text));
    if (raised.cls >= 0) return P.status == STATUS_FAIL ? error_text() : "status not set";
    return std::to_string(v);
  });
  const Case floats[] = {
      {"3", "3.0"},
      {"2**100", "1.2676506002282294e+30"},
      {"1.5", "1.5"},
      {"7/2", "3.0"},
      {"a", "error(2,0)"},
  };
  check_cases(floats, [](const std::string &text) -> std::string {
    P.status = STATUS_SUCCESS;
    raised.cls = -1;
    double x = _Pa_evalf(read_term(text));
    if (raised.cls >= 0) return P.status == STATUS_FAIL ? error_text() : "status not set";
    return float_text(x);
  });
}

// ---- the value stack ----

std::string right_nested(int additions) {
  std::string s;
  for (int i = 0; i < additions; ++i) s += "1+(";
  s += "1";
  s += std::string(size_t(additions), ')');
  return s;
}

TEST_F(ArithTest, ValueStackIsBounded) {
  // Each pending left operand holds an entry: 35 additions need all 36 entries.
  EXPECT_EQ(is(right_nested(35)), "36");
  EXPECT_EQ(is(right_nested(36)), "error(2,0)");
  // After the error the whole stack is available again.
  EXPECT_EQ(is(right_nested(35)), "36");
  EXPECT_EQ(is("1+1"), "2");
  // A left-nested chain keeps two entries whatever its length.
  std::string chain = "floor(1.5)";
  for (int i = 1; i < 40; ++i) chain += "+floor(1.5)";
  EXPECT_EQ(is(chain), "40");
  // The registers after the temporaries are not touched.
  CELL *after = reinterpret_cast<CELL *>(&P.memstart);
  CELL saved = *after;
  is(right_nested(60));
  EXPECT_EQ(*after, saved);
}

// -(-(...(1)...)) built on the global stack, depth levels deep.
CELL *nested_negations(long depth) {
  CELL *t = _Pmgfalloc(1);
  *t = make_int(1);
  CELL minus = make_functor(_P_minus);
  for (long i = 0; i < depth; ++i) {
    CELL *f = _Pmgfalloc(3);
    f[0] = minus;
    f[1] = make_arity_word(1, 3);
    f[2] = ref_to(t);
    t = f;
  }
  return t;
}

TEST_F(ArithTest, DeepNestingIsRefused) {
  start_engine({8009, 60000, 20000, 4000000});
  record_errors();
  CELL *x = fresh();
  raised.cls = -1;
  EXPECT_EQ(_Pais(x, nested_negations(5000)), 1);
  EXPECT_EQ(number_text(x), "1");
  x = fresh();
  EXPECT_EQ(_Pais(x, nested_negations(1000000)), 0);
  EXPECT_EQ(error_text(), "error(2,0)");
  x = fresh();
  EXPECT_EQ(_Pais(x, nested_negations(5001)), 1);
  EXPECT_EQ(number_text(x), "-1");
}

// ---- fast paths of compiled code ----

TEST_F(ArithTest, AddAndSubtractFastPaths) {
  struct Row {
    int (*path)(CELL *, CELL *, int);
    const char *left;  // "_" for unbound
    const char *y;
    int n;
    const char *result;  // the value of X, "true"/"false" for a bound X, or an error
  };
  const Row rows[] = {
      {_Paaddn, "_", "31999", 32767, "64766"},
      {_Paaddn, "_", "32000", 32767, "64767"},
      {_Paaddn, "_", "-36028797018963968", 32767, "-36028797018931201"},
      {_Paaddn, "_", "36028797018963967", 1, "36028797018963968"},
      {_Paaddn, "_", "1.5", 1, "2.5"},
      {_Paaddn, "_", "2**100", 1, "1267650600228229401496703205377"},
      {_Paaddn, "_", "_", 1, "error(2,0)"},
      {_Paaddn, "64766", "31999", 32767, "true"},
      {_Paaddn, "5", "31999", 32767, "false"},
      {_Paaddn, "a", "1", 1, "error(2,0)"},      // both paths check X as is/2 does
      {_Paaddn, "a", "40000", 1, "error(2,0)"},
      {_Pasubn, "_", "-31999", 32767, "-64766"},
      {_Pasubn, "_", "-32000", 32767, "-64767"},
      {_Pasubn, "_", "36028797018963967", 32767, "36028797018931200"},
      {_Pasubn, "_", "-36028797018963968", 1, "-36028797018963969"},
      {_Pasubn, "_", "k", 1, "4"},
      {_Pasubn, "4", "5", 1, "true"},
      {_Pasubn, "4.0", "5", 1, "false"},
  };
  setval("k", "5");
  for (const Row &row : rows) {
    CELL *t = deref(read_term(std::string("t(") + row.left + ", " + row.y + ")"));
    raised.cls = -1;
    int r = row.path(t + 2, t + 3, row.n);
    std::string got = raised.cls >= 0             ? error_text()
                      : std::string(row.left) != "_" ? (r ? "true" : "false")
                      : r                            ? number_text(t + 2)
                                                     : "fail";
    EXPECT_EQ(got, row.result) << row.y << " with " << row.n;
  }
}

// ---- statements of compiled code ----

// A statement pushes its operands left to right and combines the newest entries, as
// generated code nests the calls. An error whose handler returns ends the evaluation:
// the calls still written after it do nothing, and the statement answers the handler's
// result. Every path leaves the value stack as the statement found it.
TEST_F(ArithTest, CompiledStatementsLeaveTheValueStackAsTheyFoundIt) {
  CELL *t = deref(read_term("t(3, 4, 5, 1, 0, 2, foo, a)"));
  CELL *three = t + 2, *four = t + 3, *five = t + 4, *one = t + 5, *zero = t + 6,
       *two = t + 7, *foo = t + 8, *a = t + 9;
  CELL *empty = ba_top();
  struct Row {
    const char *name;
    CELL *result;  // 0 for a comparison
    void (*operands)(CELL **);
    int relation;
    const char *expected;  // the value, "true"/"false" for a comparison, or an error
  };
  CELL *cells[] = {three, four, five, one, zero, two, foo};
  const Row rows[] = {
      {"X is 3*4+5", fresh(),
       [](CELL **c) {
         _cAXpush(c[0]);
         _cAXpush(c[1]);
         _cAXpush(_cAXcall2(_2A__ZcLs));
         _cAXpush(c[2]);
         _cAXcall2(_2A__ZcLf);
       },
       0, "17"},
      {"X is 1/0+2", fresh(),
       [](CELL **c) {
         _cAXpush(c[3]);
         _cAXpush(c[4]);
         _cAXpush(_cAXcall2(_2A__ZclP));
         _cAXpush(c[5]);
         _cAXcall2(_2A__ZcLf);
       },
       0, "error(3,0)"},
      {"X is foo+(-3)", fresh(),
       [](CELL **c) {
         _cAXpush(c[6]);
         _cAXpush(c[0]);
         _cAXpush(_cAXcall1(_1A_ZcLF));
         _cAXcall2(_2A__ZcLf);
       },
       0, "error(2,0)"},
      {"a is 1+2", a,
       [](CELL **c) {
         _cAXpush(c[3]);
         _cAXpush(c[5]);
         _cAXcall2(_2A__ZcLf);
       },
       0, "error(2,0)"},
      {"3 < 2+2", nullptr,
       [](CELL **c) {
         _cAXpush(c[0]);
         _cAXpush(c[5]);
         _cAXpush(c[5]);
         _cAXpush(_cAXcall2(_2A__ZcLf));
       },
       ARITH_LT, "true"},
      {"5 =:= foo", nullptr,
       [](CELL **c) {
         _cAXpush(c[2]);
         _cAXpush(c[6]);
       },
       ARITH_EQ, "error(2,0)"},
  };
  for (const Row &row : rows) {
    raised.cls = -1;
    _cAXstart(row.result, nullptr, nullptr);
    row.operands(cells);
    int r = row.result ? _cAXis(row.result) : _cAXcmp(row.relation);
    std::string got = raised.cls >= 0 ? error_text()
                      : !row.result   ? (r ? "true" : "false")
                      : r             ? number_text(row.result)
                                      : "fail";
    EXPECT_EQ(got, row.expected) << row.name;
    EXPECT_EQ(ba_top(), empty) << row.name;
  }
}

TEST_F(ArithTest, FloatingPointSignalRaises) {
  EXPECT_EQ(_Pafpe(), 0);
  EXPECT_EQ(error_text(), "error(2,0)");
}

// ---- results in cells that a collection moves ----

// The results the builtins of the program below bound, in order.
std::string bound;

// is_at(X, E) and add_at(X, Y): is/2 and X is Y+1 with X passed as the cell of the
// global stack it refers to, as compiled code may pass it.
int is_at(CELL *x, CELL *e) {
  int r = _Pais(deref(x), e);
  bound += canonical(x) + " ";
  return r;
}

int add_at(CELL *x, CELL *y) {
  int r = _Paaddn(deref(x), y, 1);
  bound += canonical(x) + " ";
  return r;
}

// Every check collects, and the result cell is made after a term that died just before
// the call: the evaluation and the result's box move the cell while is/2 holds it.
TEST_F(ArithTest, ResultCellsThatACollectionMoves) {
  install_procedure("is_at", 2, K_BUILTIN, reinterpret_cast<void *>(is_at));
  install_procedure("add_at", 2, K_BUILTIN, reinterpret_cast<void *>(add_at));
  std::string dir = make_temp_dir("arith");
  write_file(dir + "/prelude.pl", "','(A, B) :- $, A, B.\nX = X.\n");
  ASSERT_TRUE(load_clauses((dir + "/prelude.pl").c_str(), K_SYSTEM));
  write_file(dir + "/program.pl",
             "r(K) :- young(K, X, E), is_at(X, E).\n"
             "add :- young(3, X, Y), add_at(X, Y).\n"
             "young(K, X, E) :- G = f(1, 2, 3, 4, 5, 6), t(K, T), arg(1, T, X), arg(2, T, E),"
             " G = f(_, _, _, _, _, _).\n"
             "t(1, g(_, 2 ** 70 + 1)).\n"
             "t(2, g(_, 2 ** 70 - 2 ** 70 + 0.5)).\n"
             "t(3, g(_, 36028797018963968)).\n");
  ASSERT_TRUE(load_clauses((dir + "/program.pl").c_str(), K_INTERPRETED));
  _Pmgevery = 1;
  for (const char *goal : {"r(1)", "r(2)", "add"}) {
    empty_stacks();
    EXPECT_EQ(_Proot(goal), ROOT_SUCCEEDED) << goal;
  }
  _Pmgevery = 0;
  std::filesystem::remove_all(dir);
  EXPECT_EQ(bound, "1180591620717411303425 0.500000 36028797018963969 ");
}

}  // namespace
