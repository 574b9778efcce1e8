// collections_test.cpp: the shapes the tree and hash collections keep through puts and
// deletes (checked on the blocks themselves), and the keys that only C code can make,
// such as string boxes.
#include <cstdint>
#include <vector>

#include "bc_order.h"
#include "bg2.h"
#include "bs2.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "engine_start.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "test_support.h"

namespace {

// Each test works on one collection held in slot 0 of the instance o. The helpers call the C
// routines behind the builtins directly, so keys can be cells that no source text was read for.
class CollectionTest : public EngineTest {
 protected:
  CELL obj = 0, slot = make_int(0);

  void SetUp() override { start(test_sizes()); }
  // A fresh engine with the instance o of one slot.
  void start(EngineSizes sizes) {
    // Tests call start again inside their loops. A restart makes the old cells worthless, so obj
    // and the class are built anew; the class template must be set before the instance is made
    // from it.
    start_engine(sizes);
    CELL cls = make_atom(_Pmfindas("c"));
    CELL tmpl = ref_to(compound("c", {T_VAR}));
    ASSERT_EQ(_2setval(&cls, &tmpl), STATUS_SUCCESS);
    obj = make_atom(_Pmfindas("o"));
    ASSERT_EQ(_3_ccnew(&obj, &cls, &cls), STATUS_SUCCESS);
  }
  void make(long size, long kind) {
    CELL s = make_int(size), k = make_int(kind);
    ASSERT_EQ(_4_cbnew(&obj, &slot, &s, &k), STATUS_SUCCESS);
  }
  // Follows the slot to the descriptor anew on each call, so no pointer to it is kept across a put
  // or delete.
  CELL *descriptor() { return descriptor_of(ref_target(*_Pbsubref(&obj, &slot))); }
  long count() { return descriptor_int(descriptor(), D_COUNT); }
  int put(CELL key, CELL val) { return _4_cbput(&obj, &slot, &key, &val); }
  int del(CELL key) { return _3_cbdel(&obj, &slot, &key); }
  // The term $cbget/4 gives for the key, dereferenced.
  CELL get(CELL key) {
    CELL *v = _Pmgfalloc(1);
    *v = T_VAR;
    // A key that is not there is no failure: the status is still success and the result is the end
    // mark atom, which the callers compare with.
    EXPECT_EQ(_4_cbget(&obj, &slot, &key, v), STATUS_SUCCESS);
    return *deref(v);
  }
};

// ---- trees ----

// Walks a tree and checks its shape: every leaf at one depth, keys ascending across the
// leaves, vacant entries past each leaf's count, 2 or 3 children per node (the root may
// hold one leaf), and each node's minimum at entry 0 of its leftmost leaf.
struct TreeShape {
  bool keyed;
  int leaf_depth = -1;
  long keys = 0;
  // Carried from leaf to leaf by the walk, so the ascending order is also checked across leaf
  // borders.
  CELL *last = nullptr;

  static bool is_leaf(CELL *x) { return is_block_header(x[0]); }
  // The first cell of an inner node points to its smallest entry, so the children start at cell 1.
  // In a leaf the first cell is a block header instead, which is how the two are told apart.
  static CELL *child(CELL *x, int i) { return reinterpret_cast<CELL *>(x[1 + i]); }
  static CELL *leftmost(CELL *x) {
    while (!is_leaf(x)) x = child(x, 0);
    return x;
  }

