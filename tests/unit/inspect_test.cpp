// inspect_test.cpp: the type tests, unify_with_occurs_check/2, length/2, nth/3, name/2,
// $uv/1, encode/2,3 in both directions with round trips, and the term-to-text sink:
// cutting at code boundaries, growing the shared work buffer, writer modes 4 and 5.
// Terms are read from text with the reader; errors go to a recording handler.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bh.h"
#include "bu0.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

class InspectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
    _Pierr = 0;
  }
  void TearDown() override { _Pbureseterr(); }

  // The text of a string box; "?" for any other term.
  static std::string string_text(CELL *t) {
    CELL *v = deref(t);
    return tag_of(*v) == T_STRING ? box_text(v) : "?";
  }
  // A proper list of n distinct atoms a0, a1, ... built on the global stack.
  static CELL long_list(long n) {
    CELL *first = _Pmgfalloc(3 * n + 1);
    CELL *cell = first;
    for (long i = 0; i < n; ++i) cell = _Pukaddls(cell, unsigned(i % 1000));
    return ref_to(first);
  }
};

// ---- type tests ----

TEST_F(InspectTest, TypeTests) {
  using Test = int (*)(CELL *);
  const Test tests[] = {_1var, _1nonvar, _1atom, _1atomic, _1integer, _1float, _1number};
  struct Case {
    const char *what;
    CELL term;
    const char *want;  // var nonvar atom atomic integer float number
  };
  uint16_t codes[] = {'s', 't'};
  CELL box = ref_to(_Pustrof(codes, 2, _Pmgfalloc));
  CELL address = T_VAR;
  _Pbuaddr(&address, &address);
  const Case cases[] = {
      {"X", T_VAR, "1000000"},
      {"[]", *read_term("[]"), "0111000"},
      {"abc", *read_term("abc"), "0111000"},
      {"f(x)", ref_to(deref(read_term("f(x)"))), "0100000"},
      {"[a]", ref_to(deref(read_term("[a]"))), "0100000"},
      {"1", *read_term("1"), "0101101"},
      {"-3", *read_term("-3"), "0101101"},
      {"2^55", *read_term("36028797018963968"), "0101101"},
      {"2^100", *read_term("1267650600228229401496703205376"), "0101101"},
      {"2.0", *read_term("2.0"), "0101011"},
      {"string box", box, "0101000"},
      {"address box", address, "0101000"},
  };
  for (const Case &c : cases) {
    CELL cell = c.term == T_VAR ? ref_to(fresh()) : c.term;
    for (int k = 0; k < 7; ++k) {
      P.status = STATUS_UNSET;
      int got = tests[k](&cell);
      EXPECT_EQ(got, c.want[k] - '0') << c.what << " test " << k;
      EXPECT_EQ(P.status, got) << c.what << " test " << k;
    }
  }
}

// ---- unify_with_occurs_check/2 ----

TEST_F(InspectTest, UnifyWithOccursCheck) {
  struct Case {
    const char *pair;  // t(A, B, Shown)
    bool ok;
    const char *shown;
  };
  const Case cases[] = {
      {"t(X, f(X), X)", false, ""},
      {"t(f(X, a), f(b, Y), f(X, Y))", true, "f(b,a)"},
      {"t(f(a), f(a, b), 0)", false, ""},
      {"t(f(a), g(a), 0)", false, ""},
      {"t(X, Y, X - Y)", true, "_-_"},
      {"t(X, X, X)", true, "_"},
      {"t(f(X, Y), f(Y, g(X)), 0)", false, ""},
      {"t(f(X, g(X)), f(Y, Y), 0)", false, ""},
      {"t(f(Y, X), f(a, g(Y)), X)", true, "g(a)"},
      {"t([X|T], [a, b|T], X)", false, ""},
      {"t([X, Y], [Y, a], X)", true, "a"},
      {"t(f(X), X, 0)", false, ""},
      {"t(1, 1, 0)", true, "0"},
      {"t(1, 1.0, 0)", false, ""},
      {"t(abc, f(x), 0)", false, ""},
      {"t(f(x), abc, 0)", false, ""},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    P.status = STATUS_UNSET;
    EXPECT_EQ(_2unify_with_occurs_check(arg(t, 1), arg(t, 2)), c.ok) << c.pair;
    EXPECT_EQ(P.status, c.ok) << c.pair;
    if (c.ok) {
      EXPECT_EQ(show(arg(t, 3)), c.shown) << c.pair;
    }
  }
}

