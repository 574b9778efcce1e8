// operators_test.cpp: operator definitions (_Posetop, op/3), the predefined table and the
// writer's bracket classes (_Poptyp).
#include <initializer_list>

#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "op.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

// Defines operators through op/3 and checks two results: the fields kept in the atom's record, and
// the bracket class _Poptyp derives from them for a term. One priority is shared by all the forms
// of an atom, while infix, prefix and postfix types are held separately. The helpers build cells
// and pass their addresses, as the engine functions expect. Errors are recorded in `raised`, which
// has to be reset between refused calls, and definitions made in a test affect the classes
// computed after them.
class OperatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
  }
  void TearDown() override { _Pbureseterr(); }

  static CELL atom(const char *name) { return _Pmfindas(name); }
  static const atomrec *rec(const char *name) { return atom_record(atom(name)); }
  // An atom without a record counts as priority 0, the same as one that is no operator.
  static unsigned priority(const char *name) { return rec(name) ? rec(name)->oppri : 0; }

  // op(Priority, Type, Name) on cells; returns op/3's result.
  static int op(CELL priority, CELL type, CELL name) { return _3op(&priority, &type, &name); }
  // The outcome is op/3's own result, so callers that expect a refusal look at `raised` as well.
  static int op(long priority, const char *type, const char *name) {
    return op(make_int(priority), make_atom(atom(type)), make_atom(atom(name)));
  }

  static CELL compound(const char *name, std::initializer_list<CELL> args) {
    // The global function must be named with ::, since this member hides it. The result is a
    // reference cell, which can be nested as an argument.
    return ref_to(::compound(name, args));
  }
  static int class_of(CELL term) { return _Poptyp(&term); }
};

// ---- the predefined operators ----

TEST_F(OperatorTest, PredefinedTableInstallsPrioritiesAndTypes) {
  struct Case {
    const char *name;
    unsigned priority, infix, prefix, postfix;
  };
  // Infix types are 1 for xfx, 2 for yfx and 3 for xfy; prefix types are 1 for fx and 2 for fy.
  // Zero means the atom lacks that form, so "-" with 500, 2, 1, 0 is both yfx and fx at 500.
  const Case cases[] = {
      {":-", 1200, 1, 1, 0}, {"?-", 1200, 0, 1, 0}, {";", 1100, 3, 2, 0},
      {"->", 1050, 3, 0, 0}, {"|", 1010, 1, 0, 0},  {",", 1000, 3, 0, 0},
      {"\\+", 900, 0, 2, 0}, {"=", 700, 1, 0, 0},   {"=..", 700, 1, 0, 0},
      {"-", 500, 2, 1, 0},   {"+", 500, 2, 1, 0},   {"../", 500, 0, 2, 0},
      {"*", 400, 2, 1, 0},   {"/", 400, 2, 2, 0},   {"mod", 300, 1, 0, 0},
      {"**", 250, 3, 0, 0},  {"^", 200, 3, 0, 0},   {".", 200, 3, 0, 0},
      {"more", 500, 0, 1, 0},
  };
  for (const Case &c : cases) {
    const atomrec *r = rec(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->oppri, c.priority) << c.name;
    EXPECT_EQ(r->opinfix, c.infix) << c.name;
    // One byte holds both types: prefix in the low four bits, postfix in the high four.
    EXPECT_EQ(r->opprepost & 0x0F, c.prefix) << c.name;
    EXPECT_EQ(r->opprepost >> 4, c.postfix) << c.name;
  }
  EXPECT_EQ(priority("foo"), 0u);
}

// ---- definitions ----

TEST_F(OperatorTest, PriorityZeroRemovesEveryType) {
  // The type given is not the one "+" has, which is yfx, yet its infix and prefix forms both go.
  EXPECT_EQ(op(0, "xfx", "+"), 1);
  const atomrec *r = rec("+");
  EXPECT_EQ(r->oppri, 0);
  EXPECT_EQ(r->opinfix, 0);
  EXPECT_EQ(r->opprepost, 0);
}

TEST_F(OperatorTest, OnePriorityForAllTypesOfAnAtom) {
  EXPECT_EQ(op(700, "xfx", "foo"), 1);
  EXPECT_EQ(op(200, "fy", "foo"), 1);
  const atomrec *r = rec("foo");
  // The later definition also moves the infix form from 700 to 200, but leaves its type alone.
  EXPECT_EQ(r->oppri, 200);
  EXPECT_EQ(r->opinfix, 1);
  EXPECT_EQ(r->opprepost, 2);
  EXPECT_EQ(op(300, "yf", "foo"), 1);
  // 0x22 is yf (2) in the high half beside the earlier fy (2) in the low half. Reading through the
  // same pointer works because the record is updated in place.
  EXPECT_EQ(r->opprepost, 0x22);
  EXPECT_EQ(r->opinfix, 1);
}

TEST_F(OperatorTest, AnAtomHasOneInfixType) {
  EXPECT_EQ(op(700, "xfy", "="), 1);
  EXPECT_EQ(rec("=")->opinfix, 3);
  EXPECT_EQ(op(700, "yfx", "="), 1);
  EXPECT_EQ(rec("=")->opinfix, 2);
}

