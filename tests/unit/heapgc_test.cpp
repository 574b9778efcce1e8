// heapgc_test.cpp: retracted clauses and the heap collector: what keeps a retracted
// clause alive (words of the local stack, the goal register, choice points), gc/0, the
// next words of waiting clauses, abolish/2 freeing at once, and the collection that a
// failing heap allocation runs once ("\nHeap GC\n" on a terminal).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bg0.h"
#include "bg1.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"

namespace {

// ---- terms ----

// The clause (head :- g1, ..., gn), or the fact head when there are no goals.
CELL *clause(CELL head, const std::vector<CELL> &goals) {
  if (goals.empty()) return cell_of(head);
  CELL body = goals.back();
  for (size_t i = goals.size() - 1; i-- > 0;) body = ref_to(compound(",", {goals[i], body}));
  return compound(":-", {head, body});
}

// ---- the heap's free list ----

long largest_free_units() {
  long best = 0;
  for (CELL *b = ref_target(P.heapfree[0]); b; b = ref_target(b[0])) best = std::max(best, long(b[1]));
  return best;
}

// Takes whole free blocks until no free block has `units` units.
void drain_heap(long units) {
  while (long largest = largest_free_units()) {
    if (largest < units) break;
    _Pmhalloc(HEAP_UNIT_CELLS * largest);
  }
}

// ---- terminal output ----

// Sends standard output to a pseudo-terminal while it lives, so messages meant for a
// terminal are written; text() gives what arrived.
class StdoutToTerminal {
 public:
  StdoutToTerminal() {
    fflush(stdout);
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    saved_ = dup(1);
    dup2(slave, 1);
    close(slave);
  }
  ~StdoutToTerminal() {
    restore();
    close(master_);
  }
  std::string text() {
    fflush(stdout);
    std::string s;
    pollfd p{master_, POLLIN, 0};
    char buf[256];
    while (poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      s.append(buf, size_t(n));
    }
    restore();
    return s;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
  }
  int master_, saved_ = -1;
};

class HeapGcTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Warm up p/1 so that later counts of free heap cells see only clause blocks.
    add(1);
    retract_first();
    _0gc();
    heap_ = P.heapcells;
  }

  // Stores p(n) :- q(n), r.
  horn *add(intptr_t n) {
    CELL *c = clause(ref_to(compound("p", {make_int(n)})),
                     {ref_to(compound("q", {make_int(n)})), atom("r")});
    EXPECT_EQ(_1assertz(c), 1);
    return last_build_horn;
  }
  static horn *chain() {
    proprec *p = _Pmprocref(_Pmfindas("p"), 1);
    return p ? static_cast<horn *>(p->value) : nullptr;
  }
  // Retracts the first live clause after the link.
  static int retract_at(const void *link) {
    CELL *saved = P.lstack;
    int r = _3_rt(fresh(), fresh(), address_box(link));
    P.lstack = saved;
    return r;
  }
  static int retract_first() {
    return retract_at(&_Pmprocref(_Pmfindas("p"), 1)->value);
  }
  static std::vector<horn *> waiting() {
    std::vector<horn *> out;
    for (horn *h = P.rtlist; h; h = rtlist_next(h)) out.push_back(h);
    return out;
  }
  // A word on the local stack.
  static void push_local(CELL w) { *--P.lstack = w; }
  // A self-linked root choice point and, above it, one whose alternative is alt.
  static void push_choices(const horn *alt, int depth) {
    CELL *root = _Pmgfalloc(CHOICE_WORDS);
    choice_prev(root) = root;
    choice_alt(root) = 0;
    CELL *b = root;
    for (int i = 0; i < depth; ++i) {
      CELL *c = _Pmgfalloc(CHOICE_WORDS);
      choice_prev(c) = b;
      choice_alt(c) = i == 0 ? CELL(alt) : 0;
      b = c;
    }
    P.bf = b;
  }

  long heap_ = 0;
};

// ---- gc/0 ----

TEST_F(HeapGcTest, GcWithNothingWaitingSucceeds) {
  P.status = STATUS_FAIL;
  EXPECT_EQ(_0gc(), 1);
  EXPECT_EQ(P.status, STATUS_SUCCESS);
  EXPECT_EQ(P.rtlist, nullptr);
  EXPECT_EQ(P.heapcells, heap_);
}

