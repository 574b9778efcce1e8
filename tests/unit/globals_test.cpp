// globals_test.cpp: global values (setval/2, getval/2) and system cells (setmem/2,
// getmem/2): what is stored on the heap and what is not, copies with fresh variables on
// every read, the blocks given back on replacement, and the argument errors.
#include <string>

#include "bg2.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

// ---- reading and showing terms ----

// Reads one clause, which carries its own full stop.
CELL *read_clause(const std::string &text) { return read_term(text, nullptr, " "); }

// Every cell reachable from t lies on the stacks: no part of it is the stored block.
bool on_stacks(CELL *t) {
  for (;;) {
    // The stacks end at gbase, where the heap begins, so a higher address is not a stack cell. The
    // test is repeated after deref because a stack cell may refer to a heap block.
    if (t > P.gbase) return false;
    t = deref(t);
    if (t > P.gbase) return false;
    if (!is_functor(*t)) return true;
    unsigned n = arity_of_word(t[1]);
    if (n == 0) return true;
    // Recursion covers all arguments but the last, which the loop itself follows, so a long list
    // does not use up the C stack.
    for (unsigned i = 0; i + 1 < n; ++i)
      if (!on_stacks(t + 2 + i)) return false;
    // Arguments start at t + 2, so the last of n is at t + 1 + n: for f/3 that is t + 4.
    t += 1 + n;
  }
}

class GlobalsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
    _Pmfindas("k");
  }
  void TearDown() override { _Pbureseterr(); }

  // Reads the word in the key's K_GLOBAL record directly, without the copy that getval makes, so
  // tests can tell an immediate value from a reference to a block. Gives 0 when the key has no
  // record.
  static CELL stored(const char *key) {
    proprec *r = _Pmxof(_Pmfindas(key), K_GLOBAL);
    return r ? CELL(r->value) : 0;
  }
  // Reads through getval into a fresh variable and checks on the way that no cell of the result
  // lies in the heap. A failed read comes back as the text "fail", so it shows up in a comparison.
  static std::string get(const char *key) {
    CELL *v = fresh();
    if (!_2getval(atom_cell(key), v)) return "fail";
    EXPECT_TRUE(on_stacks(v));
    return canonical(v);
  }
};

// ---- global values ----

TEST_F(GlobalsTest, ValuesComeBackAsCopies) {
  // Values that fit in one cell take no heap, and neither does a lone unbound variable. The two
  // large integers, 2^55 and 2^70, are stored as blocks, like floats and compound terms.
  struct Row {
    const char *value;
    const char *read;
    bool on_heap;
  } rows[] = {
      {"7.", "7", false},
      {"a.", "a", false},
      {"X.", "_A", false},
      {"f(X, X, Y).", "f(_A,_A,_B)", true},
      {"g(X, h(X, [Y, Z, Y | T]), T).", "g(_A,h(_A,.(_B,.(_C,.(_B,_D)))),_D)", true},
      {"[a, b, c].", ".(a,.(b,.(c,[])))", true},
      {"1.5.", "1.500000", true},
      {"36028797018963968.", "36028797018963968", true},
      {"1180591620717411303424.", "1180591620717411303424", true},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    CELL *value = read_clause(row.value);
    // Storing 0 first creates the record for k, and the value has already been read, so the heap
    // count taken next can only change by the value's own block.
    ASSERT_EQ(_2setval(atom_cell("k"), cell_of(make_int(0))), 1);
    long heap = P.heapcells;
    ASSERT_EQ(_2setval(atom_cell("k"), value), 1) << row.value;
    CELL w = stored("k");
    EXPECT_EQ(!is_immediate(w), row.on_heap) << row.value;
    EXPECT_EQ(P.heapcells < heap, row.on_heap) << row.value;
    EXPECT_EQ(get("k"), row.read) << row.value;
    // A second read gives the same text: reading neither uses up nor binds the stored term.
    EXPECT_EQ(get("k"), row.read) << row.value;
  }
}

