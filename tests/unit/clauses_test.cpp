// clauses_test.cpp: the clause store: storing clauses (positions, goal vectors, variable
// numbering and name tables, refusals that leave the term as it was), the first-argument
// hash at store and at call, the chain builtins $h0/$hx/$hi/$hn/$php, copying with $cl,
// retracting with $rt, abolish/2 and $am/1.
#include <string>
#include <vector>

#include "bf1.h"
#include "bg0.h"
#include "bg1.h"
#include "bg_head.h"
#include "bm.h"
#include "cm.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "test_support.h"
#include "u.h"

namespace {

// ---- reading and showing terms ----

// Reads one clause, which carries its own full stop; names receives its '$uv' table.
CELL *read_clause(const std::string &text, CELL **names = nullptr) {
  // The text already ends in its own full stop, so a single blank is passed as the third argument.
  return read_term(text, names, " ");
}

// ---- cells ----

CELL *small(intptr_t n) { return cell_of(make_int(n)); }

// An address box is a header cell followed by the raw pointer, so the address is read from b[1]
// once the header has been checked. The check is an EXPECT, because ASSERT cannot be used in a
// function that returns a value.
void *address_of(CELL *box) {
  CELL *b = deref(box);
  EXPECT_EQ(*b, addr_header);
  return reinterpret_cast<void *>(b[1]);
}

// Only its address matters in these tests: it is put in a procedure's value, which is later
// compared to show whether the procedure was left alone or emptied.
int fake_builtin(CELL *) { return 1; }

class ClauseTest : public EngineTest {
 protected:
  // The base fixture starts the engine first. The saved error detail is then cleared and error
  // recording switched on, so each test begins without a detail left by an earlier one.
  void SetUp() override {
    EngineTest::SetUp();
    _Pierrsave_set(nullptr);
    record_errors();
  }
  void TearDown() override {
    _Pbureseterr();
    _Pierrsave_set(nullptr);
  }