TEST_F(HeapGcTest, RetractedClauseWaitsUntilGc) {
  add(1);
  add(2);
  long stored = P.heapcells;
  ASSERT_EQ(retract_first(), 1);
  EXPECT_GT(P.heapcells, stored);  // the head copy goes at once
  EXPECT_EQ(waiting().size(), 1u);
  EXPECT_EQ(_0gc(), 1);
  EXPECT_TRUE(waiting().empty());
  ASSERT_EQ(retract_first(), 1);
  EXPECT_EQ(_0gc(), 1);
  EXPECT_EQ(P.heapcells, heap_);
  EXPECT_EQ(chain(), nullptr);
}

TEST_F(HeapGcTest, AClauseWithCallRecordsGivesItsWholeBlockBack) {
  // p(X) :- q(X), r(X, X): both goals are plain, so the block holds two call records.
  CELL x = ref_to(fresh());
  CELL *c = clause(ref_to(compound("p", {x})),
                   {ref_to(compound("q", {x})), ref_to(compound("r", {x, x}))});
  ASSERT_EQ(_1assertz(c), 1);
  horn *h = last_build_horn;
  EXPECT_EQ(body_op(reinterpret_cast<CELL *>(&h->goals[0]))->code, BOP_RECORD);
  EXPECT_EQ(body_op(reinterpret_cast<CELL *>(&h->goals[1]))->code, BOP_RECORD);
  ASSERT_EQ(retract_first(), 1);
  EXPECT_EQ(_0gc(), 1);
  EXPECT_EQ(P.heapcells, heap_);
}

TEST_F(HeapGcTest, AClauseWithConstructsGivesItsWholeBlockBack) {
  // p(X) :- ( X = 1 -> q(X) ; \+ r(X), ( s ; t ) ), u: the constructs' code lies in the
  // block after their operations, and a code pointer into it keeps the clause. The
  // first round makes the atoms; the second must give back all it takes.
  long free_cells = 0;
  for (int round = 0; round < 2; ++round) {
    CELL x = ref_to(fresh());
    CELL disjunction = ref_to(compound(";", {atom("s"), atom("t")}));
    CELL negation = ref_to(compound("\\+", {ref_to(compound("r", {x}))}));
    CELL condition = ref_to(compound("=", {x, make_int(1)}));
    CELL ite = ref_to(compound(
        ";", {ref_to(compound("->", {condition, ref_to(compound("q", {x}))})),
              ref_to(compound(",", {negation, disjunction}))}));
    ASSERT_EQ(_1assertz(clause(ref_to(compound("p", {x})), {ite, atom("u")})), 1);
    horn *h = last_build_horn;
    BodyOp *op = body_op(reinterpret_cast<CELL *>(&h->goals[0]));
    ASSERT_EQ(op->code, BOP_ITE);
    CELL *else_branch = reinterpret_cast<ControlOp *>(op)->second;
    EXPECT_EQ(body_op(else_branch)->code, BOP_NOT);
    EXPECT_EQ(body_op(else_branch + 1)->code, BOP_OR);
    CELL *top = P.lstack;
    push_local(CELL(else_branch + 1));
    ASSERT_EQ(retract_first(), 1);
    EXPECT_EQ(rtpending(h, P.lstack), 1);
    P.lstack = top;
    EXPECT_EQ(rtpending(h, P.lstack), 0);
    EXPECT_EQ(_0gc(), 1);
    if (round == 1) {
      EXPECT_EQ(P.heapcells, free_cells);
    }
    free_cells = P.heapcells;
  }
}

TEST_F(HeapGcTest, AClauseWithoutCallRecordsGivesItsBlockBackAfterItsBody) {
  // p(7) :- r(a): the goal is the body's first cell, and freeing the body reuses it. The
  // first round makes r/1's record; the second must give back all it takes.
  long free_cells = 0;
  for (int round = 0; round < 2; ++round) {
    CELL *c = clause(ref_to(compound("p", {make_int(7)})), {ref_to(compound("r", {atom("a")}))});
    ASSERT_EQ(_1assertz(c), 1);
    EXPECT_EQ(body_op(reinterpret_cast<CELL *>(&last_build_horn->goals[0]))->code, BOP_CALL);
    ASSERT_EQ(retract_first(), 1);
    EXPECT_EQ(_0gc(), 1);
    if (round == 1) {
      EXPECT_EQ(P.heapcells, free_cells);
    }
    free_cells = P.heapcells;
  }
}

