// compiled_runtime_test.cpp: registration of compiled modules and the runtime routines
// that their steps call: constants, unification, construction, counters, switches, fact
// tables and the tests of generated heads, at the edges of the 56-bit immediate and the
// 64-bit box.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bm.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"
#include "u.h"

namespace {

// Range of integers that a cell holds directly. The tests step one past each end, for instance to
// SMALL_MAX + 1 = 2^55, to force the boxed form.
constexpr int64_t SMALL_MAX = ORV_SMALL_MAX, SMALL_MIN = ORV_SMALL_MIN;

// The steps do nothing. The tests use only their addresses, to see which step a procedure record
// or a runtime routine hands back.
PFV step_one(Q *, CELL *) { return nullptr; }
PFV step_two(Q *, CELL *) { return nullptr; }
// SetUp stores step_cont and step_cutfail in P.cont and P.cutfail, so the value returned by a fact
// table lookup tells a match from a failure.
PFV step_cont(Q *, CELL *) { return nullptr; }
PFV step_cutfail(Q *, CELL *) { return nullptr; }


// n unbound cells on the local stack, lowest first.
CELL *local_cells(long n) {
  // The local stack grows downward, so the pointer is lowered first and the n cells from it upward
  // are the new ones. With n = 2, index 1 is the higher address, which matters where two variables
  // are bound to each other.
  P.lstack -= n;
  for (long i = 0; i < n; ++i) P.lstack[i] = T_VAR;
  return P.lstack;
}

CELL *one_word_box(int64_t v) {
  // A box of two cells: a header made with 0, then the raw 64-bit value. It does not check the
  // range, so a caller that wants a canonical integer passes a value outside SMALL_MIN..SMALL_MAX.
  CELL *b = _Pmgfalloc(2);
  b[0] = make_long_header(0);
  b[1] = CELL(v);
  return b;
}

ATOMS row(uint8_t kind, uint8_t flag, uint16_t count, const char *name, intptr_t index) {
  // The record has a single pointer field for both uses: a step function for a predicate, or here
  // a cell index into K cast to the pointer type.
  return ATOMS{kind, flag, count, name, reinterpret_cast<PF>(index)};
}
ATOMS predicate(uint8_t flag, uint16_t arity, const char *name, PFV (*step)(Q *, CELL *)) {
  return ATOMS{1, flag, arity, name, step};
}

// A small module: constants with provisional atom numbers and a switch table of four
// entries {key, index} at K + 6.
struct TestModule {
  // Six single cells and four pairs, 6 + 4 * 2 = 14. The numbers from 1001 up are placeholders
  // that registration replaces with the atoms named in A, so a TestModule that has been registered
  // no longer shows the unpatched state.
  CELL K[14];
  std::vector<ATOMS> A;
  TestModule() {
    K[0] = make_atom(1001);
    K[1] = make_functor(1002);
    K[2] = make_arity_word(2, 0);
    K[3] = ref_to(K + 0);
    K[4] = make_int(7);
    K[5] = make_atom(1003);
    // The rows for cells 6, 8, 10 and 12 turn these keys into f, a, b and a, which gives f to 5, a
    // to 2, b to 1 and a to 3. The repeated a tests how equal keys are ordered and found.
    const CELL keys[4] = {make_atom(1004), make_atom(1005), make_atom(1006), make_atom(1007)};
    const int index[4] = {5, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
      K[6 + 2 * i] = keys[i];
      K[7 + 2 * i] = make_int(index[i]);
    }
    // The kind 3 row covers four entries from cell 6 and stands after the kind 5 rows that name
    // their keys, because the sort order depends on the final atoms and not on the placeholders.
    // The kind 0 row ends the list.
    A = {predicate(1, 2, "pone", step_one),
         predicate(0, 1, "ptwo", step_two),
         row(2, 0, 0, "apple", 0),
         row(2, 0, 2, "pair", 1),
         row(4, 0, 0, nullptr, 5),
         row(5, 0, 0, "f", 6),
         row(5, 0, 0, "a", 8),
         row(5, 0, 0, "b", 10),
         row(5, 0, 0, "a", 12),
         row(3, 0, 4, nullptr, 6),
         ATOMS{0, 0, 0, nullptr, nullptr}};
  }
};

class CompiledRuntimeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _Pbminit();
    P.cont = as_step(step_cont);
    P.cutfail = as_step(step_cutfail);
  }
};

// ---- registration ----

TEST_F(CompiledRuntimeTest, RegistrationUnderPublicGivesKindsFiveAndSix) {
  TestModule t;
  // The result is the module number: 0 for public, a higher one for a named module, and -1 when
  // the module cannot be entered.
  EXPECT_EQ(_cUmodule(t.K, t.A.data(), "public"), 0);
  EXPECT_EQ(P.curmod, 0);
  // The two predicates differ in their flag, 1 for pone and 0 for ptwo, and under public that
  // alone selects between the two kinds.
  struct {
    const char *name;
    unsigned arity, kind;
    PFV (*step)(Q *, CELL *);
  } cases[] = {{"pone", 2, K_PUBLIC_COMPILED5, step_one}, {"ptwo", 1, K_PUBLIC_COMPILED6, step_two}};
  for (auto &c : cases) {
    proprec *r = _Pmprocref(_Pmfindas(c.name), c.arity);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(prop_kind(r), c.kind) << c.name;
    EXPECT_EQ(prop_module(r), 0u) << c.name;
    EXPECT_TRUE(r->flags & PF_PUBLIC) << c.name;
    EXPECT_EQ(r->value, reinterpret_cast<void *>(c.step)) << c.name;
  }
}