  // The result may be null when the procedure does not exist. Callers that use it without a check
  // must have defined the procedure or stored a clause for it before.
  static proprec *proc(const char *name, unsigned arity) {
    return _Pmprocref(_Pmfindas(name), arity);
  }
  // The value is taken as the first clause of a chain, which holds only for procedures made of
  // stored clauses. A builtin or compiled procedure keeps a code address there, so first() and
  // heads() must not be used on those.
  static horn *first(const char *name, unsigned arity) {
    proprec *p = proc(name, arity);
    return p ? static_cast<horn *>(p->value) : nullptr;
  }
  // The stored heads of a procedure, in chain order.
  static std::vector<std::string> heads(const char *name, unsigned arity) {
    // A missing procedure and one whose chain is empty both give an empty vector. Comparing the
    // result with a list of texts checks number and order of the clauses at once.
    std::vector<std::string> out;
    for (horn *h = first(name, arity); h; h = h->next) out.push_back(canonical(h->head));
    return out;
  }
  // Returns the builtin's own result, 1 for stored and 0 for refused. Pass _1assertz or another
  // one-argument builtin as how to store the clause differently.
  static int assert_text(const std::string &text, int (*how)(CELL *) = _1assert) {
    return how(read_clause(text));
  }
  // "Head :- Body" of a fresh copy of the clause, with its Names argument.
  static std::string copied(horn *c, std::string *names = nullptr) {
    // The local stack top is noted before the cells for the copy are made and put back whether or
    // not $cl/4 succeeds, so repeated copies leave the top where it was.
    CELL *saved = P.lstack;
    CELL *h = fresh(), *b = fresh(), *n = fresh();
    int ok = _4_cl(h, b, address_box(c), n);
    P.lstack = saved;
    if (!ok) return "fail";
    // One Shower serves all three terms, so a variable shared by head, body and names shows under
    // the same letter. Letters are given in the order shown: when the head already used _A, an
    // unbound names argument comes out as _B.
    Shower s;
    std::string text = s(h);
    text += " :- " + s(b);
    if (names) *names = s(n);
    return text;
  }
};

// ---- storing ----

TEST_F(ClauseTest, PositionsOfNewClauses) {
  // Positions 0 to 3 count the clauses that stay in front of the new one: 1 gives p(1), p(x),
  // p(2), p(3). A position past the end (99) or a negative one (-7) appends.
  struct Row {
    int position;  // -1 assert/1, -2 asserta/1, else assert/2
    std::vector<std::string> chain;
  } rows[] = {
      {-1, {"p(1)", "p(2)", "p(3)", "p(x)"}},
      {-2, {"p(x)", "p(1)", "p(2)", "p(3)"}},
      {0, {"p(x)", "p(1)", "p(2)", "p(3)"}},
      {1, {"p(1)", "p(x)", "p(2)", "p(3)"}},
      {2, {"p(1)", "p(2)", "p(x)", "p(3)"}},
      {3, {"p(1)", "p(2)", "p(3)", "p(x)"}},
      {99, {"p(1)", "p(2)", "p(3)", "p(x)"}},
      {-7, {"p(1)", "p(2)", "p(3)", "p(x)"}},
  };
  // Each row gets a new engine, as clauses stored for one row would otherwise shift the positions
  // in the next.
  for (const Row &row : rows) {
    start_engine(test_sizes());
    for (const char *c : {"p(1).", "p(2).", "p(3)."}) ASSERT_EQ(assert_text(c, _1assertz), 1);
    CELL *clause = read_clause("p(x).");
    // The codes -1 and -2 are row markers used only here and never reach assert/2. That is why the
    // negative position under test is -7.
    int r = row.position == -1   ? _1assert(clause)
            : row.position == -2 ? _1asserta(clause)
                                 : _2assert(clause, small(row.position));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(heads("p", 1), row.chain) << row.position;
  }
}

// Position 5 in an empty chain simply makes the clause the first one. The atom x as a position
// raises an error, and the chain must still hold q(a) alone.
TEST_F(ClauseTest, PositionOnAnEmptyProcedureAndNonIntegerPosition) {
  EXPECT_EQ(_2assert(read_clause("q(a)."), small(5)), 1);
  EXPECT_EQ(heads("q", 1), std::vector<std::string>{"q(a)"});
  EXPECT_EQ(_2assert(read_clause("q(b)."), atom_cell("x")), 0);
  EXPECT_EQ(raised.cls, 2) << "the position is evaluated as an integer expression";
  EXPECT_EQ(raised.code, 0);
  EXPECT_EQ(heads("q", 1), std::vector<std::string>{"q(a)"});
}

TEST_F(ClauseTest, HeadBodyAndGoalVector) {
  // ops: per goal its operation: R a call record (a plain goal), U =/2, A arithmetic,
  // ! the cut, V a clause variable, F functor/3, G arg/3, T a type test, C any other call.
  struct Row {
    // The expected texts show how variables are numbered: a variable gets the next number when its
    // second occurrence is met, and one that occurs once gets none and shows as _. In p(X, Y) :-
    // q(Y, X), r. the second Y comes before the second X, so Y is $0, X is $1 and the head becomes
    // p($1,$0).
    const char *text;
    int kind;
    const char *head;
    const char *body;  // "" when the clause keeps no body copy
    std::vector<std::string> goals;
    const char *ops;
    // Counts the numbered variables plus the cells the constructs take. The row with operations
    // INO has one variable X, three cells for the if-then-else, two for the negation and three for
    // the disjunction: 1 + 3 + 2 + 3 = 9. In the row with CCI only the last construct takes cells,
    // which gives 1 + 3 = 4.
    int vars;
  } rows[] = {
      {"p.", 1, "p", "", {}, "", 0},
      {"p :- X.", 1, "p", "_", {"_"}, "C", 0},
      {"p :- true.", 1, "p", "true", {"true"}, "C", 0},
      {"p(X) :- q(X), X.", 1, "p($0)", ",(q($0),$0)", {"q($0)", "$0"}, "RV", 1},
      {"p :- a, (b, c), d.", 1, "p", ",(a,,(,(b,c),d))", {"a", "b", "c", "d"}, "CCCC", 0},
      {"p(X, Y, X) :- q(Y, Z, Y), r(Z, _).", 1, "p($0,$1,$0)", ",(q($1,$2,$1),r($2,_))",
       {"q($1,$2,$1)", "r($2,_)"}, "RC", 3},
      {"p(X, Y) :- X = Y, Y < X, q(a, X), r(X, Y, X, Y, X).", 1, "p($0,$1)",
       ",(=($0,$1),,(<($1,$0),,(q(a,$0),r($0,$1,$0,$1,$0))))",
       {"=($0,$1)", "<($1,$0)", "q(a,$0)", "r($0,$1,$0,$1,$0)"}, "UACC", 2},
      {"p(X, Y) :- q(Y, X), r.", 2, "p($1,$0)", "", {"q($0,$1)", "r"}, "RC", 2},
      {"s(X) :- X.", 2, "s($0)", "", {"$0"}, "V", 1},
      {"p(X, Y) :- functor(X, _, N), arg(N, X, Y), var(Y), atom(a), q(X, Y, N).", 1,
       "p($0,$2)", ",(functor($0,_,$1),,(arg($1,$0,$2),,(var($2),,(atom(a),q($0,$2,$1)))))",
       {"functor($0,_,$1)", "arg($1,$0,$2)", "var($2)", "atom(a)", "q($0,$2,$1)"}, "FGTTR", 3},
      {"s :- X.", 2, "s", "", {"_"}, "C", 0},
      {"p(T, L) :- T =.. L, q(L).", 1, "p($0,$1)", ",(=..($0,$1),q($1))", {"=..($0,$1)", "q($1)"},
       "=R", 2},
      // Constructs take clause cells of their own: an if-then-else and a disjunction
      // three (two copies and the mark's local top), a negation two.
      {"p(X) :- ( X > 0 -> q(X) ; r ), \\+ s(X), ( t ; u ).", 1, "p($0)",
       ",(;(->(>($0,0),q($0)),r),,(\\+(s($0)),;(t,u)))",
       {";(->(>($0,0),q($0)),r)", "\\+(s($0))", ";(t,u)"}, "INO", 9},
      {"p(X) :- ( X ; t ), ( a -> b ), ( c -> d ; e ).", 1, "p($0)", ",(;($0,t),,(->(a,b),;(->(c,d),e)))",
       {";($0,t)", "->(a,b)", ";(->(c,d),e)"}, "CCI", 4},
      {"p :- ( a -> b ; c ).", 2, "p", "", {";(->(a,b),c)"}, "C", 0},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    CELL *t = read_clause(row.text);
    // The build routine is called directly rather than through assert, so the row can choose the
    // kind. No name table is given, hence the null names at the end of the loop, and -1 appends
    // the clause.
    proprec *p = _Pbg_build(t, nullptr, row.kind, -1);
    ASSERT_NE(p, nullptr) << row.text;
    EXPECT_EQ(prop_kind(p), unsigned(row.kind));
    horn *h = static_cast<horn *>(p->value);
    EXPECT_EQ(h, last_build_horn);
    EXPECT_EQ(canonical(h->head), row.head) << row.text;
    EXPECT_EQ(h->body ? canonical(h->body) : "", row.body) << row.text;
    std::vector<std::string> goals;
    std::string ops;
    CELL frame[1];
    // The vector ends with a null entry. A fact still has a vector, whose first entry is that
    // null, so the loop body is skipped and goals and ops stay empty.
    for (CELL **g = h->goals; *g; ++g) {
      // The operation lies in the clause's block, after the goal vector, and refers to
      // the goal.
      BodyOp *op = body_op(reinterpret_cast<CELL *>(g));
      EXPECT_EQ(*g, &op->goal_ref) << row.text;
      EXPECT_GT(reinterpret_cast<CELL *>(op), reinterpret_cast<CELL *>(g)) << row.text;
      // Exactly the operation before the null entry carries the last flag, so execution can tell
      // the final goal from the operation alone.
      EXPECT_EQ(op->last != 0, g[1] == nullptr) << row.text;
      CELL *goal = ref_target(op->goal_ref);
      // The operation code is the index into this string, so its letters must stay in the order of
      // the BOP codes: code 0 gives C, code 1 gives R. A new or moved code needs the same change
      // here and in the rows.
      ops += "CRUA!VFGT=ION"[op->code];
      if (op->code == BOP_RECORD) {
        // Its displacements name the cells of the goal's variables.
        GoalRecord *r = reinterpret_cast<GoalRecord *>(op);
        // The second cell of a goal is its arity word and the arguments start at the third, which
        // is why the loop below compares disp[i] with goal[2 + i].
        EXPECT_EQ(r->arity, arity_of_word(goal[1])) << row.text;
        EXPECT_EQ(r->generation, 0u) << row.text;
        for (unsigned i = 0; i < r->arity; ++i)
          EXPECT_EQ(head_var(frame, CELL(intptr_t(r->disp[i]))), framevar_cell(frame, goal[2 + i]))
              << row.text;
      }
      goals.push_back(canonical(goal));
      if (row.kind == 1) {
        // With a body copy the goals are not copied a second time: each must point into the cells
        // of h->body, whose extent _Puevalsize gives. Kind 2 has no body copy, so there is no such
        // range to check.
        EXPECT_TRUE(goal >= h->body && goal < h->body + _Puevalsize(h->body)) << row.text;
      }
    }
    EXPECT_EQ(goals, row.goals) << row.text;
    EXPECT_EQ(ops, row.ops) << row.text;
    EXPECT_EQ(h->vars, row.vars) << row.text;
    EXPECT_EQ(h->names, nullptr);
  }
}

// Building numbers the variables of the caller's own term, so they must be unbound again
// afterwards. This checks it twice: the term shows the same text as before, and the variable cells
// of the name table hold T_VAR.
TEST_F(ClauseTest, VariablesAreGivenBackAfterStoring) {
  CELL *names;
  CELL *t = read_clause("p(X, Y, Z) :- q(Y, X, W, Y).", &names);
  std::string before = canonical(t);
  ASSERT_NE(_Pbg_build(t, names, 1, -1), nullptr);
  EXPECT_EQ(canonical(t), before);
  // After functor and arity word the table holds pairs of variable and name. Steps of two from
  // cell 2 therefore visit the variables and skip the names.
  for (unsigned i = 0; i < arity_of_word(names[1]); i += 2) EXPECT_EQ(names[2 + i], CELL(T_VAR));
}

// Only variables that got a number stay in the table, in the table's order and not by number. For
// p(X, Y, Z) :- q(Y, X, W, Y). X is listed first though it is $1, while Z and W occur once and
// drop out.
TEST_F(ClauseTest, NameTableKeepsTheNumberedVariablesInTableOrder) {
  struct Row {
    const char *text;
    // When false, a null table is passed even though the text has variables. The text p. has none,
    // so passing its names gives the same stored result as passing no table.
    bool with_table;
    // The two empty states differ for a copy: with no table given the Names argument stays
    // unbound, while a table from which nothing was kept gives the atom true.
    const char *stored;  // shown table, "0" none given, "-1" none kept
    const char *names;   // Names of a copy made by $cl/4
  } rows[] = {
      {"p(X, Y, Z) :- q(Y, X, W, Y).", true, "$uv($1,\"X\",$0,\"Y\")", "$uv(_A,\"X\",_B,\"Y\")"},
      {"p(Y, X) :- q(X, Y).", true, "$uv($1,\"Y\",$0,\"X\")", "$uv(_A,\"Y\",_B,\"X\")"},
      {"p(X, Y).", true, "-1", "true"},
      {"p.", true, "0", "_A"},
      {"p(X, X).", false, "0", "_B"},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    CELL *names;
    CELL *t = read_clause(row.text, &names);
    ASSERT_NE(_Pbg_build(t, row.with_table ? names : nullptr, 1, -1), nullptr);
    horn *h = last_build_horn;
    // h->names has three states: null, the mark NAMES_NONE_KEPT, or a real table. The mark must be
    // tested before the pointer is read as a term.
    std::string stored = h->names == nullptr           ? "0"
                         : h->names == NAMES_NONE_KEPT ? "-1"
                                                       : canonical(h->names);
    EXPECT_EQ(stored, row.stored) << row.text;
    if (h->names && h->names != NAMES_NONE_KEPT) {
      // Names are the atoms' own name boxes on the heap.
      EXPECT_EQ(ref_target(h->names[3]), atom_name(_Pmfindas(box_text(ref_target(h->names[3])).c_str())));
    }
    std::string copy_names;
    copied(h, &copy_names);
    EXPECT_EQ(copy_names, row.names) << row.text;
  }
}

// Y and X are shared between head and body of a copy and are the same cells the Names table refers
// to. Z and W occur once each and come out as separate new variables, _C and _D.
TEST_F(ClauseTest, CopiesShareNamedVariablesAndKeepSinglesFresh) {
  CELL *names;
  CELL *t = read_clause("p(X, Y, Z) :- q(Y, X, W, Y).", &names);
  ASSERT_EQ(_3_as(t, names, small(0)), 1);
  horn *h = last_build_horn;
  std::string copy_names;
  EXPECT_EQ(copied(h, &copy_names), "p(_A,_B,_C) :- q(_B,_A,_D,_B)");
  // One Shower for head, body and names: the table's variables are the copy's.
  CELL *saved = P.lstack;
  CELL *hd = fresh(), *b = fresh(), *n = fresh();
  ASSERT_EQ(_4_cl(hd, b, address_box(h), n), 1);
  P.lstack = saved;
  Shower s;
  std::string shown = s(hd);
  shown += " " + s(n);
  EXPECT_EQ(shown, "p(_A,_B,_C) $uv(_A,\"X\",_B,\"Y\")");
  // A second copy is unrelated to the first.
  CELL *hd2 = fresh(), *b2 = fresh();
  // The same Shower goes on to show this copy. It has already given out _A to _C, so the head
  // appearing as p(_D,_E,_F) proves that the two copies have no variable in common.
  ASSERT_EQ(_4_cl(hd2, b2, address_box(h), fresh()), 1);
  P.lstack = saved;
  EXPECT_EQ(s(hd2), "p(_D,_E,_F)");
  // Heads that do not unify make $cl/4 fail.
  EXPECT_EQ(_4_cl(read_clause("p(a, b, c)."), read_clause("q(b, x, w, y)."), address_box(h), fresh()), 0);
  P.lstack = saved;
}

// p(X, X) keeps a name table, so $cl/4 has a table to give back. It must still succeed, and
// without writing to the cell it was handed.
TEST_F(ClauseTest, CopyOfAConstantNamesArgumentIsLeftAlone) {
  CELL *names;
  CELL *t = read_clause("p(X, X).", &names);
  ASSERT_EQ(_3_as(t, names, small(0)), 1);
  CELL outside = T_VAR;  // a cell outside the memory block, as compiled constants are
  CELL *saved = P.lstack;
  EXPECT_EQ(_4_cl(fresh(), fresh(), address_box(last_build_horn), &outside), 1);
  P.lstack = saved;
  EXPECT_EQ(outside, CELL(T_VAR));
}

// Mode 0 keeps names and body, mode 1 keeps the body only, and mode 2 stores a system clause with
// neither. Any other mode is refused with error class 5.
TEST_F(ClauseTest, AsModes) {
  struct Row {
    intptr_t mode;
    int result;
    unsigned kind;
    bool names;
    bool body;
  } rows[] = {
      {0, 1, K_INTERPRETED, true, true},
      {1, 1, K_INTERPRETED, false, true},
      {2, 1, K_SYSTEM, false, false},
      {3, 0, 0, false, false},
      {-1, 0, 0, false, false},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    raised = Raised();
    CELL *names;
    CELL *t = read_clause("r(X) :- s(X, X).", &names);
    EXPECT_EQ(_3_as(t, names, small(row.mode)), row.result) << row.mode;
    proprec *p = proc("r", 1);
    if (!row.result) {
      EXPECT_EQ(raised.cls, 5);
      // A refused call may or may not have defined the procedure, so both are accepted, but it
      // must not have given it a clause.
      EXPECT_TRUE(!p || !p->value);
      continue;
    }
    EXPECT_EQ(prop_kind(p), row.kind);
    horn *h = static_cast<horn *>(p->value);
    EXPECT_EQ(h->names != nullptr, row.names);
    EXPECT_EQ(h->body != nullptr, row.body);
    // The goal vector is there in each of the three modes, including mode 2 where no body is kept.
    // X occurs three times and is $0.
    EXPECT_EQ(canonical(h->goals[0]), "s($0,$0)");
  }
  EXPECT_EQ(_3_as(read_clause("r(a)."), fresh(), atom_cell("x")), 0);
  EXPECT_EQ(raised.cls, 5);
}

// Position 0 puts the new clause in front, so the returned address must equal the head of the
// chain. The two refusals differ in class: a position that does not evaluate gives 2, a clause
// with a number as its goal gives 5.
TEST_F(ClauseTest, RecnGivesTheNewClause) {
  ASSERT_EQ(assert_text("k(1)."), 1);
  CELL *a = fresh();
  ASSERT_EQ(_3_recn(read_clause("k(2)."), small(0), a), 1);
  EXPECT_EQ(address_of(a), first("k", 1));
  EXPECT_EQ(heads("k", 1), (std::vector<std::string>{"k(2)", "k(1)"}));
  EXPECT_EQ(_3_recn(read_clause("k(3)."), atom_cell("z"), fresh()), 0);
  EXPECT_EQ(raised.cls, 2) << "the position is evaluated as an integer expression";
  EXPECT_EQ(_3_recn(read_clause("k :- 1."), small(0), fresh()), 0);
  EXPECT_EQ(raised.cls, 5);
}

// ---- refusals ----

TEST_F(ClauseTest, RefusedClausesLeaveTermAndChainAsTheyWere) {
  struct Row {
    const char *text;
    // The detail names the predicate of the head as name/arity. It stays empty when the head is a
    // number or a variable, since there is no name to report.
    const char *detail;  // "" none
  } rows[] = {
      {"p :- 1.", "p/0"},
      {"p(X, Y) :- q(X), 2.5, r(Y).", "p/2"},
      {"p(X) :- (a, 7), X.", "p/1"},
      {"1.", ""},
      {"(X :- true).", ""},
      {"(3 :- a).", ""},
      {"foo(X) :- true.", "foo/1"},
      {"foo(X).", "foo/1"},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    _Pierrsave_set(nullptr);
    raised = Raised();
    // Rows for foo/1 need a builtin to collide with, and it must be installed anew in each row
    // because the engine has been restarted.
    proprec *b = install_procedure("foo", 1, K_BUILTIN, reinterpret_cast<void *>(fake_builtin));
    CELL *names;
    CELL *t = read_clause(row.text, &names);
    std::string before = canonical(t);
    // Taken after reading, so the comparison below covers the refused assert alone: whatever it
    // allocated before finding the bad goal must have been given back.
    long heap = P.heapcells;
    EXPECT_EQ(_1assert(t), 0) << row.text;
    // One refusal raises one error. A count of 2 would mean that an inner routine and its caller
    // both reported it.
    EXPECT_EQ(raised.calls, 1);
    EXPECT_EQ(raised.cls, 5);
    EXPECT_EQ(raised.code, 0);
    EXPECT_EQ(std::string(_Pierrsave ? _Pierrsave : ""), row.detail) << row.text;
    EXPECT_EQ(canonical(t), before);
    // A text without variables, such as p :- 1., yields no table structure, so its names cell must
    // not be read as one.
    if (is_functor(*names)) {
      for (unsigned i = 0; i < arity_of_word(names[1]); i += 2) EXPECT_EQ(names[2 + i], CELL(T_VAR));
    }
    EXPECT_EQ(P.heapcells, heap) << row.text;
    EXPECT_EQ(first("p", 0), nullptr);
    EXPECT_EQ(b->value, reinterpret_cast<void *>(fake_builtin));
  }
}

// The clause is read with the atom x as body, then the second argument of :- (cell 3, after
// functor, arity word and head) is replaced by a reference to a string box.
TEST_F(ClauseTest, StringGoalIsRefused) {
  CELL *t = read_clause("p :- x.");
  static const uint16_t codes[] = {'a', 'b'};
  CELL *box = _Pustrof(codes, 2, _Pmgfalloc);
  deref(t)[3] = ref_to(box);
  EXPECT_EQ(_1assert(t), 0);
  EXPECT_EQ(raised.cls, 5);
  EXPECT_EQ(first("p", 0), nullptr);
}

// The refusals here depend on the kind the procedure already has, not on the clause, which is well
// formed in each case.
TEST_F(ClauseTest, KindRules) {
  // A system clause makes an interpreted procedure a system one; an interpreted clause
  // for a system procedure is refused.
  ASSERT_EQ(assert_text("s(1)."), 1);
  // The change of kind keeps the clauses already stored: s(1) stays in front and s(2) is appended.
  ASSERT_NE(_Pbg_build(read_clause("s(2)."), nullptr, 2, -1), nullptr);
  EXPECT_EQ(prop_kind(proc("s", 1)), unsigned(K_SYSTEM));
  EXPECT_EQ(heads("s", 1), (std::vector<std::string>{"s(1)", "s(2)"}));
  EXPECT_EQ(assert_text("s(3)."), 0);
  EXPECT_EQ(std::string(_Pierrsave), "s/1");
  proprec *c = _Pmprocdef(_Pmfindas("c"), 0);
  // The kind alone decides: this procedure has no code attached, yet even a system clause is
  // turned away.
  set_prop_kind(c, K_COMPILED);
  EXPECT_EQ(_Pbg_build(read_clause("c."), nullptr, 2, -1), nullptr);
}

// Clauses for these four predicates are accepted in public. In module m an ordinary clause is
// accepted only in the row where the MEM_DOLLAR cell holds the integer 36, while a kind 2 clause
// is accepted with the cell at 0.
TEST_F(ClauseTest, ControlConstructsInANamedModule) {
  struct Row {
    const char *module;
    CELL cell17;
    int kind;
    bool stored;
  } rows[] = {
      {"public", 0, 1, true},
      {"m", 0, 1, false},
      {"m", make_int(0), 1, false},
      {"m", make_int(36), 1, true},
      {"m", 0, 2, true},
  };
  for (const char *text : {"','(a, b) :- c.", "';'(a, b) :- c.", "'!'(a, b).", "'='(X, X)."}) {
    for (const Row &row : rows) {
      start_engine(test_sizes());
      // The module must be current before the build, as the clause goes to the procedure of the
      // current module. The restart at the top of the loop keeps the module and cell of one row
      // from reaching the next.
      _Pbmsetmod(_Pmfindas(row.module));
      _Pmem[MEM_DOLLAR] = row.cell17;
      bool stored = _Pbg_build(read_clause(text), nullptr, row.kind, -1) != nullptr;
      EXPECT_EQ(stored, row.stored) << text << " in " << row.module;
    }
  }
}

// Tests both sides of the limit: MAX_CLAUSE_VARS variables are stored, one more is refused. The
// term is built by hand in cells rather than read from text.
TEST_F(ClauseTest, TooManyVariablesAreRefusedNotAliased) {
  for (long n : {long(MAX_CLAUSE_VARS), long(MAX_CLAUSE_VARS) + 1}) {
    start_engine(test_sizes());
    raised = Raised();
    // v(X1, ..., Xn, X1, ..., Xn): every variable occurs twice.
    CELL *t = _Pmgfalloc(2 + 2 * n);
    t[0] = make_functor(_Pmfindas("v"));
    t[1] = make_arity_word(unsigned(2 * n), 0);
    for (long i = 0; i < n; ++i) {
      t[2 + i] = T_VAR;
      // The second occurrence is what makes a variable count, since single ones get no number and
      // would not use up the limit.
      t[2 + n + i] = ref_to(t + 2 + i);
    }
    CELL *clause = cell_of(ref_to(t));
    proprec *p = _Pbg_build(clause, nullptr, 1, -1);
    // Checked before the two cases part, because the variables must be unbound again after a
    // refusal as well as after a success.
    for (long i = 0; i < n; ++i) ASSERT_EQ(t[2 + i], CELL(T_VAR));
    if (n > long(MAX_CLAUSE_VARS)) {
      EXPECT_EQ(p, nullptr);
      // The build routine reports the refusal by returning null. The assert on top of it turns
      // that into a failure with error class 5.
      EXPECT_EQ(_1assert(clause), 0);
      EXPECT_EQ(raised.cls, 5);
      continue;
    }
    ASSERT_NE(p, nullptr);
    horn *h = last_build_horn;
    EXPECT_EQ(h->vars, n);
    // The frame offset grows by 8 for each variable, so the last of n has 8 * (n - 1); for n = 3
    // that is 16. Its second occurrence must carry the same offset, otherwise two variables would
    // share a cell or one would be split.
    EXPECT_EQ(h->head[2 + n - 1], make_framevar(unsigned(8 * (n - 1))));
    EXPECT_EQ(h->head[2 + 2 * n - 1], h->head[2 + n - 1]);
  }
}

// ---- first-argument hash ----

TEST_F(ClauseTest, HashAtStoreMatchesHashAtCall) {
  const uint32_t hash = MODE_HASH, out = MODE_OUT;
  // The modes of the inner arguments are packed into one value: the first is added as it is, the
  // second multiplied by 4. Only the first argument of f counts for the hash, so f(a, Z) is hashed
  // despite its variable.
  const uint32_t f_hash_out = MODE_STRUCTURED + MODE_HASH + 4 * MODE_OUT;  // f(#, -)
  struct Row {
    std::vector<uint32_t> modes;
    const char *clause;
    const char *call;  // a goal whose hash must equal the clause's
    bool hashed;       // the clause's hash is not 0
  } rows[] = {
      {{hash, out}, "p(X, Y).", "p(a, b).", false},
      {{hash, out}, "p(f(a), b).", "p(f(a), Z).", true},
      {{hash, out}, "p(a, X).", "p(a, q).", true},
      {{hash, out}, "p(f(X, X), b).", "p(f(Z, Z), b).", false},
      {{hash}, "p(f(g(1), [a, b])).", "p(f(g(1), [a, b])).", true},
      {{hash}, "p(-5).", "p(-5).", true},
      {{hash}, "p(1152921504606859321).", "p(1152921504606859321).", true},
      {{hash}, "p(1180591620717411303424).", "p(1180591620717411303424).", true},
      {{hash}, "p(1.5).", "p(2.5).", false},
      {{out, hash}, "p(X, k).", "p(Y, k).", true},
      {{f_hash_out}, "p(f(a, Z)).", "p(f(a, W)).", true},
      {{f_hash_out}, "p(g).", "p(g).", true},
      {{f_hash_out}, "p(X).", "p(Y).", false},
      {{}, "p(a).", "p(a).", false},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    CELL *t = read_clause(row.clause);
    unsigned arity = arity_of_word(deref(t)[1]);
    proprec *p = _Pmprocdef(_Pmfindas("p"), arity);
    // The modes must be set before the clause is built, because the hash is computed then and kept
    // in the clause.
    for (size_t i = 0; i < row.modes.size(); ++i) _Pcmoddef(p, int(i), int(row.modes[i]));
    ASSERT_NE(_Pbg_build(t, nullptr, 1, -1), nullptr);
    intptr_t stored = last_build_horn->hash;
    EXPECT_EQ(stored != 0, row.hashed) << row.clause;
    EXPECT_GE(stored, 0);
    EXPECT_LE(stored, intptr_t(1) << 31);
    CELL *goal = deref(read_clause(row.call));
    if (row.hashed) {
      // The arguments begin two cells into the goal, after functor and arity word. Rows with hash
      // 0 are not compared, since such a clause is a candidate for each call.
      EXPECT_EQ(_Pbgmhash(p->flags, arity, goal + 2), stored) << row.clause;
    }
  }
}

// With a single hashed argument that is an atom nothing is mixed in: the hash is the atom's cell
// taken as a number.
TEST_F(ClauseTest, HashOfOneAtomIsItsCell) {
  proprec *p = _Pmprocdef(_Pmfindas("p"), 1);
  _Pcmoddef(p, 0, MODE_HASH);
  ASSERT_EQ(assert_text("p(abc)."), 1);
  EXPECT_EQ(last_build_horn->hash, intptr_t(make_atom(_Pmfindas("abc"))));
  // An unbound call argument gives 0: every clause is a candidate.
  CELL *goal = deref(read_clause("p(X)."));
  EXPECT_EQ(_Pbgmhash(p->flags, 1, goal + 2), 0);
}

// Changing modes does not touch clauses already stored, so _Pbgmall has to be run after _Pcmoddef.
// Its result is 0 when a rule's head cannot be hashed, yet the other clauses still get their new
// hashes.
TEST_F(ClauseTest, NewModesRehashEveryClause) {
  for (const char *c : {"p(a).", "p(X) :- q(X).", "p(b)."}) ASSERT_EQ(assert_text(c), 1);
  proprec *p = proc("p", 1);
  for (horn *h = first("p", 1); h; h = h->next) EXPECT_EQ(h->hash, 0);
  _Pcmoddef(p, 0, MODE_HASH);
  EXPECT_EQ(_Pbgmall(p), 0);  // the head p(X) of a rule using X cannot be hashed
  std::vector<intptr_t> hashes;
  for (horn *h = first("p", 1); h; h = h->next) hashes.push_back(h->hash);
  EXPECT_EQ(hashes, (std::vector<intptr_t>{intptr_t(make_atom(_Pmfindas("a"))), 0,
                                           intptr_t(make_atom(_Pmfindas("b")))}));
  // Going back to no modes must clear the old hashes too, as values left from the earlier modes
  // would no longer match a call.
  _Pcmoddef(p, 0, MODE_NONE);
  EXPECT_EQ(_Pbgmall(p), 1);
  for (horn *h = first("p", 1); h; h = h->next) EXPECT_EQ(h->hash, 0);
}

// ---- chain builtins ----

class ChainTest : public ClauseTest {
 protected:
  void SetUp() override {
    ClauseTest::SetUp();
    for (const char *c : {"p(1).", "p(2).", "p(3)."}) ASSERT_EQ(assert_text(c), 1);
    // The anchor is the address of the procedure's value field. It acts as the link before the
    // first clause, just as a clause acts as the link to the one after it.
    anchor_ = &proc("p", 1)->value;
    c1_ = first("p", 1);
    c2_ = c1_->next;
    c3_ = c2_->next;
  }
  // $hn/2 from a link; 0 when it fails.
  static void *hn(const void *link) {
    CELL *next = fresh();
    return _2_hn(address_box(link), next) ? address_of(next) : nullptr;
  }
  // The link is the predecessor of the clause to retract, not the clause itself: rt("p(X).", c1_)
  // takes out c2_. The body pattern true fits here since the clauses are facts.
  static int rt(const char *head, const void *link) {
    CELL *saved = P.lstack;
    int r = _3_rt(read_clause(head), atom_cell("true"), address_box(link));
    P.lstack = saved;
    return r;
  }
  void *anchor_;
  horn *c1_, *c2_, *c3_;
};

// Walks the chain by links alone: $h0 gives the anchor, each $hn one clause further, and the step
// after the last clause fails. p/0, which has no procedure, and the integer 3 as a goal fail as
// well.
TEST_F(ChainTest, LinksFromTheAnchorToTheEnd) {
  CELL *l = fresh();
  ASSERT_EQ(_2_h0(read_clause("p(_)."), l), 1);
  EXPECT_EQ(address_of(l), anchor_);
  EXPECT_EQ(hn(anchor_), c1_);
  EXPECT_EQ(hn(c1_), c2_);
  EXPECT_EQ(hn(c2_), c3_);
  EXPECT_EQ(hn(c3_), nullptr);
  EXPECT_EQ(_2_h0(read_clause("p."), fresh()), 0);
  EXPECT_EQ(_2_h0(small(3), fresh()), 0);
  EXPECT_EQ(_2_hn(small(3), fresh()), 0);
  EXPECT_EQ(copied(static_cast<horn *>(hn(anchor_))), "p(1) :- true");
}

TEST_F(ChainTest, NthClauseLink) {
  struct Row {
    CELL n;
    // The link found for clause n is the one before it: the anchor for 1, c1_ for 2, c2_ for 3.
    // With three clauses, 4 and 99 fail without an error, while 0, -3 and an atom raise one.
    const void *link;  // 0 when $hi/4 fails
    long cls, code;    // the error, -1 none
  } rows[] = {
      {make_int(1), anchor_, -1, -1},      {make_int(2), c1_, -1, -1},
      {make_int(3), c2_, -1, -1},          {make_int(4), nullptr, -1, -1},
      {make_int(99), nullptr, -1, -1},     {make_int(0), nullptr, 6, 1},
      {make_int(-3), nullptr, 6, 1},       {make_atom(_Pmfindas("a")), nullptr, 2, 0},
  };
  for (const Row &row : rows) {
    // Reset for each row so that an error from the row before cannot pass for this one; -1 then
    // means that nothing was raised.
    raised = Raised();
    CELL *l = fresh();
    int r = _4_hi(atom_cell("p"), small(1), cell_of(row.n), l);
    EXPECT_EQ(r, row.link ? 1 : 0);
    if (row.link) {
      EXPECT_EQ(address_of(l), row.link);
    }
    EXPECT_EQ(raised.cls, row.cls);
    EXPECT_EQ(raised.code, row.code);
  }
  EXPECT_EQ(_4_hi(atom_cell("p"), small(2), small(1), fresh()), 0);
  EXPECT_EQ(_4_hi(atom_cell("zz"), small(0), small(1), fresh()), 0);
}

TEST_F(ChainTest, RetractTheSecondOfThree) {
  EXPECT_EQ(rt("p(9).", c1_), 0);  // does not unify: stays
  EXPECT_EQ(heads("p", 1), (std::vector<std::string>{"p(1)", "p(2)", "p(3)"}));
  EXPECT_EQ(rt("p(X).", c1_), 1);
  EXPECT_EQ(heads("p", 1), (std::vector<std::string>{"p(1)", "p(3)"}));
  EXPECT_TRUE(is_retracted(c2_));
  // The retracted clause moves to the list at P.rtlist but keeps its next pointer. A scan that
  // stands on it can therefore still go on to c3_.
  EXPECT_EQ(P.rtlist, c2_);
  EXPECT_EQ(c2_->next, c3_);
  // The link to the first clause and the retracted clause both lead to the third.
  EXPECT_EQ(hn(c1_), c3_);
  EXPECT_EQ(hn(c2_), c3_);
  EXPECT_EQ(copied(c2_), "fail");
  CELL *l = fresh();
  // A retracted clause has no link any more, so $php fails for it. For c3_ it gives the new
  // predecessor, c1_, because c2_ has left the chain.
  EXPECT_EQ(_2_php(address_box(c2_), l), 0);
  EXPECT_EQ(_2_php(address_box(c3_), l), 1);
  EXPECT_EQ(address_of(l), c1_);
  // $hi/4 counts live clauses only.
  CELL *l2 = fresh();
  ASSERT_EQ(_4_hi(atom_cell("p"), small(1), small(2), l2), 1);
  EXPECT_EQ(address_of(l2), c1_);
}

TEST_F(ChainTest, RetractBindsTheCallersTerms) {
  CELL *saved = P.lstack;
  CELL *h = read_clause("p(X).");
  CELL *b = fresh();
  // Starting from the anchor, the first clause p(1) is the one that unifies. The caller's X and
  // body variable keep their bindings after the call, and the chain now begins at c2_.
  ASSERT_EQ(_3_rt(h, b, address_box(anchor_)), 1);
  P.lstack = saved;
  EXPECT_EQ(canonical(h), "p(1)");
  EXPECT_EQ(canonical(b), "true");
  EXPECT_EQ(first("p", 1), c2_);
}

TEST_F(ChainTest, RetractThroughTheLinkOfARetractedClause) {
  // A scan stands at c1's link; c1 itself goes, then the scan retracts what follows.
  ASSERT_EQ(rt("p(1).", anchor_), 1);
  // c1_ is already off the chain but its next pointer still leads to c2_. That clause is
  // retracted, and the anchor must then point to c3_.
  ASSERT_EQ(rt("p(_).", c1_), 1);
  EXPECT_EQ(heads("p", 1), std::vector<std::string>{"p(3)"});
  EXPECT_EQ(first("p", 1), c3_);
  EXPECT_EQ(hn(anchor_), c3_);
  // Skipping retracted clauses from a stale link reaches the live one, which leaves the
  // chain through its real predecessor.
  ASSERT_EQ(rt("p(_).", c1_), 1);
  EXPECT_EQ(first("p", 1), nullptr);
  // The chain is empty now. From the same old link there is nothing but retracted clauses to pass,
  // so the call fails.
  EXPECT_EQ(rt("p(_).", c1_), 0);
}

TEST_F(ChainTest, ProcedureOfAClause) {
  CELL *l = fresh();
  ASSERT_EQ(_2_php(address_box(c1_), l), 1);
  EXPECT_EQ(address_of(l), anchor_);
  // Another module sees no p/1 of its own.
  _Pbmsetmod(_Pmfindas("m"));
  // $php and $h0 look only in the current module, m, and fail there. $hx follows the way a call
  // takes and so finds the procedure in public.
  EXPECT_EQ(_2_php(address_box(c1_), fresh()), 0);
  EXPECT_EQ(_2_h0(read_clause("p(_)."), fresh()), 0);
  // The procedure a call would reach is the public one.
  CELL *x = fresh();
  ASSERT_EQ(_2_hx(read_clause("p(_)."), x), 1);
  EXPECT_EQ(address_of(x), anchor_);
  EXPECT_EQ(_2_php(small(1), fresh()), 0);
}

// ---- abolish ----

int abolish_text(const char *name, unsigned arity) {
  return _2abolish(atom_cell(name), small(arity));
}

// Interpreted and compiled procedures are emptied and end up interpreted, and an undefined one
// stays as it is. The other kinds are refused with error class 5 and must keep both kind and
// value.
TEST_F(ClauseTest, AbolishByKind) {
  struct Row {
    unsigned kind;
    int result;
    unsigned kind_after;
  } rows[] = {
      {K_INTERPRETED, 1, K_INTERPRETED}, {K_COMPILED, 1, K_INTERPRETED},
      {K_UNDEFINED, 1, K_UNDEFINED},     {K_BUILTIN, 0, K_BUILTIN},
      {K_SYSTEM, 0, K_SYSTEM},           {K_PUBLIC_COMPILED5, 0, K_PUBLIC_COMPILED5},
      {K_EXTERN, 0, K_EXTERN},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    raised = Raised();
    _Pbmsetmod(_Pmfindas("m"));
    proprec *p = _Pmprocdef(_Pmfindas("a"), 1);
    void *value = reinterpret_cast<void *>(fake_builtin);
    // For these two kinds the value is a clause chain, so a real clause is stored. The remaining
    // kinds can hold the address of fake_builtin, which is only compared.
    if (row.kind == K_INTERPRETED || row.kind == K_SYSTEM) {
      ASSERT_NE(_Pbg_build(read_clause("a(1) :- b."), nullptr, int(row.kind), -1), nullptr);
      value = p->value;
    } else {
      set_prop_kind(p, row.kind);
      if (row.kind != K_UNDEFINED) p->value = value;
      else value = nullptr;
    }
    EXPECT_EQ(abolish_text("a", 1), row.result) << row.kind;
    EXPECT_EQ(prop_kind(p), row.kind_after) << row.kind;
    if (row.result) {
      EXPECT_EQ(p->value, nullptr);
      EXPECT_EQ(raised.calls, 0);
    } else {
      EXPECT_EQ(p->value, value);
      EXPECT_EQ(raised.cls, 5);
      EXPECT_EQ(raised.code, 0);
    }
  }
}

// A procedure that does not exist counts as already abolished and gives success without a
// definition. A number in place of the name raises class 6 instead.
TEST_F(ClauseTest, AbolishOfNothingSucceeds) {
  EXPECT_EQ(abolish_text("nothing", 3), 1);
  EXPECT_EQ(_2abolish(small(1), small(1)), 0);
  EXPECT_EQ(raised.cls, 6);
}

TEST_F(ClauseTest, AbolishModule) {
  ASSERT_EQ(assert_text("p(9)."), 1);  // public p/1 stays
  _Pbmsetmod(_Pmfindas("m"));
  ASSERT_EQ(assert_text("p(1)."), 1);
  // Looked up while m is current, so this is m's own p/1 and not the public one that holds p(9).
  // The pointer is used again after $am has run.
  proprec *pm = proc("p", 1);
  // The public flag and the hash mode are set so that the test can see both cleared along with the
  // clauses.
  pm->flags |= PF_PUBLIC;
  _Pcmoddef(pm, 0, MODE_HASH);
  proprec *q = install_procedure("q", 0, K_COMPILED, reinterpret_cast<void *>(fake_builtin));
  proprec *b = install_procedure("b", 0, K_BUILTIN, reinterpret_cast<void *>(fake_builtin));
  // Public is made current again before the call, so that finding m current afterwards shows that
  // $am/1 itself switched to it.
  _Pbmsetmod(_P_public);

  ASSERT_EQ(_1_am(atom_cell("m")), 1);
  EXPECT_EQ(module_name(P.curmod), _Pmfindas("m"));
  EXPECT_EQ(prop_kind(pm), unsigned(K_INTERPRETED));
  EXPECT_EQ(pm->value, nullptr);
  EXPECT_EQ(pm->flags & (PF_PUBLIC | MODE_BITS), 0u);
  EXPECT_EQ(prop_kind(q), unsigned(K_INTERPRETED));
  EXPECT_EQ(q->value, nullptr);
  EXPECT_EQ(prop_kind(b), unsigned(K_BUILTIN));  // refused, ignored
  // $am/1 left m current, and heads() looks in the current module. Without this switch it would
  // see the emptied p/1 of m.
  _Pbmsetmod(_P_public);
  EXPECT_EQ(heads("p", 1), std::vector<std::string>{"p(9)"});
  EXPECT_EQ(_1_am(small(1)), 0);
  // A new module name is added and made current.
  ASSERT_EQ(_1_am(atom_cell("fresh_module")), 1);
  EXPECT_EQ(module_name(P.curmod), _Pmfindas("fresh_module"));
}

}  // namespace