TEST_F(InspectTest, OccursCheckOnLongLists) {
  const long n = 200000;
  start_engine({8009, 60000, 20000, 2000000});
  record_errors();
  // [0, 1, ..., X] against [0, 1, ..., f(X)]: the variable hides at the end.
  CELL a = long_list(n), b = long_list(n);
  CELL *x = fresh();
  CELL *last_a = deref(&a), *last_b = deref(&b);
  while (is_functor(*deref(last_a + 3))) last_a = deref(last_a + 3);
  while (is_functor(*deref(last_b + 3))) last_b = deref(last_b + 3);
  last_a[2] = ref_to(x);
  CELL *f = _Pmgfalloc(3);
  f[0] = make_functor(_Pmfindas("f"));
  f[1] = make_arity_word(1, 3);
  f[2] = ref_to(x);
  last_b[2] = ref_to(f);
  EXPECT_EQ(_2unify_with_occurs_check(&a, &b), 0);
  last_b[2] = make_int(7);
  EXPECT_EQ(_2unify_with_occurs_check(&a, &b), 1);
  EXPECT_EQ(*deref(x), make_int(7));
}

// ---- length/2 and nth/3 ----

TEST_F(InspectTest, Length) {
  struct Case {
    const char *pair;  // t(L, N)
    bool ok;
    const char *n;
  };
  const Case cases[] = {
      {"t([a, b], N)", true, "2"},
      {"t([a, b], 2)", true, "2"},
      {"t([a, b], 3)", false, ""},
      {"t([], N)", true, "0"},
      {"t([a, b|T], N)", false, ""},
      {"t(abc, N)", false, ""},
      {"t(X, 2)", false, ""},  // no list is built for an unbound list
      {"t([a|b], N)", false, ""},
      {"t(\"abc\", N)", true, "3"},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    EXPECT_EQ(_2length(arg(t, 1), arg(t, 2)), c.ok) << c.pair;
    if (c.ok) {
      EXPECT_EQ(show(arg(t, 2)), c.n) << c.pair;
    }
    EXPECT_EQ(show(arg(t, 1)), show(arg(read_term(c.pair), 1))) << c.pair;  // list unchanged
  }
}

TEST_F(InspectTest, LengthOfALongList) {
  start_engine({8009, 60000, 20000, 2000000});
  CELL list = long_list(500000);
  CELL n = T_VAR;
  CELL *v = fresh();
  n = ref_to(v);
  EXPECT_EQ(_2length(&list, &n), 1);
  EXPECT_EQ(*deref(&n), make_int(500000));
}

TEST_F(InspectTest, Nth) {
  struct Case {
    const char *triple;  // t(L, N, E)
    bool ok;
    const char *e;
    Raised error;
  };
  const Case cases[] = {
      {"t([a, b, c], 1, E)", true, "a", none},
      {"t([a, b, c], 2, E)", true, "b", none},
      {"t([a, b, c], 3, E)", true, "c", none},
      {"t([a, b, c], 4, E)", true, "[]", none},
      {"t([a, b, c], 5, E)", false, "", none},
      {"t([a], 2, E)", true, "[]", none},
      {"t([], 1, E)", true, "[]", none},
      {"t([a], 0, E)", false, "", none},
      {"t([a], -1, E)", false, "", none},
      {"t([a, b|T], 3, E)", false, "", none},
      {"t([a, b|c], 3, E)", false, "", none},
      {"t([a, b], 2, a)", false, "", none},
      {"t([a, b], 2, b)", true, "b", none},
      {"t([a, b], foo, E)", false, "", {2, 0}},
      {"t([a, b], N, E)", false, "", {2, 0}},
      {"t([a, b], 1.0, E)", false, "", {2, 0}},
      {"t([a, b], 1267650600228229401496703205376, E)", false, "", {2, 0}},  // no integer form: the evaluator refuses it
      {"t([a, b], 36028797018963968, E)", false, "", none},
  };
  for (const Case &c : cases) {
    raised = none;
    CELL *t = read_term(c.triple);
    EXPECT_EQ(_3nth(arg(t, 1), arg(t, 2), arg(t, 3)), c.ok) << c.triple;
    if (c.ok) {
      EXPECT_EQ(show(arg(t, 3)), c.e) << c.triple;
    }
    EXPECT_EQ(raised, c.error) << c.triple << " raised " << raised.cls;
  }
}