TEST_F(GlobalsTest, EachReadHasItsOwnVariables) {
  CELL *term = read_clause("f(X, X, Y).");
  ASSERT_EQ(_2setval(atom_cell("k"), term), 1);
  // The stored term does not follow its source.
  CELL *x = deref(term) + 2;
  bind(deref(x), make_atom(_Pmfindas("bound")));
  EXPECT_EQ(get("k"), "f(_A,_A,_B)");
  CELL *first = fresh(), *second = fresh();
  ASSERT_EQ(_2getval(atom_cell("k"), first), 1);
  ASSERT_EQ(_2getval(atom_cell("k"), second), 1);
  bind(deref(deref(first) + 2), make_int(1));
  // One Shower names the variables of both terms, so its letters run on from the first to the
  // second. A variable shared between the copies would show the same letter in both; here the
  // second starts at _B.
  Shower s;
  std::string shown = s(first);
  shown += " " + s(second);
  EXPECT_EQ(shown, "f(1,1,_A) f(_B,_B,_C)");
}

TEST_F(GlobalsTest, SourceVariablesStayUnbound) {
  CELL *term = read_clause("f(X, g(X, Y), Y, Z).");
  std::string before = canonical(term);
  ASSERT_EQ(_2setval(atom_cell("k"), term), 1);
  EXPECT_EQ(canonical(term), before);
  CELL *t = deref(term);
  // t + 2 is X, which occurs twice, and t + 5 is Z, which occurs once. Both must hold the plain
  // unbound tag again, so storing may leave no mark in its source.
  EXPECT_EQ(*deref(t + 2), CELL(T_VAR));
  EXPECT_EQ(*deref(t + 5), CELL(T_VAR));
}

TEST_F(GlobalsTest, GetvalUnifiesWithABoundArgument) {
  ASSERT_EQ(_2setval(atom_cell("k"), read_clause("f(X, X).")), 1);
  EXPECT_EQ(_2getval(atom_cell("k"), read_clause("f(a, a).")), 1);
  // Fails because both arguments are the same variable, which cannot be a and b at once.
  EXPECT_EQ(_2getval(atom_cell("k"), read_clause("f(a, b).")), 0);
  ASSERT_EQ(_2setval(atom_cell("k"), read_clause("7.")), 1);
  EXPECT_EQ(_2getval(atom_cell("k"), read_clause("7.")), 1);
  EXPECT_EQ(_2getval(atom_cell("k"), read_clause("8.")), 0);
}

TEST_F(GlobalsTest, ReplacingAValueGivesItsBlockBack) {
  CELL *value = read_clause("f(a, [1, 2, 3], g(X, X)).");
  ASSERT_EQ(_2setval(atom_cell("k"), read_clause("7.")), 1);
  // Measured while k holds an immediate value, so the count must return to exactly this number
  // once the compound value has been replaced by 7.
  long heap = P.heapcells;
  ASSERT_EQ(_2setval(atom_cell("k"), value), 1);
  EXPECT_LT(P.heapcells, heap);
  CELL *held = fresh();
  ASSERT_EQ(_2getval(atom_cell("k"), held), 1);
  ASSERT_EQ(_2setval(atom_cell("k"), read_clause("7.")), 1);
  EXPECT_EQ(P.heapcells, heap);
  EXPECT_EQ(stored("k"), make_int(7));
  // A copy read before the replacement is intact.
  EXPECT_EQ(canonical(held), "f(a,.(1,.(2,.(3,[]))),g(_A,_A))");
}

TEST_F(GlobalsTest, ManyVariablesKeepTheirSharing) {
  // f(X1, ..., Xn, X1, ..., Xn) with more variables than a frame can number.
  const long n = 10000;
  CELL *t = _Pmgfalloc(2 + 2 * n);
  t[0] = make_functor(_Pmfindas("f"));
  t[1] = make_arity_word(unsigned(2 * n), 0);
  for (long i = 0; i < n; ++i) {
    t[2 + i] = T_VAR;
    // The second half refers to the cells of the first, so argument n + i is the same variable as
    // argument i.
    t[2 + n + i] = ref_to(t + 2 + i);
  }
  ASSERT_EQ(_2setval(atom_cell("k"), cell_of(ref_to(t))), 1);
  CELL *v = fresh();
  ASSERT_EQ(_2getval(atom_cell("k"), v), 1);
  CELL *c = deref(v);
  for (long i = 0; i < n; ++i) {
    CELL *a = deref(c + 2 + i), *b = deref(c + 2 + n + i);
    ASSERT_EQ(*a, CELL(T_VAR));
    // Compares addresses, not contents: all unbound cells look alike, and only the same cell
    // proves sharing.
    ASSERT_EQ(a, b) << i;
    if (i > 0) {
      // c + 1 + i is the argument before c + 2 + i, so neighbouring variables must not have been
      // merged into one.
      ASSERT_NE(a, deref(c + 1 + i));
    }
  }
}

