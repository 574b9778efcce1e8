// conversion_test.cpp: the conversion runtime of wrappers that call C functions: input
// arrays, texts and casts taken from terms, the pool of C blocks, returned values
// unified with output arguments, and the argument error (200, 0).
#include <filesystem>
#include <string>

#include "bf1.h"
#include "bg2.h"
#include "bu1.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "test_support.h"

namespace {

class ConversionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _Pbuinit();
    record_errors();
  }
  void TearDown() override {
    _Pbufree();
    _Pbureseterr();
  }
  static const Raised arg_error;
};

const Raised ConversionTest::arg_error{ERR_FOREIGN_ARG, 0};

TEST_F(ConversionTest, IntArraysTakeEvaluatedArgumentsAndZeroForUnbound) {
  int32_t *a = _Pbugiary(read_term("f(1, _, 2+3)"), 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 5);
  EXPECT_EQ(raised, none);
  int32_t *fresh_block = _Pbugiary(fresh(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fresh_block[i], 0);
  void *empty = _Pbugiary(atom_cell("a"), 3);
  EXPECT_EQ(empty, _Pballoc(0));
  _Pbugiary(read_term("f(4294967296)"), 1);
  EXPECT_EQ(raised, arg_error);
}

TEST_F(ConversionTest, FloatArraysAreThirtyTwoBitFloats) {
  float *f = _Pbugfary(read_term("f(1, 2.5)"), 2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 2.5f);
}

TEST_F(ConversionTest, TwoDimensionalArraysNeedFullRows) {
  _Pbugid(read_term("m(r(1, 2, 3), r(4, 5))"), 3, 2);
  EXPECT_EQ(raised, arg_error);
  record_errors();
  int32_t *m = _Pbugid(read_term("m(r(1, 2, 3), r(4, 5))"), 2, 2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 2);
  EXPECT_EQ(m[2], 4);
  EXPECT_EQ(m[3], 5);
  EXPECT_EQ(raised, none);
}

TEST_F(ConversionTest, Casts) {
  int32_t *i = static_cast<int32_t *>(_Pbucast(read_term("int(7)")));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(*i, 7);
  double *d = static_cast<double *>(_Pbucast(read_term("float(1)")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(*d, 1.0);
  CELL *key = atom_cell("k");
  CELL *codes = read_term("\"ab\"");
  _2setval(key, codes);
  char *k = static_cast<char *>(_Pbucast(read_term("kanji(k)")));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(std::string(k), "ab");
  EXPECT_EQ(raised, none);
  _Pbucast(read_term("long(7)"));
  EXPECT_EQ(raised, arg_error);
}

TEST_F(ConversionTest, ReturnedCastValuesBindOrCompare) {
  int32_t v = 9000000;
  CELL *t = read_term("int(X)");
  EXPECT_EQ(_Pbuucast(t, &v), 1);
  EXPECT_EQ(canonical(arg(t, 1)), "9000000");
  CELL *five = read_term("int(5)");
  v = 5;
  EXPECT_EQ(_Pbuucast(five, &v), 1);
  v = 6;
  EXPECT_EQ(_Pbuucast(five, &v), 0);
  EXPECT_EQ(P.status, STATUS_FAIL);
}

TEST_F(ConversionTest, Texts) {
  CELL *t = fresh();
  char empty[] = "";
  EXPECT_EQ(_Pbuustr(t, empty, 0, 1), 1);
  EXPECT_EQ(atom_text(t), "[]");
  char *s = _Pbuevals(atom_cell("[]"), 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s), "");
  _Pbuevals(atom_cell("[]"), 2);
  EXPECT_EQ(raised, arg_error);
}

TEST_F(ConversionTest, KanjiTextsOfCodeListsAreLimited) {
  std::string ok = "\"" + std::string(2047, 'x') + "\"";
  char *s = _Pbuevals(read_term(ok), 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s).size(), 2047u);
  EXPECT_EQ(raised, none);
  std::string too_long = "\"" + std::string(2048, 'x') + "\"";
  _Pbuevals(read_term(too_long), 2);
  EXPECT_EQ(raised, arg_error);
}

TEST_F(ConversionTest, OutputIntArrays) {
  int32_t values[3] = {1, 2, 3};
  CELL *t = fresh();
  EXPECT_EQ(_Pbuuiary(t, values, 3), 1);
  EXPECT_EQ(canonical(t), "p(1,2,3)");
  CELL *u = fresh();
  EXPECT_EQ(_Pbuuiary(u, values, 0), 1);
  EXPECT_EQ(atom_text(u), "p");
  CELL *bound = read_term("f(1, 5, _)");
  EXPECT_EQ(_Pbuuiary(bound, values, 3), 1);  // bound elements stay as they are
  EXPECT_EQ(canonical(bound), "f(1,5,3)");
  CELL *m = fresh();
  int32_t grid[4] = {1, 2, 3, 4};
  EXPECT_EQ(_Pbuuid(m, grid, 2, 2), 1);
  EXPECT_EQ(canonical(m), "p(p(1,2),p(3,4))");
}

TEST_F(ConversionTest, PoolRecordsBlocksAndRefusesWhenFull) {
  for (int i = 0; i < BUPOOL_SLOTS; ++i) ASSERT_NE(_Pballoc(1), nullptr);
  EXPECT_EQ(bupool_used(), BUPOOL_SLOTS);
  EXPECT_EQ(raised, none);
  EXPECT_EQ(_Pballoc(1), nullptr);
  EXPECT_EQ(raised, arg_error);
  _Pbufree();
  EXPECT_EQ(bupool_used(), 0);
}

TEST_F(ConversionTest, ReleaseInsideARunFromCKeepsTheOuterCallsBlocks) {
  ASSERT_NE(_Pballoc(1), nullptr);  // the outer wrapper's block
  BupoolMark mark = _Pbupool_open();
  ASSERT_NE(_Pballoc(1), nullptr);  // a wrapper called by the Prolog that C runs
  _Pbufree();
  EXPECT_EQ(bupool_used(), 1);
  _Pbupool_close(mark);
  _Pbufree();
  EXPECT_EQ(bupool_used(), 0);
}

// ---- arrays while the collector runs ----

// The term each builtin of the program below saw or made, in order.
std::string made;

// floats(T): T is bound to the output array p(0.5, 1.5, 2.5).
int floats(CELL *t) {
  static const float values[3] = {0.5f, 1.5f, 2.5f};
  int r = _Pbuufary(t, values, 3);
  made += canonical(t) + " ";
  return r;
}

// grid(T): T is bound to the output matrix p(p(0.5, 1.5), p(2.5, 3.5)).
int grid(CELL *t) {
  static const float values[4] = {0.5f, 1.5f, 2.5f, 3.5f};
  int r = _Pbuufd(t, values, 2, 2);
  made += canonical(t) + " ";
  return r;
}

// sum(T): the elements of the input array T, added.
int sum(CELL *t) {
  float *v = _Pbugfary(t, 2);
  made += v ? std::to_string(v[0] + v[1]) + " " : "none ";
  P.status = STATUS_SUCCESS;
  return 1;
}

// Every check of the global stack collects, and each builtin gets a term made after a
// term that died just before the call: the collection its own allocations or evaluations
// run moves the term while it holds it.
TEST_F(ConversionTest, ArraysFillAndReadTermsThatACollectionMoves) {
  install_procedure("floats", 1, K_BUILTIN, reinterpret_cast<void *>(floats));
  install_procedure("grid", 1, K_BUILTIN, reinterpret_cast<void *>(grid));
  install_procedure("sum", 1, K_BUILTIN, reinterpret_cast<void *>(sum));
  std::string dir = make_temp_dir("conversion");
  write_file(dir + "/prelude.pl", "','(A, B) :- $, A, B.\nX = X.\n");
  ASSERT_TRUE(load_clauses((dir + "/prelude.pl").c_str(), K_SYSTEM));
  std::string path = dir + "/program.pl";
  write_file(path,
             "out :- young(1, X), floats(X).\n"
             "matrix :- young(1, X), grid(X).\n"
             "in :- young(2, X), sum(X).\n"
             "young(K, X) :- G = f(1, 2, 3, 4, 5, 6), t(K, T), arg(1, T, X),"
             " G = f(_, _, _, _, _, _).\n"
             "t(1, g(_)).\n"
             "t(2, g(f(1.5, 2 ** 70 - 2 ** 70 + 0.25))).\n");
  ASSERT_TRUE(load_clauses(path.c_str(), K_INTERPRETED));
  _Pmgevery = 1;
  for (const char *goal : {"out", "matrix", "in"}) {
    empty_stacks();
    EXPECT_EQ(_Proot(goal), ROOT_SUCCEEDED) << goal;
  }
  _Pmgevery = 0;
  std::filesystem::remove_all(dir);
  EXPECT_EQ(made,
            "p(0.500000,1.500000,2.500000) "
            "p(p(0.500000,1.500000),p(2.500000,3.500000)) 1.750000 ");
  EXPECT_EQ(raised, none);
}

}  // namespace