// ---- name/2 ----

TEST_F(InspectTest, NameFromCodes) {
  struct Case {
    const char *pair;  // t(X, Codes)
    const char *atom;  // the name of the atom X becomes, or 0 for failure or an error
    Raised error;
  };
  const Case cases[] = {
      {"t(X, [0'a, 0'b])", "ab", none},
      {"t(X, [])", "", none},
      {"t(X, [0'1, 0'2])", "12", none},  // an atom, not a number
      {"t(X, \"foo bar\")", "foo bar", none},
      {"t(X, [65536])", nullptr, {6, 0}},  // no 16-bit code
      {"t(X, [-1])", nullptr, {6, 0}},
      {"t(X, [a])", nullptr, {6, 0}},
      {"t(X, [0'a, 1.0])", nullptr, {6, 0}},
      {"t(X, [0'a, Y])", nullptr, {6, 0}},
      {"t(X, [0'a|T])", nullptr, {6, 2}},
      {"t(X, foo)", nullptr, {6, 2}},
      {"t(X, Y)", nullptr, {6, 2}},
      {"t(f(x), L)", nullptr, {6, 2}},
      {"t(\"ab\", L)", nullptr, {6, 2}},
  };
  for (const Case &c : cases) {
    raised = none;
    CELL *t = read_term(c.pair);
    CELL *before = P.gstack;
    int ok = _2name(arg(t, 1), arg(t, 2));
    EXPECT_EQ(ok, c.atom != nullptr) << c.pair;
    EXPECT_EQ(raised, c.error) << c.pair << " raised " << raised.cls;
    if (c.atom) {
      EXPECT_EQ(atom_text(arg(t, 1)), c.atom) << c.pair;
      EXPECT_EQ(P.gstack, before) << c.pair;  // the gathering area is given back
    }
  }
}

TEST_F(InspectTest, NameToCodes) {
  struct Case {
    const char *pair;  // t(X, Codes)
    bool ok;
    const char *codes;
  };
  std::string big(4095, '7'), too_big(4096, '7');
  const Case cases[] = {
      {"t(abc, L)", true, "abc"},
      {"t([], L)", true, "[]"},
      {"t('', L)", true, ""},
      {"t('hello world', L)", true, "hello world"},
      {"t(123, L)", true, "123"},
      {"t(-42, L)", true, "-42"},
      {"t(36028797018963967, L)", true, "36028797018963967"},
      {"t(-36028797018963968, L)", true, "-36028797018963968"},
      {"t(36028797018963968, L)", true, "36028797018963968"},
      {"t(9223372036854775808, L)", true, "9223372036854775808"},
      {"t(-9223372036854775809, L)", true, "-9223372036854775809"},
      {"t(1.0, L)", true, "1.0"},
      {"t(abc, [0'a|T])", true, "abc"},
      {"t(abc, [0'b|T])", false, ""},
      {"t(12, \"12\")", true, "12"},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.pair);
    EXPECT_EQ(_2name(arg(t, 1), arg(t, 2)), c.ok) << c.pair;
    if (c.ok) {
      EXPECT_EQ(codes_of(arg(t, 2)), c.codes) << c.pair;
    }
  }
  // An integer box gives all its digits, however many.
  start_engine({8009, 60000, 20000, 400000});
  record_errors();
  const std::string texts[] = {big, "-" + big.substr(1), too_big, "-" + big,
                               std::string(20000, '9')};
  for (const std::string &text : texts) {
    CELL x = ref_to(Pvl_fromas(text.c_str()));
    CELL codes = ref_to(fresh());
    EXPECT_EQ(_2name(&x, &codes), 1) << text.size();
    EXPECT_EQ(codes_of(&codes), text) << text.size();
  }
}