TEST_F(GlobalsTest, LongListRoundTrip) {
  // The source list alone takes 40000 times 4 cells, 160000 in all, more than the default global
  // stack of 100000.
  EngineSizes sizes = test_sizes();
  sizes.heap = 400000;
  sizes.global = 400000;
  start_engine(sizes);
  ASSERT_EQ(_2setval(atom_cell("k"), atom_cell("done")), 1);
  long heap = P.heapcells;
  // [X, 1, X, 2, ...]: the copy is larger than a size field can record.
  const long n = 40000;
  CELL *x = fresh();
  CELL list = make_atom(_P_nil);
  // Built from the end, so each cons can refer to a finished tail. The test comes before the
  // decrement, which lets i run from n - 1 down to 0.
  for (long i = n; i-- > 0;) {
    CELL *cons = _Pmgfalloc(4);
    cons[0] = make_functor(_P_dot);
    cons[1] = make_arity_word(2, 0);
    // Odd positions hold their own index and even ones the shared variable: X, 1, X, 3 and so on.
    cons[2] = i % 2 ? make_int(i) : ref_to(x);
    cons[3] = list;
    list = ref_to(cons);
  }
  ASSERT_EQ(_2setval(atom_cell("k"), cell_of(list)), 1);
  CELL *block = ref_target(stored("k"));
  // Size 0 marks a block too long for the field. Releasing it must then find the length another
  // way, which the heap count at the end of the test checks.
  EXPECT_EQ(size_of_word(block[1]), 0u);
  CELL *v = fresh();
  ASSERT_EQ(_2getval(atom_cell("k"), v), 1);
  CELL *t = deref(v);
  CELL *var = nullptr;
  for (long i = 0; i < n; ++i) {
    ASSERT_EQ(*t, make_functor(_P_dot));
    CELL *e = deref(t + 2);
    if (i % 2) {
      ASSERT_EQ(*e, make_int(i));
    } else {
      ASSERT_EQ(*e, CELL(T_VAR));
      // The first variable met becomes the reference; every later even element must be that very
      // cell.
      if (!var) var = e;
      ASSERT_EQ(e, var);
    }
    t = deref(t + 3);
  }
  EXPECT_EQ(*t, make_atom(_P_nil));
  ASSERT_EQ(_2setval(atom_cell("k"), atom_cell("done")), 1);
  EXPECT_EQ(P.heapcells, heap);
}

TEST_F(GlobalsTest, ArgumentErrors) {
  // An atom that was never set is an unknown key and raises class 8; a number, a variable or a
  // compound term cannot be a key at all and raises class 6.
  struct Row {
    int (*builtin)(CELL *, CELL *);
    CELL *key;
    long cls, code;
  } rows[] = {
      {_2getval, atom_cell("never_set"), 8, 0},
      {_2getval, cell_of(make_int(1)), 6, 0},
      {_2getval, fresh(), 6, 0},
      {_2setval, cell_of(make_int(1)), 6, 0},
      {_2setval, read_clause("f(x)."), 6, 0},
  };
  for (const Row &row : rows) {
    raised = Raised();
    EXPECT_EQ(row.builtin(row.key, fresh()), 0);
    EXPECT_EQ(raised.calls, 1);
    EXPECT_EQ(raised.cls, row.cls);
    EXPECT_EQ(raised.code, row.code);
  }
}

// ---- system cells ----