TEST_F(CompiledRuntimeTest, RegistrationPatchesAtomsAndCopies) {
  TestModule t;
  _cUmodule(t.K, t.A.data(), "public");
  EXPECT_EQ(t.K[0], atom("apple"));
  EXPECT_EQ(t.K[1], make_functor(_Pmfindas("pair")));
  EXPECT_EQ(t.K[2], make_arity_word(2, 0));
  EXPECT_EQ(t.K[3], ref_to(t.K + 0));
  EXPECT_EQ(t.K[4], make_int(7));
  EXPECT_EQ(t.K[5], t.K[0]);  // copied payload, own tag
  // The switch table is sorted by key, equal keys by their index cell.
  for (int i = 0; i + 1 < 4; ++i) EXPECT_LT(index_comp(t.K + 6 + 2 * i, t.K + 8 + 2 * i), 0);
  // Where a stands relative to b and f depends on the atoms' cells, so only the two entries for a
  // are picked out. Their order is fixed by the index cell: 2 before 3.
  std::vector<std::pair<CELL, CELL>> a_entries;
  for (int i = 0; i < 4; ++i)
    if (t.K[6 + 2 * i] == atom("a")) a_entries.push_back({t.K[6 + 2 * i], t.K[7 + 2 * i]});
  ASSERT_EQ(a_entries.size(), 2u);
  EXPECT_EQ(a_entries[0].second, make_int(2));
  EXPECT_EQ(a_entries[1].second, make_int(3));
}

TEST_F(CompiledRuntimeTest, RegistrationUnderANamedModuleGivesKindFour) {
  // Defines pone/2 in lib before the module is loaded, then returns to public. The procedure
  // starts as interpreted and not public, so the later checks show that registration changed both.
  _Pbmsetmod(_Pmfindas("lib"));
  proprec *old = _Pmprocdef(_Pmfindas("pone"), 2);
  set_prop_kind(old, K_INTERPRETED);
  EXPECT_FALSE(old->flags & PF_PUBLIC);
  _Pbmsetmod(_P_public);

  TestModule t;
  EXPECT_EQ(_cUmodule(t.K, t.A.data(), "lib"), 1);
  EXPECT_EQ(P.curmod, 0);
  // _Pmprocref finds nothing while public is current, yet _Pmprocof asked from module 0 reaches
  // the record that belongs to module 1.
  EXPECT_EQ(_Pmprocref(_Pmfindas("pone"), 2), nullptr);  // nothing in module public
  proprec *r = _Pmprocof(_Pmfindas("pone"), 2, 0);
  EXPECT_EQ(r, old);  // a reloaded module replaces its procedure
  EXPECT_EQ(prop_kind(r), unsigned(K_COMPILED));
  EXPECT_EQ(prop_module(r), 1u);
  EXPECT_TRUE(r->flags & PF_PUBLIC);
  EXPECT_EQ(r->value, reinterpret_cast<void *>(step_one));
  proprec *two = _Pmprocof(_Pmfindas("ptwo"), 1, 1);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(prop_kind(two), unsigned(K_COMPILED));

  // A second load needs a new TestModule, since the first one's cells are already patched. It must
  // yield the same module number and reuse the same record, so pointers to the procedure stay
  // valid.
  TestModule again;
  EXPECT_EQ(_cUmodule(again.K, again.A.data(), "lib"), 1);
  EXPECT_EQ(_Pmprocof(_Pmfindas("pone"), 2, 1), old);
}

TEST_F(CompiledRuntimeTest, FullModuleTableRefusesRegistration) {
  char name[16];
  // Starts at 1 because public holds entry 0. Each new name takes the next number, so the loop
  // leaves the table full and the last module current.
  for (int i = 1; i < MODTBL_SIZE; ++i) {
    snprintf(name, sizeof name, "mod%d", i);
    ASSERT_EQ(_Pbmsetmod(_Pmfindas(name)), i);
  }
  TestModule t;
  // A refusal must come before any change: the current module stays, pone gets no procedure record
  // and the cells keep their placeholders. That is what lets the same t be registered under mod9
  // below.
  EXPECT_EQ(_cUmodule(t.K, t.A.data(), "late"), -1);
  EXPECT_EQ(P.curmod, MODTBL_SIZE - 1);
  EXPECT_EQ(atom_record(_Pmfindas("pone")), nullptr);
  EXPECT_EQ(t.K[0], make_atom(1001));
  EXPECT_EQ(t.K[6], make_atom(1004));
  // A module already in the table still registers.
  EXPECT_EQ(_cUmodule(t.K, t.A.data(), "mod9"), 9);
  EXPECT_EQ(prop_kind(_Pmprocof(_Pmfindas("pone"), 2, 9)), unsigned(K_COMPILED));
}