TEST_F(InspectTest, NameOfAKanjiAtom) {
  const uint16_t name[] = {'a', 2601, 0xB021};
  CELL atom = make_atom(_Pmfindks(name, 3));
  CELL codes = ref_to(fresh());
  ASSERT_EQ(_2name(&atom, &codes), 1);
  CELL x = ref_to(fresh());
  ASSERT_EQ(_2name(&x, &codes), 1);
  EXPECT_EQ(*deref(&x), atom);
}

// ---- $uv/1 ----

TEST_F(InspectTest, VariableNames) {
  CELL *names;
  CELL *t = read_term("f(X, Y, X)", &names);
  CELL table = ref_to(names);
  EXPECT_EQ(_1_uv(&table), 1);
  EXPECT_EQ(string_text(arg(t, 1)), "X");
  EXPECT_EQ(string_text(arg(t, 2)), "Y");
  EXPECT_EQ(deref(arg(t, 1)), deref(arg(t, 3)));

  // A variable already bound keeps its value.
  t = read_term("g(A, B)", &names);
  CELL a = make_atom(_Pmfindas("done"));
  _Ppunify(arg(t, 1), &a);
  table = ref_to(names);
  EXPECT_EQ(_1_uv(&table), 1);
  EXPECT_EQ(*deref(arg(t, 1)), a);
  EXPECT_EQ(string_text(arg(t, 2)), "B");

  // No table, or a clause without variables: nothing changes.
  t = read_term("h", &names);
  table = ref_to(names);
  EXPECT_EQ(_1_uv(&table), 1);
  CELL unbound = ref_to(fresh());
  EXPECT_EQ(_1_uv(&unbound), 1);
  EXPECT_EQ(*deref(&unbound), CELL(T_VAR));
}

// ---- encode/2 and encode/3 ----

TEST_F(InspectTest, EncodeTermToText) {
  struct Case {
    const char *term;
    const char *text;
  };
  const Case cases[] = {
      {"f(Y, 'a b')", "f(_,a b)"},
      {"foo", "foo"},
      {"[1, 2.5, -3]", "[1,2.5,-3]"},
      {"a + b * c", "a+b*c"},
      {"[0'a, 0'b]", "\"ab\""},
      {"1267650600228229401496703205376", "1267650600228229401496703205376"},
  };
  for (const Case &c : cases) {
    CELL text = ref_to(fresh());
    CELL *term = read_term(c.term);
    EXPECT_EQ(_2encode(&text, term), 1) << c.term;
    EXPECT_EQ(codes_of(&text), c.text) << c.term;
  }
  // encode/3 in this direction leaves the variable table alone.
  CELL text = ref_to(fresh()), vars = ref_to(fresh());
  EXPECT_EQ(_3encode(&text, read_term("g(X)"), &vars), 1);
  EXPECT_EQ(codes_of(&text), "g(_)");
  EXPECT_EQ(*deref(&vars), CELL(T_VAR));
}

TEST_F(InspectTest, EncodeTextToTerm) {
  CELL *t = read_term("t(\"foo(X, Y, X)\", T, V)");
  EXPECT_EQ(_3encode(arg(t, 1), arg(t, 2), arg(t, 3)), 1);
  CELL *term = deref(arg(t, 2));
  ASSERT_TRUE(is_functor(*term));
  EXPECT_EQ(atom_of(*term), _Pmfindas("foo"));
  EXPECT_EQ(arity_of_word(term[1]), 3u);
  EXPECT_EQ(deref(term + 2), deref(term + 4));
  EXPECT_NE(deref(term + 2), deref(term + 3));
  // The table: '$uv'(X, "X", Y, "Y"), its variables those of the term.
  CELL *vars = deref(arg(t, 3));
  ASSERT_TRUE(is_functor(*vars));
  EXPECT_EQ(atom_of(*vars), _P_uvtab);
  EXPECT_EQ(arity_of_word(vars[1]), 4u);
  EXPECT_EQ(deref(vars + 2), deref(term + 2));
  EXPECT_EQ(deref(vars + 4), deref(term + 3));
  EXPECT_EQ(string_text(vars + 3), "X");
  EXPECT_EQ(string_text(vars + 5), "Y");

  // encode/2, against a bound term.
  t = read_term("t(\"bar(1, Z)\", bar(A, 2))");
  EXPECT_EQ(_2encode(arg(t, 1), arg(t, 2)), 1);
  EXPECT_EQ(show(arg(t, 2)), "bar(1,2)");
  t = read_term("t(\"bar(1)\", bar(2))");
  EXPECT_EQ(_2encode(arg(t, 1), arg(t, 2)), 0);
  EXPECT_EQ(P.status, STATUS_FAIL);

  // The text ends with a full stop of its own; anything after the first clause is left.
  t = read_term("t(\"a :- b\", T)");
  EXPECT_EQ(_2encode(arg(t, 1), arg(t, 2)), 1);
  EXPECT_EQ(show(arg(t, 2)), "a:-b");
  t = read_term("t(\"first. second\", T)");
  EXPECT_EQ(_2encode(arg(t, 1), arg(t, 2)), 1);
  EXPECT_EQ(show(arg(t, 2)), "first");

  // The empty text is the empty atom.
  t = read_term("t([], T)");
  EXPECT_EQ(_2encode(arg(t, 1), arg(t, 2)), 1);
  EXPECT_EQ(*deref(arg(t, 2)), make_atom(_P_null));
}

