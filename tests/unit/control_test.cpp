// control_test.cpp: functor/3 in both directions (the arity limits, the size field of
// the compounds it builds), arg/3 (index range, index forms, no evaluation for an atomic
// term) and $halt/1 (exit status, streams closed first). Errors go to a recording handler.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bc.h"
#include "bh.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "test_support.h"

namespace {

// Runs each predicate on arguments read from source text and checks three things: the return
// value, the error noted in raised, and the terms after any bindings. The recording handler is
// installed after the engine starts and removed in TearDown, so tests that start another engine
// install it again.
class ControlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
  }
  void TearDown() override { _Pbureseterr(); }

};

// ---- functor/3 ----

TEST_F(ControlTest, Functor) {
  struct Case {
    // All three arguments sit in one term, so variables they share stay shared and the whole
    // result can be printed at once.
    const char *triple;  // t(T, N, A)
    bool ok;
    const char *shown;  // t(T, N, A) afterwards
    Raised error;
  };
  // When T is unbound, N and A must be enough to build it; when T is bound, they are unified with
  // its name and arity. An A that is not an integer raises, while a negative or too large one
  // merely fails.
  const Case cases[] = {
      {"t(T, f, 3)", true, "t(f(_,_,_),f,3)", none},
      {"t(T, f, 0)", true, "t(f,f,0)", none},
      {"t(T, 3, 0)", true, "t(3,3,0)", none},
      {"t(T, 2.5, 0)", true, "t(2.5,2.5,0)", none},
      {"t(T, g(a), 0)", true, "t(g(a),g(a),0)", none},  // any N for arity 0
      {"t(T, 3, 1)", false, "", none},
      {"t(T, g(a), 1)", false, "", none},
      {"t(T, N, 2)", false, "", none},
      {"t(T, N, 0)", false, "", none},
      {"t(T, f, -1)", false, "", none},
      {"t(T, f, 70000)", false, "", none},
      {"t(T, f, 65536)", false, "", none},
      {"t(T, f, 36028797018963968)", false, "", none},
      {"t(T, '.', 2)", true, "t([_|_],.,2)", none},
      {"t(f(a, b), N, A)", true, "t(f(a,b),f,2)", none},
      {"t(f(a, b), f, 2)", true, "t(f(a,b),f,2)", none},
      {"t(f(a, b), g, A)", false, "", none},
      {"t(f(a, b), N, 3)", false, "", none},
      {"t([a], N, A)", true, "t([a],.,2)", none},
      {"t(abc, N, A)", true, "t(abc,abc,0)", none},
      {"t(12, N, A)", true, "t(12,12,0)", none},
      {"t(1.5, N, A)", true, "t(1.5,1.5,0)", none},
      {"t(abc, N, 1)", false, "", none},
      {"t(abc, xyz, A)", false, "", none},
      {"t(T, f, foo)", false, "", {2, 0}},
      {"t(T, f, A)", false, "", {2, 0}},
      {"t(T, f, 3.0)", false, "", {2, 0}},
      {"t(T, f, 1267650600228229401496703205376)", false, "", {2, 0}},  // no integer form: the evaluator refuses it
      {"t(f(a), N, foo)", false, "", none},  // A is not evaluated for a bound T
  };
  for (const Case &c : cases) {
    // The recorder keeps its last value, so it is cleared for each case; an error from the case
    // before would otherwise be seen again.
    raised = none;
    CELL *t = read_term(c.triple);
    P.status = STATUS_UNSET;
    int ok = _3functor(arg(t, 1), arg(t, 2), arg(t, 3));
    EXPECT_EQ(ok, c.ok) << c.triple;
    EXPECT_EQ(raised, c.error) << c.triple << " raised " << raised.cls;
    if (c.ok) {
      EXPECT_EQ(P.status, STATUS_SUCCESS) << c.triple;
      EXPECT_EQ(show(t), c.shown) << c.triple;
    }
  }
}

TEST_F(ControlTest, FunctorBuildsFreshDistinctVariables) {
  CELL *t = read_term("t(T, f, 3)");
  ASSERT_EQ(_3functor(arg(t, 1), arg(t, 2), arg(t, 3)), 1);
  CELL *f = deref(arg(t, 1));
  ASSERT_TRUE(is_functor(*f));
  // Size counts the functor and arity cells too: 3 + 2 = 5.
  EXPECT_EQ(size_of_word(f[1]), 5u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(f[2 + i], CELL(T_VAR));
    for (unsigned j = 0; j < i; ++j) EXPECT_NE(deref(f + 2 + i), deref(f + 2 + j));
  }
}