TEST_F(HeapGcTest, HoldersKeepARetractedClause) {
  enum Holder { NONE, ADDRESS, FIRST_GOAL, LAST_GOAL, END_OF_GOALS, PAST_GOALS, INSIDE_BLOCK,
                CHOICE, DEEP_CHOICE, OTHER_CHOICE, GOAL_REGISTER, GLOBAL_REFERENCE };
  struct Row {
    Holder holder;
    bool kept;
  } rows[] = {
      {NONE, false},        {ADDRESS, true},      {FIRST_GOAL, true},  {LAST_GOAL, true},
      {END_OF_GOALS, true}, {PAST_GOALS, false},  {INSIDE_BLOCK, false}, {CHOICE, true},
      {DEEP_CHOICE, true},  {OTHER_CHOICE, false},  {GOAL_REGISTER, true},
      {GLOBAL_REFERENCE, true},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    horn *h = add(1);
    add(2);
    CELL *top = P.lstack, *global_top = P.gstack;
    switch (row.holder) {
      case NONE: break;
      case ADDRESS: push_local(CELL(h)); break;
      case FIRST_GOAL: push_local(CELL(&h->goals[0])); break;
      case LAST_GOAL: push_local(CELL(&h->goals[1])); break;
      case END_OF_GOALS: push_local(CELL(&h->goals[2])); break;
      case PAST_GOALS: push_local(CELL(&h->goals[3])); break;
      case INSIDE_BLOCK: push_local(CELL(&h->hash)); break;
      case CHOICE: push_choices(h, 1); break;
      case DEEP_CHOICE: push_choices(h, 4); break;
      case OTHER_CHOICE: push_choices(h->next, 1); break;
      case GOAL_REGISTER: P.codep = reinterpret_cast<CELL *>(&h->goals[1]); break;
      case GLOBAL_REFERENCE: {  // a clause reference that a program holds
        CELL *box = _Pmgfalloc(2);
        box[0] = addr_header;
        box[1] = CELL(h);
        break;
      }
    }
    push_local(make_int(7));  // an unrelated word below the holder
    ASSERT_EQ(retract_first(), 1);
    EXPECT_EQ(rtpending(h, P.lstack), row.kept ? 1 : 0) << row.holder;
    long before = P.heapcells;
    _0gc();
    EXPECT_EQ(waiting(), row.kept ? std::vector<horn *>{h} : std::vector<horn *>{}) << row.holder;
    EXPECT_EQ(P.heapcells > before, !row.kept) << row.holder;
    // Once the holder is gone the next gc/0 frees the clause.
    P.lstack = top;
    P.gstack = global_top;
    P.bf = nullptr;
    P.codep = nullptr;
    _0gc();
    EXPECT_TRUE(waiting().empty()) << row.holder;
  }
}

TEST_F(HeapGcTest, WaitingClausesLeadToLiveOnes) {
  horn *a = add(1);
  horn *b = add(2);
  horn *c = add(3);
  horn *d = add(4);
  push_local(CELL(b));
  ASSERT_EQ(retract_at(a), 1);  // b
  ASSERT_EQ(retract_at(a), 1);  // c
  EXPECT_EQ(b->next, c);
  _0gc();
  EXPECT_EQ(waiting(), std::vector<horn *>{b});
  EXPECT_EQ(b->next, d);
  EXPECT_EQ(a->next, d);
  // The held clause still leads on when its successor goes too.
  ASSERT_EQ(retract_at(a), 1);  // d
  _0gc();
  EXPECT_EQ(b->next, nullptr);
}

TEST_F(HeapGcTest, AbolishFreesUnusedClausesAtOnce) {
  for (int i = 1; i <= 5; ++i) add(i);
  EXPECT_LT(P.heapcells, heap_);
  CELL *name = cell_of(atom("p")), *arity = cell_of(make_int(1));
  ASSERT_EQ(_2abolish(name, arity), 1);
  EXPECT_EQ(P.heapcells, heap_);
  EXPECT_TRUE(waiting().empty());
  EXPECT_EQ(chain(), nullptr);
  EXPECT_EQ(prop_kind(_Pmprocref(_Pmfindas("p"), 1)), unsigned(K_INTERPRETED));
  _0gc();
  EXPECT_EQ(P.heapcells, heap_);
}