TEST_F(InspectTest, EncodeFailuresAndErrors) {
  struct Case {
    const char *pair;  // t(Text, Term)
    Raised error;
  };
  const Case cases[] = {
      {"t(\"foo(\", T)", none},
      {"t(\"a b\", T)", none},
      {"t(\")\", T)", none},
      {"t(abc, T)", {6, 0}},
      {"t([0'a|X], T)", {6, 0}},
      {"t([0'a, b], T)", {6, 0}},
      {"t([0'a|b], T)", {6, 0}},
  };
  for (const Case &c : cases) {
    raised = none;
    CELL *t = read_term(c.pair);
    fflush(stderr);
    int saved = dup(2);
    FILE *err = tmpfile();
    dup2(fileno(err), 2);
    _Pierr = 0;
    int ok = _2encode(arg(t, 1), arg(t, 2));
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    long written = long(lseek(fileno(err), 0, SEEK_END));
    fclose(err);
    EXPECT_EQ(ok, 0) << c.pair;
    EXPECT_EQ(written, 0) << c.pair;  // a syntax error in a text is not reported
    EXPECT_EQ(_Pierr, 0) << c.pair;   // nor left pending
    EXPECT_EQ(raised, c.error) << c.pair << " raised " << raised.cls;
    EXPECT_EQ(*deref(arg(t, 2)), CELL(T_VAR)) << c.pair;
  }
}

TEST_F(InspectTest, EncodeRoundTrips) {
  const char *texts[] = {
      "foo(bar, [1, 2, 3], - 1, 2.5)",
      "a :- b, c ; d -> e",
      "[a|b]",
      "{x, y}",
      "f(g(h(i(j))), [[], [[]]])",
      "- (a + b) * c",
      "1 - (2 - 3)",
      "f(36028797018963967, 36028797018963968, -9223372036854775809)",
      "\"codes\"",
      "p(X, Y, _)",
  };
  for (const char *text : texts) {
    // text -> term -> text -> term -> text: both texts and both terms agree.
    CELL *term1 = read_term(text);
    CELL text2 = ref_to(fresh());
    ASSERT_EQ(_2encode(&text2, term1), 1) << text;
    CELL term2 = ref_to(fresh());
    ASSERT_EQ(_2encode(&text2, &term2), 1) << text << " as " << codes_of(&text2);
    CELL text3 = ref_to(fresh());
    ASSERT_EQ(_2encode(&text3, &term2), 1) << text;
    EXPECT_EQ(codes_of(&text2), codes_of(&text3)) << text;
    EXPECT_EQ(show(term1), show(&term2)) << text;
  }
}

TEST_F(InspectTest, EncodeOfALongTextIsCut) {
  // The text of a term goes through a buffer of 2048 bytes: 2047 bytes and the zero.
  std::u16string name(3000, u'x');
  CELL atom = make_atom(_Pmfindks(reinterpret_cast<const uint16_t *>(name.data()), 3000));
  CELL text = ref_to(fresh());
  EXPECT_EQ(_2encode(&text, &atom), 1);
  EXPECT_EQ(codes_of(&text), std::string(2047, 'x'));
}

// ---- the term-to-text sink ----

