// heap_test.cpp: the heap's first-fit free list, its units and coalescing, the layout of
// the memory block, and the messages of running out of memory.
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "u.h"

namespace {

// The free blocks as {address offset from heapbase, units}, in list order.
std::vector<std::pair<long, long>> free_blocks() {
  std::vector<std::pair<long, long>> out;
  // A free block keeps the link to the next one in its first cell and its length in units in the
  // second, so no block can be smaller than two cells.
  for (CELL *b = reinterpret_cast<CELL *>(P.heapfree[0]); b; b = reinterpret_cast<CELL *>(b[0]))
    out.push_back({long(b - P.heapbase), long(b[1])});
  return out;
}

class HeapTest : public EngineTest {};

TEST_F(HeapTest, RequestsRoundUpToTwoCellUnits) {
  struct Row { long cells, units; } rows[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
  for (const Row &r : rows) {
    long before = P.heapcells;
    CELL *b = _Pmhalloc(r.cells);
    // Three cells, for example, round up to 2 units and take 4 cells from the count. The release
    // is given the 3 that were asked for and must round the same way.
    EXPECT_EQ(before - P.heapcells, 2 * r.units) << r.cells << " cells";
    _Pmhfree(b, r.cells);
    EXPECT_EQ(P.heapcells, before);
  }
}

TEST_F(HeapTest, AllocationCutsTheTopOfTheFirstFit) {
  auto initial = free_blocks();
  CELL *a = _Pmhalloc(4);
  CELL *b = _Pmhalloc(4);
  EXPECT_EQ(a - b, 4);  // each cut from the top of the same block
  auto now = free_blocks();
  // The remainder stays in the list under its old address, and only its length shrinks: two
  // requests of 2 units each take 4.
  ASSERT_EQ(now.size(), initial.size());
  EXPECT_EQ(now[0].first, initial[0].first);
  EXPECT_EQ(now[0].second, initial[0].second - 4);
}

TEST_F(HeapTest, ReleasingNeighboursInEitherOrderCoalesces) {
  auto initial = free_blocks();
  // The first order releases the higher block first, so the second release joins a free block
  // above it; the other order joins one below.
  for (int order = 0; order < 2; ++order) {
    CELL *keep = _Pmhalloc(2);  // stops the pair from merging with the big block
    CELL *a = _Pmhalloc(6);
    CELL *b = _Pmhalloc(6);
    // Blocks are cut downwards, so guard lies between b and the remaining big block. Without it, b
    // would merge into that block.
    CELL *guard = _Pmhalloc(2);
    if (order == 0) { _Pmhfree(a, 6); _Pmhfree(b, 6); }
    else { _Pmhfree(b, 6); _Pmhfree(a, 6); }
    auto now = free_blocks();
    ASSERT_EQ(now.size(), initial.size() + 1) << "order " << order;
    // The list runs by address, so the pair comes after the lower big block.
    EXPECT_EQ(now[1].second, 6) << "one merged block of two times three units";
    _Pmhfree(guard, 2);
    _Pmhfree(keep, 2);
    EXPECT_EQ(free_blocks(), initial) << "order " << order;
  }
}

TEST_F(HeapTest, ReleasingTheMiddleBlockMergesAllThree) {
  auto initial = free_blocks();
  CELL *top = _Pmhalloc(2);
  CELL *a = _Pmhalloc(4);
  CELL *mid = _Pmhalloc(4);
  CELL *c = _Pmhalloc(4);
  CELL *bottom = _Pmhalloc(2);
  _Pmhfree(a, 4);
  _Pmhfree(c, 4);
  // a and c do not touch each other, so they add two entries.
  EXPECT_EQ(free_blocks().size(), initial.size() + 2);
  // mid borders a free block on both sides, and one release must join all three: 3 times 2 units
  // give 6.
  _Pmhfree(mid, 4);
  auto now = free_blocks();
  ASSERT_EQ(now.size(), initial.size() + 1);
  EXPECT_EQ(now[1].second, 6);
  _Pmhfree(top, 2);
  _Pmhfree(bottom, 2);
  EXPECT_EQ(free_blocks(), initial);
}

TEST_F(HeapTest, ExhaustionRequestsAnAbortAndServesFromOutside) {
  EngineSizes small = test_sizes();
  small.heap = 20000;
  start_engine(small);
  testing::internal::CaptureStderr();
  // Asks for more than the whole heap of 20000 cells. The call still returns a usable block from
  // outside and only marks the abort in P.pending and P.status.
  CELL *big = _Pmhalloc(30000);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "\nHeap exhausted.\n");
  EXPECT_EQ(P.pending, PENDING_ABORT);
  EXPECT_EQ(P.status, STATUS_ABORT);
  EXPECT_TRUE(heap_block_is_foreign(big));
  big[29999] = 1;  // the whole block is usable
  testing::internal::CaptureStderr();
  CELL *again = _Pmhalloc(30000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once while the abort is pending";
  // Blocks from outside go back through the same function, with the size that was requested.
  _Pmhfree(again, 30000);
  _Pmhfree(big, 30000);
}

TEST_F(HeapTest, ResourceMessagesAndTheAbortAfterThemAreNeverSilent) {
  EngineSizes small = test_sizes();
  small.heap = 20000;
  start_engine(small);
  // Informational messages off, as on a pipe: the resource messages go to user error.
  _Pmem[MEM_QUIET] = make_atom(_P_true);
  std::vector<CELL *> taken;
  struct Row {
    const char *what;
    std::function<void()> run;
    const char *said;
  } rows[] = {
      {"stack message", [] { _Pmresmess("Local stack overflow.\n"); }, "Local stack overflow.\n"},
      {"heap exhausted", [&] { taken.push_back(_Pmhalloc(30000)); }, "\nHeap exhausted.\n"},
  };
  for (const Row &r : rows) {
    // A pending abort would silence the heap message, so each row starts with none.
    P.pending = PENDING_NONE;
    testing::internal::CaptureStderr();
    r.run();
    _Pmabortmess();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(r.said) + "\nAbort\n") << r.what;
    testing::internal::CaptureStderr();
    // The first call used up the resource message, so this one falls under the quiet setting.
    _Pmabortmess();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << r.what << ": a later abort is informational";
  }
  for (CELL *b : taken) _Pmhfree(b, 30000);
  P.pending = PENDING_NONE;
  P.status = STATUS_SUCCESS;
}

TEST_F(HeapTest, GlobalAllocationNeedsMoreThanTheRequestFree) {
  long free_cells = global_free();
  CELL *top = P.gstack;
  CELL *got = _Pmgfalloc(10);
  // The global stack grows towards lower addresses, so the new block starts ten cells below the
  // old top. Unlike heap requests, the size is not rounded to units.
  EXPECT_EQ(top - got, 10);
  EXPECT_EQ(global_free(), free_cells - 10);
}

TEST(MemoryLayout, AreasFollowEachOtherInTheBlock) {
  EngineSizes sizes = test_sizes();
  start_engine(sizes);
  EXPECT_EQ(P.lbottom, P.memstart);
  EXPECT_LT(P.trailbase, P.gbase);
  // The heap starts at the very cell where the stacks end, so gbase belongs to both areas.
  EXPECT_EQ(P.heapbase, P.gbase);
  EXPECT_EQ(P.heapend - P.heapbase, sizes.heap);
  EXPECT_EQ(P.atomtab, P.heapend);
  EXPECT_EQ(P.atomtabend - P.atomtab, sizes.atoms);
  EXPECT_LE(P.gccounts, P.memend);
}

// Cells outside the block, where a small heap spills stored clauses, hold stored terms
// wherever C memory lies, below the block included.
TEST(MemoryLayout, OnlyTheStacksHoldLiveTerms) {
  start_engine(test_sizes());
  // Static and allocated C memory may lie on either side of the block, so on_stack needs a lower
  // bound too: comparing with gbase alone would accept addresses below the block.
  static CELL outside[2];
  std::vector<CELL> spilled(4);
  EXPECT_TRUE(on_stack(P.memstart));
  EXPECT_TRUE(on_stack(P.gbase));
  // gbase itself still counts as stack; the next cell is the first that does not.
  EXPECT_FALSE(on_stack(P.gbase + 1));
  EXPECT_FALSE(on_stack(outside));
  EXPECT_FALSE(on_stack(spilled.data()));
}

}  // namespace
