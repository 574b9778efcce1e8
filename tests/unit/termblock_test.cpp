// termblock_test.cpp: heap copies of terms: sizes, the in-place last argument, the
// variable cells of stored clauses, and freeing.
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"
#include "u.h"

namespace {

// The terms under test live on the global stack. copy() takes one through three steps, evaluate
// the size, allocate that many cells, build into them, and each test frees the block it receives
// with _Puhfree.
class TermBlockTest : public EngineTest {
 protected:
  // A compound on the global stack with the given argument cells, as a reference.
  CELL compound(const char *name, std::initializer_list<CELL> args) {
    // The :: picks the shared helper; unqualified, the name would find this member again.
    return ref_to(::compound(name, args));
  }
  CELL list_of(long n) {
    CELL tail = make_atom(_P_nil);
    // Building runs from the last element to the first, so list_of(3) is the list 1, 2, 3 and
    // list_of(0) is just nil.
    for (long i = n; i > 0; --i) tail = compound(".", {make_int(i), tail});
    return tail;
  }
  CELL *copy(CELL term, long *size) {
    // Both calls take the address of a cell, so an immediate such as an atom needs a slot of its
    // own.
    CELL slot = term;
    *size = _Puevalsize(&slot);
    CELL *block = _Pmhalloc(*size);
    CELL *end = _Puhbuild(&slot, block, block);
    EXPECT_EQ(end - block, *size) << "the copy fills its block exactly";
    return block;
  }
};

TEST_F(TermBlockTest, CopiesFillExactlyTheirEvaluatedSize) {
  CELL real = ref_to(make_real(2.5));
  CELL s = compound("s", {real, atom("x")});
  CELL terms[] = {
      atom("a"),
      make_int(-7),
      real,
      compound("f", {atom("a"), make_int(1)}),
      compound("f", {s, s, s}),
      compound("g", {compound("h", {real}), atom("b")}),
      list_of(5),
      compound(".", {s, compound(".", {s, make_atom(_P_nil)})}),
  };
  for (CELL t : terms) {
    long size;
    CELL *block = copy(t, &size);
    _Puhfree(block);
  }
}

TEST_F(TermBlockTest, ImmediatesCopyToOneCell) {
  long size;
  CELL *block = copy(atom("a"), &size);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(*block, atom("a"));
  _Puhfree(block);
}

TEST_F(TermBlockTest, LastArgumentIsStoredInPlace) {
  long size;
  CELL *block = copy(list_of(3), &size);
  // Each list cell takes functor, arity word and head, and its tail cell is where the next one
  // starts. Three elements give 9 cells, and the final nil makes 10.
  EXPECT_EQ(size, 3 * 3 + 1);
  // Each tail begins in the tail cell of the list cell before it.
  EXPECT_TRUE(is_functor(block[0]));
  EXPECT_EQ(block[2], make_int(1));
  EXPECT_TRUE(is_functor(block[3]));
  EXPECT_EQ(block[5], make_int(2));
  EXPECT_EQ(block[9], make_atom(_P_nil));
  // The size counts from the compound to the end of what it contains: 10 from block[0], and 10 - 3
  // = 7 from block[3].
  EXPECT_EQ(size_of_word(block[1]), 10u);
  EXPECT_EQ(size_of_word(block[4]), 7u);
  _Puhfree(block);
}

TEST_F(TermBlockTest, OtherStructuresFollowInOrderFromTheLast) {
  CELL real = ref_to(make_real(1.0));
  long size;
  CELL *block = copy(compound("f", {real, ref_to(make_real(2.0)), real}), &size);
  EXPECT_EQ(size, 2 + 3 + 1 + 2 + 2);  // f/3, the third float in place, then two more
  EXPECT_EQ(_Prvalof8(block + 4), 1.0) << "last argument in place";
  EXPECT_EQ(block[3], ref_to(block + 6)) << "the second argument comes next";
  // The first argument is the same float as the last, yet it gets its own two cells at block + 8:
  // boxes are copied once per occurrence.
  EXPECT_EQ(block[2], ref_to(block + 8));
  _Puhfree(block);
}

TEST_F(TermBlockTest, NumberedVariablesBecomeFrameVariables) {
  CELL t = compound("f", {make_skelvar(16), make_skelvar(ORV_ANON_VAR), T_VAR});
  long size;
  CELL *block = copy(t, &size);
  EXPECT_EQ(block[2], make_framevar(16));
  EXPECT_EQ(block[3], make_skelvar(ORV_ANON_VAR));
  EXPECT_EQ(block[4], CELL(T_VAR));
  _Puhfree(block);
}

TEST_F(TermBlockTest, LargeCopiesRecordSizeZeroAndStillFree) {
  EngineSizes sizes = test_sizes();
  sizes.global = 200000;
  sizes.heap = 200000;
  start_engine(sizes);
  // The count is read after the restart, so it belongs to the engine that makes the copy.
  long before = P.heapcells;
  long size;
  CELL *block = copy(list_of(30000), &size);  // 90001 cells: above the 16-bit field
  EXPECT_EQ(size_of_word(block[1]), 0u);
  _Puhfree(block);
  EXPECT_EQ(P.heapcells, before);
}

TEST_F(TermBlockTest, LongListsCostNoStack) {
  EngineSizes sizes = test_sizes();
  sizes.global = 4300000;
  sizes.heap = 3100000;
  start_engine(sizes);
  long size;
  // A million elements take 4 cells each on the global stack and 3,000,001 in the copy, hence the
  // enlarged areas. Recursion on the tail would go a million levels deep.
  CELL *block = copy(list_of(1000000), &size);
  EXPECT_EQ(size, 3000001);
  _Puhfree(block);
}

TEST_F(TermBlockTest, FreshCompoundsOfP) {
  CELL *t = _Pugcompound(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t[0], make_functor(_P_p));
  EXPECT_EQ(t[1], make_arity_word(3, 5));
  EXPECT_EQ(t[4], CELL(T_VAR));
  EXPECT_EQ(_Pugcompound(0), nullptr);
  EXPECT_EQ(_Pugcompound(65536), nullptr);
}

}  // namespace