TEST_F(InspectTest, SinkCutsAtCodeBoundaries) {
  P.kanjicode = 0;  // EUC: 2601 takes two bytes, 0xB021 three
  const uint16_t name[] = {'a', 'b', 2601, 'c', 0xB021, 'd'};
  CELL atom = make_atom(_Pmfindks(name, 6));
  struct Case {
    long size;
    std::string text;
  };
  const Case cases[] = {
      {1, ""},
      {2, "a"},
      {3, "ab"},
      {4, "ab"},  // the kanji does not fit, and nothing after it is written
      {5, "ab\xB0\xA1"},
      {6, "ab\xB0\xA1" "c"},
      {8, "ab\xB0\xA1" "c"},
      {9, "ab\xB0\xA1" "c\x8F\xB0\xA1"},
      {10, "ab\xB0\xA1" "c\x8F\xB0\xA1" "d"},
      {64, "ab\xB0\xA1" "c\x8F\xB0\xA1" "d"},
  };
  for (const Case &c : cases) {
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_Pbhdecode(&atom, buffer, c.size), buffer);
    EXPECT_EQ(std::string(buffer), c.text) << "size " << c.size;
    if (c.size < 64) {
      EXPECT_EQ(buffer[c.size], '#') << "size " << c.size;  // nothing written beyond
    }
  }
  // No room at all: nothing is written, not even the zero.
  char buffer[4] = {'#', '#', '#', '#'};
  _Pbhdecode(&atom, buffer, 0);
  EXPECT_EQ(buffer[0], '#');
  // Shift-JIS carries no three-byte form: that code is written as "?".
  P.kanjicode = 1;
  char sjis[64];
  _Pbhdecode(&atom, sjis, sizeof sjis);
  EXPECT_EQ(std::string(sjis), "ab\x88\x9F" "c?d");
  P.kanjicode = 0;
}

TEST_F(InspectTest, SinkModesAndState) {
  CELL *t = read_term("f(X, 'a b', [0'h, 0'i], \"s\")");
  char four[100], five[100];
  EXPECT_EQ(_Pbhidecode(t, four, sizeof four), four);
  EXPECT_EQ(_Pbhdecode(t, five, sizeof five), five);
  EXPECT_EQ(std::string(four), "f(_,a b,\"hi\",\"s\")");
  EXPECT_EQ(std::string(five), std::string(four));

  // Outside a conversion the sink has no buffer and drops what streams 98/99 get.
  long count;
  char *buffer;
  long size;
  _Pbhsense(&count, &buffer, &size);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(count, long(strlen(five)));
  _Pbhkputbuf('z');
  _Piput(98, 'z');

  // The sink of a running conversion is the one that streams 98 and 99 reach; another
  // sink installed before is put back afterwards.
  static std::string other;
  other.clear();
  _Pisink = [](int, unsigned code) { other += char(code); };
  _Pbhdecode(t, five, sizeof five);
  EXPECT_EQ(std::string(five), std::string(four));
  EXPECT_EQ(other, "");
  _Piput(99, 'q');
  EXPECT_EQ(other, "q");
  _Pisink = nullptr;
}

TEST_F(InspectTest, SinkGrowsTheSharedWorkBuffer) {
  _Pkbuf_init();
  long first = _Pksize;
  std::string name(3 * first, 'k');
  name[0] = 'A';
  name.back() = 'Z';
  std::u16string codes(name.begin(), name.end());
  CELL atom = make_atom(
      _Pmfindks(reinterpret_cast<const uint16_t *>(codes.data()), long(codes.size())));
  char *text = _Pbhdecode(&atom, reinterpret_cast<char *>(_Pkbuf), first);
  EXPECT_EQ(text, reinterpret_cast<char *>(_Pkbuf));
  EXPECT_GT(_Pksize, long(name.size()));
  EXPECT_EQ(std::string(text), name);
  long count;
  char *buffer;
  long size;
  _Pbhsense(&count, &buffer, &size);
  EXPECT_EQ(count, long(name.size()));
  EXPECT_EQ(size, _Pksize);

  // Another buffer never grows: its text is cut.
  char small[16];
  _Pbhdecode(&atom, small, sizeof small);
  EXPECT_EQ(std::string(small), name.substr(0, 15));
}

}  // namespace
