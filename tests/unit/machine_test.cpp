// machine_test.cpp: the machine seen from C: nested runs (PcallF), the start goal run
// (PexecP), cut on the choice-point chain and leaving a call with $syreturn.
#include <cstdio>
#include <string>

#include "bu0.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"

namespace {

const char *const PRELUDE =
    "','(A, B) :- $, A, B.\n"
    "';'(A, _) :- $, A.\n"
    "';'(_, B) :- $, B.\n"
    "X = X.\n";

// Results the probes saw.
std::string seen;

// probe(G, X): runs G once as a nested run and records its result and X afterwards.
int probe(CELL *goal, CELL *x) {
  int r = PcallF(goal);
  CELL *v = deref(x);
  seen += r ? "yes:" : "no:";
  seen += *v == T_VAR ? "unbound" : is_int(*v) ? std::to_string(int_of(*v)) : "other";
  seen += " ";
  P.status = STATUS_SUCCESS;
  return 1;
}

// count(C): counts its calls in C's small integer, for solutions seen on backtracking.
int calls = 0;
int count(CELL *) {
  ++calls;
  P.status = STATUS_SUCCESS;
  return 1;
}

class MachineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    seen.clear();
    calls = 0;
    install_procedure("probe", 2, K_BUILTIN, reinterpret_cast<void *>(probe));
    install_procedure("count", 1, K_BUILTIN, reinterpret_cast<void *>(count));
  }
  // Stores the prelude as system clauses and the program as interpreted clauses.
  void load(const std::string &program) {
    for (auto [text, kind] : {std::pair{std::string(PRELUDE), K_SYSTEM}, {program, K_INTERPRETED}}) {
      char path[] = "/tmp/orv-machine-XXXXXX";
      int fd = mkstemp(path);
      ASSERT_GE(fd, 0);
      FILE *f = fdopen(fd, "w");
      fputs(text.c_str(), f);
      fclose(f);
      ASSERT_TRUE(load_clauses(path, kind));
      remove(path);
    }
  }
  void run(const char *goal) {
    empty_stacks();
    ASSERT_NE(_Proot(goal), ROOT_UNREADABLE);
  }
};

TEST_F(MachineTest, NestedRunYieldsOneSolutionAndUndoesAFailure) {
  load("m(1). m(2). m(3).\n");
  run("probe(m(X), X), count(X)");
  run("probe((m(X), X = 5), X)");
  run("probe(m(X), X), fail");
  EXPECT_EQ(seen, "yes:1 no:unbound yes:1 ");
  EXPECT_EQ(calls, 1) << "no second solution comes back into the caller";
}

// A goal whose last alternative fails inside a clause body leaves the registers in that
// body; the caller of the nested run goes on with its own continuation all the same.
TEST_F(MachineTest, FailedNestedRunGoesOnWithTheCallersContinuation) {
  load("or(X, _) :- nonvar(X), X = (_ -> _), !.\n"
       "or(A, _) :- $, A.\n"
       "or(_, B) :- $, B.\n"
       "alt(X) :- or(atom(X), (X = f(Y), Y = 1)).\n"
       "deep(X) :- alt(X), count(X).\n");
  run("probe(alt(42), X), count(X)");
  run("probe(deep(7), X), count(X), count(X)");
  run("probe(alt(a), X), count(X)");
  EXPECT_EQ(seen, "no:unbound no:unbound yes:unbound ");
  EXPECT_EQ(calls, 4);
}

TEST_F(MachineTest, StartGoalRunsOnlyWithTheToplevelFlag) {
  load("p :- count(x).\n");
  P.toplevel = 0;
  EXPECT_EQ(PexecP("p"), 0);
  EXPECT_EQ(calls, 0);
  P.toplevel = 1;
  EXPECT_EQ(PexecP("p"), 0);
  EXPECT_EQ(PexecP("fail"), 0) << "a failing start goal still returns 0";
  EXPECT_EQ(PexecP("p("), 2) << "an unreadable goal";
  EXPECT_EQ(calls, 1);
}

TEST_F(MachineTest, CutDropsOnlyChoicePointsOfTheFrameAndYounger) {
  run("true");
  CELL *root = P.bf;
  CELL *older_frame = P.lstack - 10, *frame = P.lstack - 20;
  P.frame = frame;
  _cPXenter(&P, 0, P.bp);

  CELL *b = _cPXenter(&P, 0, P.bp);
  CELL *top = P.gstack;
  _Pcut(&P, frame - 100);  // older than every choice point's frame: nothing goes
  EXPECT_EQ(P.bf, b);
  EXPECT_EQ(P.gstack, top);
  _Pmgfalloc(3);           // a term above the newest choice point
  CELL *with_term = P.gstack;
  _Pcut(&P, frame);
  EXPECT_EQ(P.bf, root);
  EXPECT_EQ(P.gstack, with_term) << "a choice point below younger terms gives nothing back";
  EXPECT_EQ(_Pbframe(older_frame), root);

}

TEST_F(MachineTest, CutGivesBackTheChoicePointOnTop) {
  run("true");
  P.frame = P.lstack - 20;
  CELL *before = P.gstack;
  _cPXenter(&P, 0, P.bp);
  _Pcut(&P, P.frame);
  EXPECT_EQ(P.gstack, before);
}

}  // namespace