TEST_F(ControlTest, FunctorAtTheArityLimit) {
  // The largest term needs 65535 + 2 = 65537 cells, so this test starts an engine with its own
  // sizes.
  start_engine({8009, 60000, 20000, 400000});
  record_errors();
  struct Case {
    const char *triple;
    unsigned size;  // the size field: A + 2, or 0 when that exceeds 16 bits
  };
  // The size field has 16 bits. For 65533 it holds 65535, its largest value; for 65534 the sum is
  // 65536, which does not fit, so 0 is stored and the arity must be read from its own field.
  const Case cases[] = {
      {"t(T, f, 65533)", 65535},
      {"t(T, f, 65534)", 0},
      {"t(T, f, 65535)", 0},
  };
  for (const Case &c : cases) {
    CELL *t = read_term(c.triple);
    ASSERT_EQ(_3functor(arg(t, 1), arg(t, 2), arg(t, 3)), 1) << c.triple;
    CELL *f = deref(arg(t, 1));
    EXPECT_EQ(size_of_word(f[1]), c.size) << c.triple;
    // And back: the arity of the big term.
    CELL *back = read_term("t(N, A)");
    ASSERT_EQ(_3functor(arg(t, 1), arg(back, 1), arg(back, 2)), 1);
    EXPECT_EQ(show(back), "t(f," + std::to_string(arity_of_word(f[1])) + ")");
  }
}

// ---- arg/3 ----

TEST_F(ControlTest, Arg) {
  struct Case {
    const char *triple;  // t(N, T, X)
    bool ok;
    const char *x;
    Raised error;
  };
  // Valid indexes run from 1 to the arity, and others fail without an error. The index 4294967297
  // is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
  const Case cases[] = {
      {"t(1, f(a, b), X)", true, "a", none},
      {"t(2, f(a, b), X)", true, "b", none},
      {"t(2, f(a, b), b)", true, "b", none},
      {"t(2, f(a, b), c)", false, "", none},
      {"t(0, f(a), X)", false, "", none},
      {"t(2, f(a), X)", false, "", none},
      {"t(-1, f(a), X)", false, "", none},
      {"t(1, [h|t], X)", true, "h", none},
      {"t(2, [h|t], X)", true, "t", none},
      {"t(1, abc, X)", false, "", none},
      {"t(foo, abc, X)", false, "", none},  // not evaluated for an atomic term
      {"t(N, X, Y)", false, "", none},
      {"t(foo, f(a), X)", false, "", {2, 0}},
      {"t(N, f(a), X)", false, "", {2, 0}},
      {"t(1.0, f(a), X)", false, "", {2, 0}},
      // a one-word box beyond the arity; no wrap to a small index
      {"t(4294967297, f(a), X)", false, "", none},
      {"t(36028797018963969, f(a), X)", false, "", none},
      {"t(18446744073709551617, f(a), X)", false, "", {2, 0}},  // no integer form: the evaluator refuses it
  };
  for (const Case &c : cases) {
    raised = none;
    CELL *t = read_term(c.triple);
    P.status = STATUS_UNSET;
    EXPECT_EQ(_3arg(arg(t, 1), arg(t, 2), arg(t, 3)), c.ok) << c.triple;
    EXPECT_EQ(raised, c.error) << c.triple << " raised " << raised.cls;
    if (c.ok) {
      EXPECT_EQ(show(arg(t, 3)), c.x) << c.triple;
    }
  }
}

TEST_F(ControlTest, ArgSharesTheArgument) {
  CELL *t = read_term("t(f(A, B), X)");
  CELL two = make_int(2);
  ASSERT_EQ(_3arg(&two, arg(t, 1), arg(t, 2)), 1);
  CELL *f = deref(arg(t, 1));
  // X must be the very variable B, not a copy, so the addresses are compared. B is the second
  // argument and sits at f + 3.
  EXPECT_EQ(deref(arg(t, 2)), deref(f + 3));
}

// ---- $halt/1 ----

using ControlDeathTest = ControlTest;

TEST_F(ControlDeathTest, HaltEndsTheProcessWithTheStatus) {
  CELL seven = make_int(7), zero = make_int(0);
  // EXPECT_EXIT runs the call in a child process, so the test itself survives the exit.
  EXPECT_EXIT(_1_halt(&seven), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(_1_halt(&zero), ::testing::ExitedWithCode(0), "");
}

TEST_F(ControlDeathTest, HaltClosesTheStreamsFirst) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char templ[] = "/tmp/orv-control-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  std::string path = std::string(templ) + "/out";
  // The child writes without closing the stream. The parent reads the file afterwards, so the text
  // is complete only if halting flushed it.
  EXPECT_EXIT(
      {
        _Pitell(_Pmfindas(path.c_str()), "w");
        _Piputas(5, "written before halt");
        CELL three = make_int(3);
        _1_halt(&three);
      },
      ::testing::ExitedWithCode(3), "");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "written before halt");
  std::filesystem::remove_all(templ);
}

TEST_F(ControlTest, HaltWithoutAnIntegerRaisesAndGoesOn) {
  CELL *t = read_term("t(foo, X)");
  // Without an integer the predicate has to return 0 to its caller instead of ending the process,
  // both for an atom and for an unbound variable.
  EXPECT_EQ(_1_halt(arg(t, 1)), 0);
  EXPECT_EQ(raised, (Raised{2, 0}));
  raised = none;
  EXPECT_EQ(_1_halt(arg(t, 2)), 0);
  EXPECT_EQ(raised, (Raised{2, 0}));
}

}  // namespace