TEST_F(HeapGcTest, AbolishKeepsARunningClause) {
  add(1);
  horn *running = add(2);
  add(3);
  push_local(CELL(&running->goals[1]));
  ASSERT_EQ(_2abolish(cell_of(atom("p")), cell_of(make_int(1))), 1);
  EXPECT_EQ(waiting(), std::vector<horn *>{running});
  EXPECT_TRUE(is_retracted(running));
  EXPECT_EQ(running->next, nullptr);
  ++P.lstack;
  _0gc();
  EXPECT_EQ(P.heapcells, heap_);
}

TEST_F(HeapGcTest, AbolishLeavesNoWaitingClauseLeadingToAFreedOne) {
  horn *a = add(1);
  horn *b = add(2);
  add(3);
  push_local(CELL(a));
  ASSERT_EQ(retract_first(), 1);  // a waits, its next word is b
  EXPECT_EQ(a->next, b);
  ASSERT_EQ(_2abolish(cell_of(atom("p")), cell_of(make_int(1))), 1);
  EXPECT_EQ(waiting(), std::vector<horn *>{a});
  EXPECT_EQ(a->next, nullptr);
  CELL *next = fresh();
  EXPECT_EQ(_2_hn(address_box(a), next), 0);
}

// ---- the collection inside a heap allocation ----

TEST_F(HeapGcTest, FailingAllocationCollectsOnce) {
  // A clause whose body copy is large waits for the collector.
  std::vector<CELL> args(3000, make_int(5));
  CELL *big = clause(atom("p_big"), {ref_to(compound("g", args))});
  ASSERT_EQ(_1assert(big), 1);
  CELL *saved = P.lstack;
  ASSERT_EQ(_3_rt(fresh(), fresh(), address_box(&_Pmprocref(_Pmfindas("p_big"), 0)->value)), 1);
  P.lstack = saved;
  drain_heap(500);
  ASSERT_LT(largest_free_units(), 500);
  intptr_t gcs = P.heapgcs;
  StdoutToTerminal terminal;
  CELL *block = _Pmhalloc(1000);
  EXPECT_EQ(terminal.text(), "\nHeap GC\n");
  EXPECT_FALSE(heap_block_is_foreign(block));
  EXPECT_EQ(P.heapgcs, gcs + 1);
  EXPECT_EQ(P.rtlist, nullptr);
  EXPECT_EQ(P.pending, PENDING_NONE);
}

TEST_F(HeapGcTest, CollectionThatFreesTooLittleEndsInExhaustion) {
  add(1);
  ASSERT_EQ(retract_first(), 1);
  drain_heap(500);
  intptr_t gcs = P.heapgcs;
  StdoutToTerminal terminal;
  fflush(stderr);
  char err_path[] = "/tmp/orv-heapgc-XXXXXX";
  int err = mkstemp(err_path);
  int saved_err = dup(2);
  dup2(err, 2);
  CELL *block = _Pmhalloc(1000);
  fflush(stderr);
  dup2(saved_err, 2);
  close(saved_err);
  std::string out = terminal.text();
  char buf[256] = {};
  ssize_t n = pread(err, buf, sizeof buf - 1, 0);
  close(err);
  unlink(err_path);
  EXPECT_EQ(out, "\nHeap GC\n");
  EXPECT_EQ(std::string(buf, size_t(n > 0 ? n : 0)), "\nHeap exhausted.\n");
  EXPECT_TRUE(heap_block_is_foreign(block));
  EXPECT_EQ(P.heapgcs, gcs + 2);
  EXPECT_EQ(P.pending, PENDING_ABORT);
  EXPECT_EQ(P.status, STATUS_ABORT);
  _Pmhfree(block, 1000);
  P.pending = PENDING_NONE;
}

TEST_F(HeapGcTest, NothingWaitingMeansNoCollection) {
  drain_heap(500);
  StdoutToTerminal terminal;
  fflush(stderr);
  int saved_err = dup(2);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 2);
  CELL *block = _Pmhalloc(1000);
  fflush(stderr);
  dup2(saved_err, 2);
  close(saved_err);
  close(devnull);
  EXPECT_EQ(terminal.text(), "");
  EXPECT_TRUE(heap_block_is_foreign(block));
  _Pmhfree(block, 1000);
  P.pending = PENDING_NONE;
}

}  // namespace