  void check(CELL *x, int depth, bool root) {
    if (is_leaf(x)) {
      if (leaf_depth < 0) leaf_depth = depth;
      EXPECT_EQ(depth, leaf_depth);
      long n = block_used(x);
      for (long i = 0; i < n; ++i) {
        CELL *e = block_entry(x, i);
        if (last) {
          // Strictly less, so a key stored twice fails the check just as a wrong order does.
          EXPECT_LT(_Pbc_test0(last, e), 0);
        }
        last = e;
      }
      for (long i = n; i < block_cap(x); ++i) EXPECT_EQ(*block_entry(x, i), ENTRY_EMPTY);
      if (keyed) {
        ASSERT_NE(block_link(x), nullptr);
        // In a keyed tree each leaf has a linked block of the same capacity.
        EXPECT_EQ(block_cap(block_link(x)), block_cap(x));
      }
      keys += n;
      return;
    }
    ASSERT_NE(child(x, 0), nullptr);
    // A node with a single child is allowed only at the root and only above a leaf. Anywhere else
    // it would mean that a delete did not merge or refill it.
    if (!child(x, 1)) {
      EXPECT_TRUE(root && is_leaf(child(x, 0)));
      EXPECT_EQ(child(x, 2), nullptr);
    }
    EXPECT_EQ(reinterpret_cast<CELL *>(x[0]), block_entry(leftmost(x), 0));
    for (int i = 0; i < 3 && child(x, i); ++i) check(child(x, i), depth + 1, false);
  }
};

// Steps through 0 to n - 1 in a mixed order. Each value comes once as long as n has no factor in
// common with 7919, which holds for 600 and 5000: with n = 600, i = 1 gives 119.
static long scattered(long i, long n) { return (i * 7919) % n; }

TEST_F(CollectionTest, TreesKeepTheirShapeThroughPutsAndDeletes) {
  for (long kind : {KIND_TREE, KIND_KEYEDTREE}) {
    for (long size : {2L, 6L, 14L}) {
      start(test_sizes());
      make(size, kind);
      const long n = 600;
      auto shape_holds = [&](long expected) {
        TreeShape shape{kind == KIND_KEYEDTREE};
        shape.check(data_root(descriptor()), 0, true);
        EXPECT_EQ(shape.keys, expected);
        EXPECT_EQ(count(), expected);
      };
      for (long i = 0; i < n; ++i) {
        CELL k = make_int(scattered(i, n));
        // A plain tree stores the value itself as its element and is passed an unbound key; a
        // keyed tree takes both key and value.
        ASSERT_EQ(kind == KIND_TREE ? put(T_VAR, k) : put(k, make_int(-i)), STATUS_SUCCESS);
        shape_holds(i + 1);
      }
      for (long i = 0; i < n; ++i) {
        // 31 and 600 have no common factor, so each key is deleted once, in an order unlike the
        // one used for the puts.
        ASSERT_EQ(del(make_int((i * 31) % n)), STATUS_SUCCESS);
        shape_holds(n - i - 1);
      }
      shape_holds(0);
    }
  }
}

TEST_F(CollectionTest, SortedInsertionsGrowABalancedTree) {
  EngineSizes sizes = test_sizes();
  sizes.heap = 2000000;
  start(sizes);
  make(6, KIND_TREE);
  const long n = 100000;
  for (long i = 0; i < n; ++i) ASSERT_EQ(put(T_VAR, make_int(i)), STATUS_SUCCESS);
  TreeShape shape{false};
  shape.check(data_root(descriptor()), 0, true);
  EXPECT_EQ(shape.keys, n);
  // With at least two children per node, 100000 keys cannot need more than 16 levels, as 2 to the
  // 17th is already 131072. A tree that degenerates under sorted input would go far past 20.
  EXPECT_LE(shape.leaf_depth, 20);
}

// ---- hashes ----

static CELL string_term(const char *text) {
  std::vector<uint16_t> codes;
  for (const char *c = text; *c; ++c) codes.push_back(uint16_t(*c));
  // Each call makes a new box, so two equal texts are different cells and can match only by their
  // contents.
  return ref_to(_Pustrof(codes.data(), long(codes.size()), _Pmgfalloc));
}

TEST_F(CollectionTest, StringKeysAreFoundAgain) {
  for (long kind : {KIND_HASH, KIND_KEYEDHASH, KIND_TREE}) {
    start(test_sizes());
    make(6, kind);
    bool keyed = kind == KIND_KEYEDHASH;
    CELL one = make_atom(_Pmfindas("one"));
    for (const char *text : {"abc", "abc", "abd", ""}) {
      CELL key = string_term(text);
      ASSERT_EQ(keyed ? put(key, one) : put(T_VAR, key), STATUS_SUCCESS);
    }
    // Four puts but three keys: the second abc replaces the first, and the empty string counts as
    // a key of its own.
    EXPECT_EQ(count(), 3);
    CELL found = get(string_term("abc"));
    EXPECT_NE(found, make_atom(_P_endmark));
    if (keyed) {
      EXPECT_EQ(found, one);
    }
    EXPECT_EQ(get(string_term("ab")), make_atom(_P_endmark));
    ASSERT_EQ(del(string_term("abc")), STATUS_SUCCESS);
    EXPECT_EQ(get(string_term("abc")), make_atom(_P_endmark));
    EXPECT_EQ(count(), 2);
  }
}

TEST_F(CollectionTest, HashTablesStayWithinTheirLoad) {
  make(2, KIND_KEYEDHASH);
  const long n = 5000;
  auto load_holds = [&](long expected) {
    CELL *table = data_root(descriptor());
    long live = 0, vacant = 0;
    for (long i = 0; i < block_cap(table); ++i) {
      CELL e = *block_entry(table, i);
      if (entry_is_vacant(e)) ++vacant;
      else ++live;
    }
    EXPECT_EQ(live, expected);
    EXPECT_EQ(block_used(table), expected);
    // Checked after each put and delete, so the table must grow before its last vacant entry is
    // taken.
    EXPECT_GT(vacant, 0);
    EXPECT_EQ(count(), expected);
  };
  for (long i = 0; i < n; ++i) {
    ASSERT_EQ(put(make_int(scattered(i, n)), make_int(i)), STATUS_SUCCESS);
    load_holds(i + 1);
  }
  // The capacity has grown from 2 to 8190, which is 2 to the 13th less 2. The table must shrink
  // again as keys go, back to 2 when it is empty.
  EXPECT_EQ(block_cap(data_root(descriptor())), 8190);
  for (long i = 0; i < n; ++i) {
    ASSERT_EQ(get(make_int(scattered(i, n))), make_int(i));
    ASSERT_EQ(del(make_int(scattered(i, n))), STATUS_SUCCESS);
    load_holds(n - i - 1);
  }
  EXPECT_EQ(block_cap(data_root(descriptor())), 2);
}

}  // namespace
