// order_test.cpp: term identity (==/2, \==/2, /==/2) and the standard order (@</2 and
// its siblings, compare/3, the order without variables): every pair of type classes,
// numbers of every form against each other at the 56-bit and 64-bit edges, texts with
// kanji, compounds, variables by place, and lists too long for recursion on the tail.
#include <cmath>
#include <limits>
#include <string>

#include "bc_order.h"
#include "bu0.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "test_support.h"
#include "u.h"

namespace {

class OrderTest : public EngineTest {
 protected:
  // The atom compare/3 gives for a against b, as text: "<", "=" or ">".
  static std::string compared(CELL *a, CELL *b) {
    CELL order = ref_to(::fresh());
    EXPECT_EQ(_3compare(&order, a, b), 1);
    CELL *o = deref(&order);
    if (!is_atom(*o)) return "?";
    return std::string(1, char(string_code(atom_name(atom_of(*o)), 0)));
  }
  static CELL real(double x) { return ref_to(make_real(x)); }
  static CELL string_box(const std::u16string &s) {
    return ref_to(_Pustrof(reinterpret_cast<const uint16_t *>(s.data()), long(s.size()),
                           _Pmgfalloc));
  }
  static CELL address_box(void *address) {
    CELL *v = ::fresh();
    _Pbuaddr(v, address);
    return ref_to(deref(v));
  }
  static CELL fresh() { return ref_to(::fresh()); }
  // A list of n codes, all 7 but the last, which is `last`.
  static CELL list_of(long n, unsigned last) {
    CELL *first = _Pmgfalloc(3 * n + 1);
    CELL *cell = first;
    for (long i = 0; i < n; ++i) cell = _Pukaddls(cell, i + 1 < n ? 7 : last);
    return ref_to(first);
  }
};

// ---- identity ----

TEST_F(OrderTest, Identity) {
  struct Case {
    const char *pair;  // t(A, B)
    bool same;
  };
  const Case cases[] = {
      {"t(X, X)", true},
      {"t(X, Y)", false},
      {"t(f(X), f(X))", true},
      {"t(f(X), f(Y))", false},
      {"t(a, a)", true},
      {"t(a, b)", false},
      {"t(1, 1)", true},
      {"t(1, 1.0)", false},
      {"t(1.0, 1.0)", true},
      {"t(0.0, -0.0)", true},
      {"t(-1, -1)", true},
      {"t(36028797018963967, 36028797018963967)", true},
      {"t(36028797018963968, 36028797018963968)", true},
      {"t(36028797018963968, 36028797018963969)", false},
      {"t(9223372036854775808, 9223372036854775808)", true},
      {"t(9223372036854775808, -9223372036854775808)", false},
      {"t(1267650600228229401496703205376, 1267650600228229401496703205376)", true},
      {"t(1267650600228229401496703205376, 1267650600228229401496703205377)", false},
      {"t(36028797018963968, 36028797018963968.0)", false},
      {"t(f(a, b), f(a, b))", true},
      {"t(f(a, b), f(a, c))", false},
      {"t(f(a), g(a))", false},
      {"t(f(a), f(a, b))", false},
      {"t([a, b, c], [a, b, c])", true},
      {"t([a, b, c], [a, b])", false},
      {"t(\"ab\", [0'a, 0'b])", true},
      {"t(f(X, Y, X), f(X, Y, X))", true},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    EXPECT_EQ(_Pbc_equ(arg(t, 1), arg(t, 2)), c.same) << c.pair;
    P.status = STATUS_UNSET;
    EXPECT_EQ(_2ZcLHcLH(arg(t, 1), arg(t, 2)), c.same) << c.pair;
    EXPECT_EQ(P.status, c.same) << c.pair;
    EXPECT_EQ(_2ZcLOcLHcLH(arg(t, 1), arg(t, 2)), !c.same) << c.pair;  // \==
    EXPECT_EQ(_2ZclPcLHcLH(arg(t, 1), arg(t, 2)), !c.same) << c.pair;  // /==
    EXPECT_EQ(P.status, !c.same) << c.pair;
  }
}

TEST_F(OrderTest, IdentityOfBoxesBuiltByHand) {
  CELL nan1 = real(std::nan("")), inf = real(INFINITY), inf2 = real(INFINITY);
  EXPECT_EQ(_Pbc_equ(&nan1, &nan1), 1);  // the same cell
  CELL nan2 = real(std::nan(""));
  EXPECT_EQ(_Pbc_equ(&nan1, &nan2), 0);  // a NaN is identical to no other
  EXPECT_EQ(_Pbc_equ(&inf, &inf2), 1);
  CELL s1 = string_box(u"abc"), s2 = string_box(u"abc"), s3 = string_box(u"abd"),
       s4 = string_box(u"ab");
  EXPECT_EQ(_Pbc_equ(&s1, &s2), 1);
  EXPECT_EQ(_Pbc_equ(&s1, &s3), 0);
  EXPECT_EQ(_Pbc_equ(&s1, &s4), 0);
  int here, there;
  CELL a1 = address_box(&here), a2 = address_box(&here), a3 = address_box(&there);
  EXPECT_EQ(_Pbc_equ(&a1, &a2), 1);
  EXPECT_EQ(_Pbc_equ(&a1, &a3), 0);
  CELL atom = make_atom(_Pmfindas("abc"));
  EXPECT_EQ(_Pbc_equ(&atom, &s1), 0);
}

// ---- the order of the type classes ----

TEST_F(OrderTest, EveryPairOfClasses) {
  int place;
  CELL var = fresh();
  // One or two samples per class, in class order; every later sample sorts after every
  // earlier one of another class.
  struct Sample {
    const char *what;
    int cls;
    CELL term;
  };
  const Sample samples[] = {
      {"variable", 1, var},
      {"-2^100", 2, *read_term("-1267650600228229401496703205376")},
      {"-1.5", 2, real(-1.5)},
      {"3", 2, make_int(3)},
      {"2^70", 2, *read_term("1180591620717411303424")},
      {"atom []", 3, make_atom(_P_nil)},
      {"atom zzz", 3, make_atom(_Pmfindas("zzz"))},
      {"string a", 4, string_box(u"a")},
      {"address", 5, address_box(&place)},
      {"f(a)", 6, *read_term("f(a)")},
      {"[a]", 6, *read_term("[a]")},
  };
  const int n = sizeof samples / sizeof samples[0];
  for (int i = 0; i < n; ++i) {
    CELL a = samples[i].term;
    EXPECT_EQ(_Pbc_type(*deref(&a)), samples[i].cls) << samples[i].what;
    EXPECT_EQ(compared(&a, &a), "=") << samples[i].what;
    for (int j = i + 1; j < n; ++j) {
      if (samples[i].cls == samples[j].cls) continue;
      CELL b = samples[j].term;
      EXPECT_EQ(compared(&a, &b), "<") << samples[i].what << " vs " << samples[j].what;
      EXPECT_EQ(compared(&b, &a), ">") << samples[j].what << " vs " << samples[i].what;
      EXPECT_LT(_Pbc_test0(&a, &b), 0) << samples[i].what << " vs " << samples[j].what;
    }
  }
  // Cells of no class: the skeleton variable of a stored clause.
  CELL skel = make_skelvar(1);
  EXPECT_EQ(_Pbc_type(skel), -1);
  EXPECT_LT(_Pbc_test(&skel, &var), 0);
  EXPECT_GT(_Pbc_test(&var, &skel), 0);
  CELL frame_var = make_framevar(8);
  EXPECT_EQ(_Pbc_type(frame_var), 1);
}

// ---- numbers ----

TEST_F(OrderTest, Numbers) {
  struct Case {
    std::string pair;  // t(A, B)
    const char *order;
  };
  const Case cases[] = {
      {"t(1, 1.0)", "="},
      {"t(2, 1.5)", ">"},
      {"t(-3, -2.5)", "<"},
      {"t(0, -0.0)", "="},
      {"t(1, 2)", "<"},
      {"t(-36028797018963968, 36028797018963967)", "<"},
      // the 56-bit edge: 2^55 - 1 is a small integer, 2^55 a one-word box
      {"t(36028797018963967, 36028797018963968)", "<"},
      {"t(-36028797018963968, -36028797018963969)", ">"},
      {"t(36028797018963967, 36028797018963968.0)", "<"},  // exact: no rounding
      {"t(36028797018963968, 36028797018963968.0)", "="},
      {"t(36028797018963969, 36028797018963968.0)", ">"},
      {"t(-36028797018963969, -36028797018963968.0)", "<"},
      // the 64-bit edge: 2^63 - 1 is a one-word box, 2^63 a multi-limb box
      {"t(9223372036854775807, 9223372036854775808)", "<"},
      {"t(-9223372036854775808, -9223372036854775809)", ">"},
      {"t(9223372036854775807, 9223372036854775808.0)", "<"},
      {"t(9223372036854775808, 9223372036854775808.0)", "="},
      {"t(9223372036854775809, 9223372036854775808.0)", ">"},
      {"t(-9223372036854775808, -9223372036854775808.0)", "="},
      {"t(-9223372036854775809, -9223372036854775808.0)", "<"},
      {"t(9223372036854775808.0, 9223372036854775807)", ">"},
      {"t(9223372036854775808.0, 9223372036854775809)", "<"},
      // multi-limb integers against each other and against small ones
      {"t(1267650600228229401496703205376, 1267650600228229401496703205377)", "<"},
      {"t(-1267650600228229401496703205376, 1)", "<"},
      {"t(1267650600228229401496703205376, 36028797018963968)", ">"},
      {"t(-1267650600228229401496703205376, -1267650600228229401496703205377)", ">"},
      // two integers that round to the same double are still ordered
      {"t(18014398509481985, 18014398509481984)", ">"},
      {"t(9223372036854775809, 9223372036854775808)", ">"},
      // 1.0e300 is a little more than 10^300
      {"t(1" + std::string(300, '0') + ", 1.0e300)", "<"},
      {"t(1.0e300, 1" + std::string(300, '0') + ")", ">"},
      {"t(0.5, 1)", "<"},
      {"t(1.5, 1)", ">"},
      {"t(-0.5, -1)", ">"},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    EXPECT_EQ(compared(arg(t, 1), arg(t, 2)), c.order) << c.pair;
  }
}

TEST_F(OrderTest, NumbersAgainstInfinitiesAndNaN) {
  CELL big = *read_term("1" + std::string(400, '0'));  // beyond the largest double
  CELL small = make_int(1), inf = real(INFINITY), minf = real(-INFINITY),
       nan = real(std::nan("")), max = real(std::numeric_limits<double>::max());
  EXPECT_EQ(compared(&big, &inf), "<");
  EXPECT_EQ(compared(&inf, &big), ">");
  EXPECT_EQ(compared(&big, &minf), ">");
  EXPECT_EQ(compared(&big, &max), ">");
  EXPECT_EQ(compared(&max, &big), "<");
  // An unordered NaN puts the second operand first, whichever it is.
  EXPECT_EQ(compared(&nan, &small), ">");
  EXPECT_EQ(compared(&small, &nan), ">");
  EXPECT_EQ(compared(&nan, &big), ">");
  EXPECT_EQ(compared(&big, &nan), ">");
  EXPECT_EQ(compared(&nan, &inf), ">");
  EXPECT_EQ(compared(&nan, &nan), ">");  // even the same cell: no shortcut by place
}

// ---- texts ----

TEST_F(OrderTest, AtomsAndStringsByText) {
  struct Case {
    std::u16string a, b;
    const char *order;
  };
  const Case cases[] = {
      {u"ab", u"abc", "<"},
      {u"abc", u"ab", ">"},
      {u"abc", u"abd", "<"},
      {u"b", u"abc", ">"},
      {u"", u"a", "<"},
      {u"Z", u"a", "<"},
      {u"zzz", u"\u0A29", "<"},  // a kanji code (2601) after every byte
      {u"\u0A29", u"\u00FF", ">"},
      {u"\u0A29a", u"\u0A29b", "<"},
  };
  for (const Case &c : cases) {
    CELL a = make_atom(_Pmfindks(reinterpret_cast<const uint16_t *>(c.a.data()), long(c.a.size())));
    CELL b = make_atom(_Pmfindks(reinterpret_cast<const uint16_t *>(c.b.data()), long(c.b.size())));
    EXPECT_EQ(compared(&a, &b), c.order);
    CELL sa = string_box(c.a), sb = string_box(c.b);
    EXPECT_EQ(compared(&sa, &sb), c.order);
  }
}

// ---- compounds ----

TEST_F(OrderTest, Compounds) {
  struct Case {
    const char *pair;
    const char *order;
  };
  const Case cases[] = {
      {"t(f(z), g(a, b))", "<"},  // fewer arguments first
      {"t(g(a), f(b))", ">"},     // then the names
      {"t(f(a, b), f(a, c))", "<"},
      {"t(f(b, a), f(a, c))", ">"},  // the first differing argument decides
      {"t(f(a, b), f(a, b))", "="},
      {"t(f(1, b), f(1.0, b))", "="},
      {"t(zz(a), a(a, a))", "<"},
      {"t([a, b], [a, b, c])", "<"},  // [] before any compound
      {"t([a, b, c], [a, c])", "<"},
      {"t([b], [a, z])", ">"},
      {"t(f(g(h(1))), f(g(h(2))))", "<"},
      {"t(f(X), f(a))", "<"},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    EXPECT_EQ(compared(arg(t, 1), arg(t, 2)), c.order) << c.pair;
  }
}

// ---- variables ----

TEST_F(OrderTest, VariablesByPlace) {
  CELL *t = read_term("t(X, Y, f(X), f(Y))");
  std::string xy = compared(arg(t, 1), arg(t, 2));
  EXPECT_NE(xy, "=");
  EXPECT_EQ(compared(arg(t, 2), arg(t, 1)), xy == "<" ? ">" : "<");
  EXPECT_EQ(compared(arg(t, 3), arg(t, 4)), xy);  // inside compounds too
  EXPECT_EQ(compared(arg(t, 1), arg(t, 1)), "=");
  // With every variable equal.
  EXPECT_EQ(_Pbc_test0(arg(t, 1), arg(t, 2)), 0);
  EXPECT_EQ(_Pbc_test0(arg(t, 3), arg(t, 4)), 0);
  CELL a = make_atom(_Pmfindas("a"));
  EXPECT_LT(_Pbc_test0(arg(t, 1), &a), 0);
  // Address boxes keep their order by place in both orders.
  int here;
  CELL b1 = address_box(&here), b2 = address_box(&here);
  EXPECT_NE(_Pbc_test0(&b1, &b2), 0);
  EXPECT_EQ(_Pbc_test0(&b1, &b2) < 0, _Pbc_test(&b1, &b2) < 0);
}

// ---- the comparison builtins ----

TEST_F(OrderTest, ComparisonBuiltins) {
  using Builtin = int (*)(CELL *, CELL *);
  // @<  @>  @=<  @>=
  const Builtin builtins[] = {_2ZcLScLI, _2ZcLScLj, _2ZcLScLHcLI, _2ZcLScLjcLH};
  struct Case {
    const char *pair;
    const char *results;
  };
  const Case cases[] = {
      {"t(1, 1.0)", "0011"},
      {"t(1, 2)", "1010"},
      {"t(b, a)", "0101"},
      {"t(f(a), f(a))", "0011"},
      {"t(1, a)", "1010"},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    for (int k = 0; k < 4; ++k) {
      P.status = STATUS_UNSET;
      EXPECT_EQ(builtins[k](arg(t, 1), arg(t, 2)), c.results[k] - '0') << c.pair << " " << k;
      EXPECT_EQ(P.status, c.results[k] - '0') << c.pair << " " << k;
    }
  }
  // compare/3 with the order given.
  CELL *t = read_term("t(<, =, 1, 2)");
  EXPECT_EQ(_3compare(arg(t, 1), arg(t, 3), arg(t, 4)), 1);
  EXPECT_EQ(_3compare(arg(t, 2), arg(t, 3), arg(t, 4)), 0);
  EXPECT_EQ(P.status, STATUS_FAIL);
}

// ---- long lists ----

TEST_F(OrderTest, LongListsNeedNoRecursionOnTheTail) {
  start_engine({8009, 60000, 20000, 4000000});
  const long n = 300000;  // recursion on the tail would need far more C stack
  CELL a = list_of(n, 1), b = list_of(n, 2), c = list_of(n, 1);
  EXPECT_EQ(_Pbc_equ(&a, &c), 1);
  EXPECT_EQ(_Pbc_equ(&a, &b), 0);
  EXPECT_LT(_Pbc_test(&a, &b), 0);
  EXPECT_GT(_Pbc_test(&b, &a), 0);
  EXPECT_EQ(_Pbc_test(&a, &c), 0);
  EXPECT_EQ(_Pbc_test0(&a, &c), 0);
}

}  // namespace