TEST_F(OperatorTest, RefusalsChangeNothing) {
  struct Case {
    long priority;
    const char *type;
  };
  // Two priorities just outside 0 to 2000, then two names that are not operator types. "=" must
  // keep its predefined 700 and xfx each time.
  const Case cases[] = {{2001, "xfx"}, {-1, "xfx"}, {700, "yfy"}, {700, "foo"}};
  for (const Case &c : cases) {
    raised = none;
    op(c.priority, c.type, "=");
    EXPECT_EQ(raised.cls, 6) << c.priority << c.type;
    EXPECT_EQ(raised.code, 2) << c.priority << c.type;
    EXPECT_EQ(rec("=")->oppri, 700);
    EXPECT_EQ(rec("=")->opinfix, 1);
  }
  // 2000 itself is still accepted.
  EXPECT_EQ(op(2000, "xfx", "bar"), 1);
  EXPECT_EQ(priority("bar"), 2000u);
}

TEST_F(OperatorTest, ArgumentsOfTheWrongTypeAreInvalid) {
  CELL var = T_VAR;
  // Each row has one argument of the wrong kind. 2^60 is an integer but too large for a small one,
  // so it is refused here with code 0 and not as out of range with code 2.
  const CELL bad[][3] = {
      {make_atom(atom("a")), make_atom(_P_xfx), make_atom(atom("foo"))},
      {ref_to(Pvl_fromint(int64_t(1) << 60)), make_atom(_P_xfx), make_atom(atom("foo"))},
      {make_int(700), make_int(1), make_atom(atom("foo"))},
      {make_int(700), make_atom(_P_xfx), make_int(3)},
      {make_int(700), make_atom(_P_xfx), ref_to(&var)},
  };
  for (const auto &args : bad) {
    raised = none;
    op(args[0], args[1], args[2]);
    EXPECT_EQ(raised.cls, 6);
    EXPECT_EQ(raised.code, 0);
  }
  EXPECT_EQ(priority("foo"), 0u);
  // Arguments are dereferenced.
  CELL bound = make_int(650);
  EXPECT_EQ(op(ref_to(&bound), make_atom(_P_xfx), make_atom(atom("foo"))), 1);
  EXPECT_EQ(priority("foo"), 650u);
}

// ---- bracket classes ----

TEST_F(OperatorTest, InfixClassesFollowTheArgumentPriorities) {
  CELL one = make_int(1), two = make_int(2), three = make_int(3);
  struct Case {
    CELL term;
    int want;
  };
  // Class 1 needs no brackets, 2 brackets the left argument, 3 the right and 40 both. In 1-(2-3)
  // the yfx operator allows 500 on its left but only less on its right, so the inner 500 gives 3.
  // A negative number on the right is bracketed too, whatever its form. A bare operator atom
  // counts with its priority: = at 700 exceeds the 500 of +.
  const Case cases[] = {
      {compound("-", {one, compound("-", {two, three})}), 3},   // 1-(2-3)
      {compound("-", {compound("-", {one, two}), three}), 1},   // (1-2)-3
      {compound("-", {one, make_int(-1)}), 3},                   // 1-(-1)
      {compound("-", {make_int(-1), one}), 1},                   // -1-1
      {compound("-", {one, ref_to(Pvl_fromint(-(int64_t(1) << 60)))}), 3},
      {compound("-", {one, ref_to(Pvl_fromint(int64_t(1) << 60))}), 1},
      {compound("-", {one, ref_to(make_real(-0.5))}), 3},
      {compound("^", {one, compound("^", {two, three})}), 1},   // xfy
      {compound("^", {compound("^", {one, two}), three}), 2},
      {compound("=", {compound("=", {one, two}), compound("=", {one, two})}), 40},
      {compound("*", {compound("+", {one, two}), three}), 2},
      {compound("+", {make_atom(atom("*")), make_atom(atom("foo"))}), 1},
      {compound("+", {make_atom(atom("=")), make_atom(atom("foo"))}), 2},
      {compound("foo", {one, two}), -1},
      {compound("-", {one, two, three}), -1},
      {compound("\\+", {one, two}), -1},  // prefix only
  };
  for (const Case &c : cases) EXPECT_EQ(class_of(c.term), c.want);
}

TEST_F(OperatorTest, PrefixAndPostfixClasses) {
  CELL a = make_atom(atom("a"));
  // The postfix rows need an operator of each type, alike in priority, so that only x against y
  // separates 22 from 21 when they are nested.
  op(200, "xf", "xfo");
  op(200, "yf", "yfo");
  struct Case {
    CELL term;
    int want;
  };
  // 11 and 12 are prefix without and with brackets, 21 and 22 the same for postfix. \+ is fy at
  // 900, so it takes an argument of 900 or of 700 bare, while - at 500 must bracket the 700 of =.
  // An operator used in a form it lacks gives -1, as do an atom and a number.
  const Case cases[] = {
      {compound("-", {a}), 11},
      {compound("-", {compound("-", {a})}), 12},   // fx: 500 is not below 500
      {compound("\\+", {compound("\\+", {a})}), 11},   // fy
      {compound("\\+", {compound("=", {a, a})}), 11},
      {compound("-", {compound("=", {a, a})}), 12},
      {compound("xfo", {a}), 21},
      {compound("xfo", {compound("xfo", {a})}), 22},
      {compound("yfo", {compound("yfo", {a})}), 21},
      {compound("yfo", {compound("-", {a, a})}), 22},
      {compound("=", {a}), -1},  // infix only
      {make_atom(atom("-")), -1},
      {make_int(5), -1},
  };
  for (const Case &c : cases) EXPECT_EQ(class_of(c.term), c.want);
}

TEST_F(OperatorTest, RemovedOperatorIsWrittenCanonically) {
  CELL one = make_int(1);
  CELL t = compound("-", {one, one});
  EXPECT_EQ(class_of(t), 1);
  // The term is built before the operator is removed. Its class still changes from 1 to -1,
  // because it is worked out from the atom's current definition on each call.
  op(0, "yfx", "-");
  EXPECT_EQ(class_of(t), -1);
}

}  // namespace