TEST_F(CompiledRuntimeTest, SwitchEntriesCompareAsSigned64BitKeys) {
  struct {
    CELL a[2], b[2];
    int expected;
  } cases[] = {
      {{make_atom(1), make_int(0)}, {make_atom(1 + (CELL(1) << 32)), make_int(0)}, -1},
      {{make_atom(CELL(1) << 40), make_int(0)}, {make_atom(3), make_int(0)}, 1},
      {{make_int(-1), make_int(0)}, {make_int(1), make_int(0)}, -1},
      {{make_int(SMALL_MIN), make_int(0)}, {make_int(SMALL_MAX), make_int(0)}, -1},
      {{make_atom(5), make_int(1)}, {make_atom(5), make_int(2)}, -1},
      {{make_atom(5), make_int(2)}, {make_atom(5), make_int(-2)}, 1},
      {{make_atom(5), make_int(2)}, {make_atom(5), make_int(2)}, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(index_comp(c.a, c.b), c.expected);
    // Swapping the arguments must flip the sign, or qsort could leave the table in an inconsistent
    // order.
    EXPECT_EQ(index_comp(c.b, c.a), -c.expected);
  }
}

// ---- switches ----

TEST_F(CompiledRuntimeTest, SwitchFindsTheFirstEntryOfAKey) {
  TestModule t;
  _cUmodule(t.K, t.A.data(), "public");
  const CELL *table = t.K + 6;
  CELL *fa = compound("f", {atom("a")});
  // With k = 0 the key comes from the term itself, a compound counting by its name; with k = 1 it
  // comes from the first argument. An unbound key gives 0, as does an argument that does not
  // exist. A bound key without an entry gives the entry count, here 4.
  struct {
    CELL *term;
    int k;
    CELL expected;
  } cases[] = {
      {fa, 0, make_int(5)},
      {cell_of(ref_to(fa)), 0, make_int(5)},
      {cell_of(atom("f")), 0, make_int(5)},
      {cell_of(atom("a")), 0, make_int(2)},
      {cell_of(atom("b")), 0, make_int(1)},
      {fresh(), 0, make_int(0)},
      {cell_of(atom("z")), 0, make_int(4)},
      {cell_of(make_int(7)), 0, make_int(4)},
      {make_real(1.5), 0, make_int(4)},
      {compound("g", {atom("b")}), 1, make_int(1)},
      {compound("g", {T_VAR}), 1, make_int(0)},
      {compound("g", {atom("b")}), 2, make_int(0)},
      {cell_of(atom("b")), 1, make_int(0)},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(_cUXswitch(cases[i].term, cases[i].k, table, 4), cases[i].expected) << "case " << i;
  // With no entries the miss value equals the count, so it is 0 too.
  EXPECT_EQ(_cUXswitch(cell_of(atom("a")), 0, table, 0), make_int(0));
}

TEST_F(CompiledRuntimeTest, SwitchSearchesSignedKeysBeyond32Bits) {
  // The key 2^40 occurs twice, with 4 and 5, and is placed out of order on purpose. Sorting with
  // index_comp brings the entry with 4 to the front of the pair, and the lookup must return that
  // one.
  CELL table[] = {
      make_atom(CELL(1) << 40), make_int(4), make_int(3),           make_int(2),
      make_int(-5),             make_int(1), make_int(SMALL_MIN),  make_int(0),
      make_atom(7),             make_int(3), make_atom(CELL(1) << 40), make_int(5),
  };
  // The lookup relies on the order that index_comp defines. Registration sorts its tables itself;
  // a table built by hand has to be sorted here.
  qsort(table, 6, 2 * sizeof(CELL), index_comp);
  struct {
    CELL key;
    CELL expected;
  } cases[] = {
      {make_atom(CELL(1) << 40), make_int(4)},
      {make_int(3), make_int(2)},
      {make_int(-5), make_int(1)},
      {make_int(SMALL_MIN), make_int(0)},
      {make_atom(7), make_int(3)},
      {make_atom(8), make_int(6)},
      {make_atom((CELL(1) << 40) + 7), make_int(6)},  // same low 32 bits as make_atom(7)
  };
  for (auto &c : cases) EXPECT_EQ(_cUXswitch(cell_of(c.key), 0, table, 6), c.expected);
}

// ---- fact tables ----

struct FactTable {
  // Cells 0 and 1 refer to the rows, cell 2 is the zero that ends the list, and each row is a
  // compound of four cells, so row 1 starts at K + 7 and the total is 3 + 2 * 4 = 11.
  CELL K[11];
  FactTable() {  // t(a, 1), t(b, 2)
    K[0] = ref_to(K + 3);
    K[1] = ref_to(K + 7);
    K[2] = 0;
    for (int r = 0; r < 2; ++r) {
      CELL *f = K + 3 + 4 * r;
      f[0] = make_functor(_Pmfindas("t"));
      f[1] = make_arity_word(2, 0);
      f[2] = atom(r == 0 ? "a" : "b");
      f[3] = make_int(r + 1);
    }
  }
};

TEST_F(CompiledRuntimeTest, FactTableMatchesARowAndKeepsItsBindings) {
  FactTable t;
  CELL *args = local_cells(2);
  args[0] = atom("b");
  // An unbound row cell means a first call, so the search starts at row 0. That row fails on a
  // against b, row 1 matches, its 2 is bound to the second argument, and the row cell is left at
  // 1.
  CELL row = T_VAR;
  EXPECT_EQ(_cUXtabindex(t.K, &row, 2, args), step_value(P.cont));
  EXPECT_EQ(*deref(args + 1), make_int(2));
  EXPECT_EQ(row, make_int(1));
}

TEST_F(CompiledRuntimeTest, FactTableWithoutMatchCutsAndFails) {
  FactTable t;
  CELL *args = local_cells(2);
  args[0] = atom("c");
  CELL row = T_VAR;
  // Saved to show that a failed search leaves nothing behind: no trail entries, no global cells
  // and no bound argument.
  CELL *trail = P.trail, *gstack = P.gstack;
  EXPECT_EQ(_cUXtabindex(t.K, &row, 2, args), step_value(P.cutfail));
  EXPECT_EQ(args[1], T_VAR);
  EXPECT_EQ(P.trail, trail);
  EXPECT_EQ(P.gstack, gstack);
}

TEST_F(CompiledRuntimeTest, FactTableUndoesAFailedRowAndResumesFromTheRowCell) {
  FactTable t;
  CELL *args = local_cells(2);
  // Only the second argument is given, so row 0 first binds the open one to a and then fails on 1
  // against 2. That binding must be undone before row 1 is tried, otherwise b could not match.
  args[1] = make_int(2);
  CELL *trail = P.trail;
  CELL row = make_int(0);
  EXPECT_EQ(_cUXtabindex(t.K, &row, 2, args), step_value(P.cont));
  EXPECT_EQ(*deref(args), atom("b"));  // bound to a by row 0 first, then undone
  EXPECT_EQ(row, make_int(1));
  // A single entry remains, for the binding to b; the one made by row 0 has been removed.
  EXPECT_EQ(P.trail, trail + 1);

  // Undoing the trail frees the first argument. The second was set directly and has no trail
  // entry, so it is reset by hand.
  untrail_to(trail);
  args[1] = T_VAR;
  row = make_int(1);  // the retry counted past row 0
  EXPECT_EQ(_cUXtabindex(t.K, &row, 2, args), step_value(P.cont));
  EXPECT_EQ(*deref(args), atom("b"));
  // Row 2 is the zero cell at the end of the list, so nothing is left to try and the cut-and-fail
  // step comes back.
  row = make_int(2);
  EXPECT_EQ(_cUXtabindex(t.K, &row, 2, args), step_value(P.cutfail));
}

// ---- integers and floats ----

TEST_F(CompiledRuntimeTest, IntegerConstantsAtTheImmediateAndBoxEdges) {
  struct {
    int64_t n;
    bool boxed;
  } cases[] = {
      {0, false},         {SMALL_MAX, false}, {SMALL_MIN, false},
      {SMALL_MAX + 1, true}, {SMALL_MIN - 1, true}, {INT64_MAX, true}, {INT64_MIN, true},
  };
  for (auto &c : cases) {
    // Each case takes a new unbound cell, because the first call binds it. The calls that follow
    // then compare against the bound value instead of building one.
    CELL *v = local_cells(1);
    ASSERT_EQ(_cUXl(v, c.n), 1) << c.n;
    CELL *t = deref(v);
    if (c.boxed) {
      ASSERT_TRUE(is_ref(*v)) << c.n;
      EXPECT_EQ(t[0], make_long_header(0)) << c.n;
      EXPECT_EQ(int64_t(t[1]), c.n) << c.n;
    } else {
      EXPECT_EQ(*v, make_int(c.n)) << c.n;
    }
    EXPECT_EQ(_cUXl(v, c.n), 1) << c.n;
    // A neighbouring value must be refused. For INT64_MAX the neighbour is taken below, as adding
    // 1 would overflow a signed integer.
    EXPECT_EQ(_cUXl(v, c.n == INT64_MAX ? c.n - 1 : c.n + 1), 0) << c.n;
  }
  // A box holding 2^55 answers n = 2^55 only; -2^55 is an immediate whose wrapped
  // shift would look like it.
  EXPECT_EQ(_cUXl(cell_of(ref_to(one_word_box(SMALL_MAX + 1))), SMALL_MAX + 1), 1);
  EXPECT_EQ(_cUXl(cell_of(make_int(SMALL_MIN)), SMALL_MAX + 1), 0);
  EXPECT_EQ(_cUXl(cell_of(atom("a")), 0), 0);
  EXPECT_EQ(_cUXl(make_real(1.0), 1), 0);
}

TEST_F(CompiledRuntimeTest, AddAndSubtractOneGiveCanonicalIntegers) {
  // Limbs have 32 bits, lowest first, and the header counts only them, not the sign word. Limbs 0
  // and 0x80000000 give 0x80000000 * 2^32 = 2^63; with a low limb of 1 and sign -1 the value is
  // -(2^63 + 1). Both lie outside a one-word box.
  CELL *limbs2_63 = _Pmgfalloc(4);  // 2^63: two limbs and the sign word
  limbs2_63[0] = make_long_header(2);
  limbs2_63[1] = 0;
  limbs2_63[2] = 0x80000000u;
  limbs2_63[3] = 1;
  CELL *limbs_min = _Pmgfalloc(4);  // -(2^63 + 1)
  limbs_min[0] = make_long_header(2);
  limbs_min[1] = 1;
  limbs_min[2] = 0x80000000u;
  limbs_min[3] = CELL(intptr_t(-1));
  struct {
    int (*op)(CELL *, CELL *);
    CELL value;
    CELL expected;  // an immediate, or a reference to the expected box
  } cases[] = {
      {_cUXadd1, make_int(5), make_int(6)},
      {_cUXsub1, make_int(0), make_int(-1)},
      {_cUXadd1, make_int(SMALL_MAX), ref_to(one_word_box(SMALL_MAX + 1))},
      {_cUXsub1, make_int(SMALL_MIN), ref_to(one_word_box(SMALL_MIN - 1))},
      {_cUXsub1, ref_to(one_word_box(SMALL_MAX + 1)), make_int(SMALL_MAX)},
      {_cUXadd1, ref_to(one_word_box(SMALL_MIN - 1)), make_int(SMALL_MIN)},
      {_cUXadd1, ref_to(one_word_box(INT64_MAX)), ref_to(limbs2_63)},
      {_cUXsub1, ref_to(limbs2_63), ref_to(one_word_box(INT64_MAX))},
      {_cUXsub1, ref_to(one_word_box(INT64_MIN)), ref_to(limbs_min)},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    auto &c = cases[i];
    CELL *cell = local_cells(1);
    ASSERT_EQ(c.op(cell, cell_of(c.value)), 1) << "case " << i;
    if (is_int(c.expected)) {
      EXPECT_EQ(*cell, c.expected) << "case " << i;
    } else {
      ASSERT_TRUE(is_ref(*cell)) << "case " << i;
      CELL *box = deref(cell), *want = ref_target(c.expected);
      // The header fixes the form of the box and _cUXeq the value. Checking the value alone would
      // not show directly that the form is the canonical one.
      EXPECT_EQ(box[0], want[0]) << "case " << i;
      EXPECT_EQ(_cUXeq(cell, want), 1) << "case " << i;
    }
    // Bound: the same result unifies, another one does not.
    EXPECT_EQ(c.op(cell, cell_of(c.value)), 1) << "case " << i;
  }
  // The first cell is already 7 and 5 + 1 is 6, so unification fails. The next calls show that an
  // atom, an unbound cell or a float as operand also just fails.
  EXPECT_EQ(_cUXadd1(cell_of(make_int(7)), cell_of(make_int(5))), 0);
  EXPECT_EQ(_cUXadd1(local_cells(1), cell_of(atom("a"))), 0);
  EXPECT_EQ(_cUXsub1(local_cells(1), fresh()), 0);
  EXPECT_EQ(_cUXadd1(local_cells(1), make_real(1.0)), 0);
}

TEST_F(CompiledRuntimeTest, FloatConstants) {
  CELL *v = local_cells(1);
  CELL *top = P.gstack;
  EXPECT_EQ(_cUXf(v, 2.5), 1);
  // The global stack grows downward, so a new box lowers its top. Later calls find v bound and
  // compare the doubles, and an integer 2 does not match 2.0.
  EXPECT_EQ(P.gstack, top - 2);  // header and one cell for the double
  EXPECT_EQ(*deref(v), real_header);
  EXPECT_EQ(_cUXf(v, 2.5), 1);
  EXPECT_EQ(_cUXf(v, 2.25), 0);
  EXPECT_EQ(_cUXf(cell_of(make_int(2)), 2.0), 0);
}

TEST_F(CompiledRuntimeTest, BoxesCheckTheGlobalStackFirst) {
  for (int which = 0; which < 2; ++which) {
    // Every pass starts a new engine, because the pass before squeezed the free space and left the
    // routine by a jump.
    start_engine();
    _Pbminit();
    CELL *v = local_cells(1);
    // The trail grows up towards the global stack, so the gap between them is the free room. A box
    // takes two cells, and even so two free cells must count as too few.
    P.gstack = P.trail + 2;  // exactly two free cells: not enough room
    volatile bool aborted = false;
    _Pguarded = 1;
    // setjmp returns 0 at first and a nonzero value when the runtime jumps back on overflow.
    // _Pguarded is on only while abortjb holds a live target.
    if (setjmp(P.abortjb) == 0) {
      if (which == 0) _cUXl(v, SMALL_MAX + 1);
      else _cUXf(v, 1.0);
    } else {
      aborted = true;
    }
    _Pguarded = 0;
    EXPECT_TRUE(aborted) << which;
    // The cell must still be unbound, which shows that the room is checked before anything is
    // bound.
    EXPECT_EQ(*v, T_VAR) << which;
  }
}

TEST_F(CompiledRuntimeTest, LoopCounterStopsAtItsLimit) {
  CELL c = T_VAR;
  CELL *trail = P.trail;
  // An unbound counter starts at the lower limit. The calls give 3, 4 and 5, and the fourth fails
  // and leaves 5 in place. The counter is overwritten rather than bound, so the trail does not
  // move.
  EXPECT_EQ(_cUXfor(&c, 3, 5), 1);
  EXPECT_EQ(c, make_int(3));
  EXPECT_EQ(_cUXfor(&c, 3, 5), 1);
  EXPECT_EQ(_cUXfor(&c, 3, 5), 1);
  EXPECT_EQ(c, make_int(5));
  EXPECT_EQ(_cUXfor(&c, 3, 5), 0);
  EXPECT_EQ(c, make_int(5));
  EXPECT_EQ(P.trail, trail);
  // The upper limit is not reached here, but the next value would not fit in an immediate. The
  // loop must fail instead of wrapping to a negative number.
  c = make_int(SMALL_MAX);
  EXPECT_EQ(_cUXfor(&c, 0, INTPTR_MAX), 0);
  EXPECT_EQ(c, make_int(SMALL_MAX));
}

// ---- constants and dereference ----

TEST_F(CompiledRuntimeTest, AtomAndConstantCells) {
  CELL *v = local_cells(1);
  CELL *trail = P.trail;
  EXPECT_EQ(_cUXa(v, atom("a")), 1);
  EXPECT_EQ(P.trail, trail + 1);
  EXPECT_EQ(_cUXa(v, atom("a")), 1);
  EXPECT_EQ(_cUXa(v, atom("b")), 0);
  CELL constant = make_int(9);
  // The unbound cell sits behind a reference, so the binding has to land at the end of the chain
  // and not in w itself.
  CELL *w = cell_of(ref_to(fresh()));
  EXPECT_EQ(_cUXpx(w, &constant), 1);
  EXPECT_EQ(*deref(w), make_int(9));
  EXPECT_EQ(_cUXpx(compound("f", {atom("a")}), &constant), 0);
}

TEST_F(CompiledRuntimeTest, DereferenceGivesValueOrAddressAndTag) {
  CELL *var = fresh();
  CELL *f = compound("f", {atom("a")});
  // Atoms and integers come back as their own cell. An unbound variable or a compound comes back
  // as a reference to its address, since the cell's content would not say which one it is.
  struct {
    CELL *cell;
    CELL value, tag;
  } cases[] = {
      {cell_of(ref_to(cell_of(atom("a")))), atom("a"), T_ATOM},
      {cell_of(make_int(-3)), make_int(-3), T_INT},
      {cell_of(ref_to(var)), ref_to(var), T_VAR},
      {cell_of(ref_to(f)), ref_to(f), T_FUNCTOR},
  };
  for (auto &c : cases) {
    DEREF d = _cUXderef(c.cell);
    EXPECT_EQ(d.value, c.value);
    EXPECT_EQ(d.tag, c.tag);
  }
}

// ---- slots ----

TEST_F(CompiledRuntimeTest, AssignFillsASlot) {
  CELL *cells = local_cells(2);
  // The order of the two addresses decides the outcome when both are unbound, as the last part of
  // the test shows.
  CELL *below = cells, *slot = cells + 1;
  CELL *above = fresh();
  CELL *f = compound("f", {atom("a")});
  CELL *trail = P.trail;

  EXPECT_EQ(_cUXassign(make_int(4), slot), slot);
  EXPECT_EQ(*slot, make_int(4));
  _cUXassign(ref_to(cell_of(atom("a"))), slot);
  EXPECT_EQ(*slot, atom("a"));
  _cUXassign(ref_to(f), slot);
  EXPECT_EQ(*slot, ref_to(f));
  _cUXassign(ref_to(above), slot);
  EXPECT_EQ(*slot, ref_to(above));
  // The slot was overwritten several times without a trail entry, so its earlier contents cannot
  // be restored by backtracking.
  EXPECT_EQ(P.trail, trail);
  // A reference to the slot itself must become an unbound cell; stored as it is, it would make
  // dereferencing run in a circle.
  _cUXassign(ref_to(slot), slot);
  EXPECT_EQ(*slot, T_VAR);
  _cUXassign(T_VAR, slot);
  EXPECT_EQ(*slot, T_VAR);

  // The target lies below the slot, so the link is reversed: the slot stays unbound and the lower
  // cell refers up to it. This binds an existing variable and therefore needs a trail entry.
  _cUXassign(ref_to(below), slot);
  EXPECT_EQ(*slot, T_VAR);
  EXPECT_EQ(*below, ref_to(slot));
  EXPECT_EQ(P.trail, trail + 1);
}

TEST_F(CompiledRuntimeTest, GlobalizeMovesLocalCellsToTheGlobalStack) {
  CELL *local = local_cells(2);
  CELL *outer = P.bf;
  // The choice point makes the local cells older than the latest point of return, which is why
  // binding one of them must be trailed. P.bf is restored below so that the rest runs without it.
  CELL *b = _cPXenter(&P, 0, P.fail);  // a choice point younger than the local cells
  CELL *trail = P.trail, *top = P.gstack;
  CELL *g = _cUXglobalize(local);
  EXPECT_EQ(g, top - 1);
  EXPECT_EQ(*g, T_VAR);
  EXPECT_EQ(*local, ref_to(g));
  EXPECT_EQ(P.trail, trail + 1);  // backtracking to b must unbind the cell
  // The cell already leads to the global stack, so a second call returns the same address and
  // makes no new variable.
  EXPECT_EQ(_cUXglobalize(local), g);
  untrail_to(choice_trail(b));
  EXPECT_EQ(*local, T_VAR);
  P.bf = outer;

  // A local cell with a constant is handled by putting the value in a new global cell, one below
  // g.
  local[1] = make_int(3);
  CELL *h = _cUXglobalize(local + 1);
  EXPECT_EQ(h, top - 2);
  EXPECT_EQ(*h, make_int(3));

  CELL *on_global = fresh();
  CELL *f = compound("f", {atom("a")});
  top = P.gstack;
  EXPECT_EQ(_cUXglobalize(on_global), on_global);
  EXPECT_EQ(_cUXglobalize(cell_of(ref_to(f))), f);
  CELL constant = atom("k");  // a module constant outside the memory block
  EXPECT_EQ(_cUXglobalize(&constant), &constant);
  EXPECT_EQ(P.gstack, top - 1);
}

// ---- unification and equality ----

TEST_F(CompiledRuntimeTest, GeneralUnification) {
  // The arguments of a compound start two cells in, after functor and arity, so b + 3 is its
  // second argument. Each side holds a variable that the other side fills, so bindings must go
  // both ways.
  CELL *x = fresh();
  CELL *a = compound("f", {ref_to(x), atom("b"), make_int(3)});
  CELL *b = compound("f", {atom("a"), T_VAR, make_int(3)});
  EXPECT_EQ(_cUXpp(a, b), 1);
  EXPECT_EQ(*deref(x), atom("a"));
  EXPECT_EQ(*deref(b + 3), atom("b"));

  struct {
    CELL *a, *b;
    int expected;
  } cases[] = {
      {compound("f", {atom("a")}), compound("f", {atom("b")}), 0},
      {compound("f", {atom("a")}), compound("g", {atom("a")}), 0},
      {compound("f", {atom("a")}), compound("f", {atom("a"), atom("a")}), 0},
      {cell_of(make_int(1)), make_real(1.0), 0},
      {make_real(0.5), make_real(0.5), 1},
      {one_word_box(INT64_MAX), one_word_box(INT64_MAX), 1},
      {one_word_box(INT64_MAX), one_word_box(INT64_MIN), 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(_cUXpp(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;

  // Two unbound variables: the lower (local) one is bound to the higher (global) one.
  CELL *local = local_cells(1), *global = fresh();
  EXPECT_EQ(_cUXpp(global, local), 1);
  EXPECT_EQ(*local, ref_to(global));
  EXPECT_EQ(*global, T_VAR);
}

TEST_F(CompiledRuntimeTest, UnificationRefersToModuleConstants) {
  CELL K[4] = {make_functor(_Pmfindas("g")), make_arity_word(1, 0), ref_to(K + 3), atom("z")};
  CELL *v = local_cells(1);
  EXPECT_EQ(_cUXpp(v, K), 1);
  // The variable refers to the module's own cells, with no copy, so K has to outlive every term
  // that uses it.
  EXPECT_EQ(*v, ref_to(K));
  EXPECT_EQ(_cUXpp(compound("g", {T_VAR}), K), 1);
}

TEST_F(CompiledRuntimeTest, StructuralEquality) {
  CELL *x = fresh(), *y = fresh();
  auto string_box = [](const char *s) {
    CELL n = CELL(strlen(s));
    CELL *b = _Pmgfalloc(long(string_cells(n)));
    // Clears the whole box, so that unused codes in the last cell do not differ between equal
    // strings. The header is written afterwards because the loop clears its cell too.
    for (CELL i = 0; i < string_cells(n); ++i) b[i] = 0;
    b[0] = make_string_header(n);
    for (CELL i = 0; i < n; ++i) set_string_code(b, i, static_cast<unsigned char>(s[i]));
    return b;
  };
  CELL *addr1 = _Pmgfalloc(2), *addr2 = _Pmgfalloc(2);
  addr1[0] = addr2[0] = addr_header;
  addr1[1] = addr2[1] = 0x1234;
  // Two different unbound variables are not equal, though they could be unified. Zero and minus
  // zero are, so doubles are compared by value and not by bits, while boxes with the same content
  // are equal at different addresses.
  struct {
    CELL *a, *b;
    int expected;
  } cases[] = {
      {x, x, 1},
      {x, y, 0},
      {cell_of(ref_to(x)), x, 1},
      {compound("f", {ref_to(x)}), compound("f", {ref_to(x)}), 1},
      {compound("f", {ref_to(x)}), compound("f", {ref_to(y)}), 0},
      {compound("f", {atom("a"), make_int(2)}), compound("f", {atom("a"), make_int(2)}), 1},
      {make_real(0.0), make_real(-0.0), 1},
      {make_real(1.0), make_real(2.0), 0},
      {one_word_box(INT64_MIN), one_word_box(INT64_MIN), 1},
      {string_box("abcde"), string_box("abcde"), 1},
      {string_box("abcde"), string_box("abcdf"), 0},
      {string_box("abcd"), string_box("abcde"), 0},
      {addr1, addr2, 1},
      {cell_of(make_int(1)), make_real(1.0), 0},
  };
  // Equality must not bind anything, so the trail and x have to be unchanged after all the cases.
  CELL *trail = P.trail;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(_cUXeq(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
  EXPECT_EQ(P.trail, trail);
  EXPECT_EQ(*x, T_VAR);
}

// ---- construction ----

TEST_F(CompiledRuntimeTest, ListCellBuildsOrMatches) {
  CELL *cells = local_cells(3);
  CELL *cell = cells, *head = cells + 1, *tail = cells + 2;
  *tail = atom("[]");
  // The cell is unbound, so a list is built: functor, arity, head and tail. The atom in the tail
  // is copied in, while the unbound local head gets its variable inside the list.
  CELL *l = _cUXlist(cell, head, tail);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(*cell, ref_to(l));
  EXPECT_EQ(l[0], make_functor(_P_dot));
  EXPECT_EQ(l[1], make_arity_word(2, 0));
  EXPECT_EQ(l[2], T_VAR);
  EXPECT_EQ(*head, ref_to(l + 2));  // the local head now lives in the list
  EXPECT_EQ(l[3], atom("[]"));

  CELL *h = fresh(), *t = fresh();
  // The cell now holds the list, so the same call matches: it returns the existing list and
  // unifies h and t with its parts. A term that is no list, or a head that differs, gives a null
  // pointer.
  EXPECT_EQ(_cUXlist(cell, h, t), l);
  EXPECT_EQ(*deref(t), atom("[]"));
  EXPECT_EQ(_cUXlist(cell_of(atom("a")), h, t), nullptr);
  EXPECT_EQ(_cUXlist(compound(".", {atom("a"), atom("b")}), cell_of(atom("x")), t),
            nullptr);
}

TEST_F(CompiledRuntimeTest, StructureBuildsOrMatchesWithoutACopy) {
  CELL name = atom("g");
  CELL *cells = local_cells(3);
  CELL *cell = cells, *a1 = cells + 1, *a2 = cells + 2;
  *a2 = atom("b");
  CELL *top = P.gstack;
  // A null argument stands for an anonymous variable. Building takes functor, arity and three
  // arguments, 5 cells in all.
  ASSERT_TRUE(_cUXstruct(cell, &name, 3, a1, a2, nullptr));
  CELL *f = deref(cell);
  EXPECT_EQ(f, top - 5);
  EXPECT_EQ(f[0], make_functor(_Pmfindas("g")));
  EXPECT_EQ(f[1], make_arity_word(3, 0));
  EXPECT_EQ(*a1, ref_to(f + 2));  // the local first argument now lives in the structure
  EXPECT_EQ(f[3], atom("b"));
  EXPECT_EQ(f[4], T_VAR);  // anonymous

  CELL *x = fresh(), *y = fresh(), *c = atom_cell("c");
  // The top is read again after the helper terms are made, so the check below covers the matching
  // call alone.
  top = P.gstack;
  ASSERT_TRUE(_cUXstruct(cell, &name, 3, x, y, c));
  EXPECT_EQ(P.gstack, top);  // no copy of the structure
  EXPECT_EQ(*deref(y), atom("b"));
  EXPECT_EQ(*deref(f + 4), atom("c"));

  CELL *t = compound("g", {atom("a"), atom("b"), atom("c")});
  // One mismatch at a time: the arity, the second argument, an atom in place of a compound, and
  // the name.
  EXPECT_FALSE(_cUXstruct(t, &name, 2, nullptr, nullptr, nullptr));
  EXPECT_FALSE(_cUXstruct(t, &name, 3, nullptr, cell_of(atom("x")), nullptr));
  EXPECT_FALSE(_cUXstruct(cell_of(atom("g")), &name, 1, nullptr, nullptr, nullptr));
  CELL other = atom("h");
  EXPECT_FALSE(_cUXstruct(t, &other, 3, nullptr, nullptr, nullptr));
}

TEST_F(CompiledRuntimeTest, CompoundsShareOneCellForARepeatedLocalVariable) {
  CELL header = make_functor(_Pmfindas("h"));
  CELL *x = local_cells(1);
  CELL *g = fresh();
  // The first use of x moves its variable to f + 2 and leaves x referring there. The second use
  // follows that reference, so both arguments share one variable instead of getting two.
  CELL *f = _cUfunc3(&header, x, x, g);
  EXPECT_EQ(f[0], header);
  EXPECT_EQ(f[1], make_arity_word(3, 0));
  EXPECT_EQ(*x, ref_to(f + 2));
  EXPECT_EQ(f[2], T_VAR);
  EXPECT_EQ(f[3], ref_to(f + 2));
  EXPECT_EQ(f[4], ref_to(g));

  CELL *one = _cUfunc1(&header, cell_of(make_int(1)));
  EXPECT_EQ(one[1], make_arity_word(1, 0));
  EXPECT_EQ(one[2], make_int(1));
  // A compound given directly and one given through a reference must produce the same argument
  // cell.
  CELL *two = _cUfunc2(&header, one, cell_of(ref_to(one)));
  EXPECT_EQ(two[2], ref_to(one));
  EXPECT_EQ(two[3], ref_to(one));
}

TEST_F(CompiledRuntimeTest, CompoundsTakeTheirNameFromAnAtomCell) {
  CELL name = atom("h");
  CELL *f = _cUfunc1(&name, cell_of(make_int(1)));
  EXPECT_EQ(f[0], make_functor(_Pmfindas("h")));
}

// ---- generated clauses ----

TEST_F(CompiledRuntimeTest, CompoundTestsByNameAndArity) {
  CELL *t = compound("f", {atom("a"), atom("b")});
  CELL *slot = local_cells(1);
  *slot = ref_to(t);
  // The name may be given as an atom cell or as a functor cell, and both must match. The slot is a
  // reference, so the term is tested through it.
  CELL name = atom("f"), header = make_functor(_Pmfindas("f")), other = atom("g");
  struct Case {
    CELL *name;
    long arity;
    int result;
  } cases[] = {{&name, 2, 1}, {&header, 2, 1}, {&name, 1, 0}, {&other, 2, 0}};
  for (const Case &c : cases) EXPECT_EQ(_cUXiscompound(slot, c.name, c.arity), c.result);
  // An atom is no compound, even when its name fits and the arity asked for is 0.
  EXPECT_EQ(_cUXiscompound(cell_of(atom("f")), &name, 0), 0);
  EXPECT_EQ(_cUXiscompound(fresh(), &name, 2), 0);
  EXPECT_EQ(*_cUXarg(slot, 2), atom("b"));
}

}  // namespace