TEST_F(GlobalsTest, SystemCells) {
  // Cells are numbered 0 to 63. A number outside that range raises code 1, a value that cannot be
  // stored code 0. Atoms, small integers and floats are accepted, but compound terms, unbound
  // variables and an integer as large as 2^55 are not.
  struct Row {
    intptr_t n;
    const char *value;  // read as a term; "" for an unbound variable
    long cls, code;     // -1: stored
    const char *read;
  } rows[] = {
      {30, "true.", -1, -1, "true"},
      {0, "42.", -1, -1, "42"},
      {63, "-7.", -1, -1, "-7"},
      {6, "1.5.", -1, -1, "1.500000"},
      {64, "a.", 6, 1, ""},
      {-1, "a.", 6, 1, ""},
      {5, "f(a).", 6, 0, ""},
      {5, "[a].", 6, 0, ""},
      {5, "", 6, 0, ""},
      {5, "36028797018963968.", 6, 0, ""},
  };
  for (const Row &row : rows) {
    start_engine(test_sizes());
    raised = Raised();
    bool in_range = row.n >= 0 && row.n < 64;
    if (in_range) {
      // An old value is put in first, so the test can see what a refused store does to it.
      ASSERT_EQ(_2setmem(cell_of(make_int(row.n)), atom_cell("old")), 1);
    }
    CELL *value = *row.value ? read_clause(row.value) : fresh();
    int r = _2setmem(cell_of(make_int(row.n)), value);
    if (row.cls >= 0) {
      EXPECT_EQ(r, 0) << row.n << " " << row.value;
      EXPECT_EQ(raised.cls, row.cls);
      EXPECT_EQ(raised.code, row.code);
      if (in_range) {
        // A refused value does not leave the old one in place: the cell is cleared, and getmem
        // then fails as for an unset cell.
        EXPECT_EQ(_Pmem[row.n], 0u);
        EXPECT_EQ(_2getmem(cell_of(make_int(row.n)), fresh()), 0);
      }
      continue;
    }
    EXPECT_EQ(r, 1);
    CELL *v = fresh();
    ASSERT_EQ(_2getmem(cell_of(make_int(row.n)), v), 1);
    EXPECT_TRUE(on_stacks(v));
    EXPECT_EQ(canonical(v), row.read);
    // With a bound second argument getmem compares, so the source value must match its stored
    // copy.
    EXPECT_EQ(_2getmem(cell_of(make_int(row.n)), value), 1);
  }
}

TEST_F(GlobalsTest, SystemCellBoxesAreHeapCopies) {
  // The atom and the float are made before the heap is measured, so only the cell's own boxes
  // count.
  CELL *x = atom_cell("x");
  CELL *real = read_clause("2.5.");
  long heap = P.heapcells;
  ASSERT_EQ(_2setmem(cell_of(make_int(12)), real), 1);
  CELL w = _Pmem[12];
  ASSERT_TRUE(is_ref(w));
  EXPECT_FALSE(heap_block_is_foreign(ref_target(w)));
  EXPECT_EQ(_Prvalof8(ref_target(w)), 2.5);
  EXPECT_LT(P.heapcells, heap);
  CELL *box = _Pmgfalloc(2);
  box[0] = addr_header;
  // The address of a local serves as a recognisable pointer value; it is only compared.
  box[1] = CELL(&heap);
  ASSERT_EQ(_2setmem(cell_of(make_int(12)), box), 1);  // the float's copy goes back
  CELL *v = fresh();
  ASSERT_EQ(_2getmem(cell_of(make_int(12)), v), 1);
  EXPECT_EQ(*deref(v), addr_header);
  EXPECT_EQ(deref(v)[1], CELL(&heap));
  EXPECT_NE(deref(v), ref_target(_Pmem[12]));
  ASSERT_EQ(_2setmem(cell_of(make_int(12)), x), 1);
  // An atom needs no box, so the count is back at its start only if both the float and the address
  // box were released.
  EXPECT_EQ(P.heapcells, heap);
}

TEST_F(GlobalsTest, GetmemOfUnsetCellFailsAndBadNumbersRaise) {
  // An unset cell in range fails quietly, unlike the bad numbers below, which raise.
  EXPECT_EQ(_2getmem(cell_of(make_int(40)), fresh()), 0);
  EXPECT_EQ(raised.calls, 0);
  for (CELL n : {make_int(64), make_int(-1), make_atom(_Pmfindas("a")), CELL(T_VAR)}) {
    raised = Raised();
    EXPECT_EQ(_2getmem(cell_of(n), fresh()), 0);
    EXPECT_EQ(raised.cls, 6);
    EXPECT_EQ(raised.code, 1);
  }
}

}  // namespace
