// startup_test.cpp: the sizes of the memory block from the start-up options, the
// layout both deliverables share, and what the layout leaves untouched.
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "cxmain_start.h"
#include "m0.h"
#include "prolog.h"
#include "s.h"

namespace {

LayoutResult lay_out(const StartSizes &sizes) {
  memset(&P, 0, sizeof P);
  memset(_Pmem, 0, sizeof _Pmem);
  _Puinit();
  return _Pplayout(sizes);
}

StartSizes sizes(long memory, long atoms, long heap, long local, long global) {
  StartSizes s;
  s.memory = memory;
  s.atoms = atoms;
  s.heap = heap;
  s.local = local;
  s.global = global;
  return s;
}

TEST(StartupSizes, DefaultsAreOneSetOfLargeStacks) {
  EXPECT_EQ(DEFAULT_GLOBAL, 33554432);
  EXPECT_EQ(DEFAULT_LOCAL, 4194304);
  EXPECT_EQ(DEFAULT_HEAP, 8388608);
  EXPECT_EQ(DEFAULT_ATOMS, 250007);
  EXPECT_EQ(DEFAULT_ATOMS, next_prime(250000));
  EXPECT_EQ(DEFAULT_MEMORY, 33554432 + 4194304 + 8388608 + 250007);
}

TEST(StartupSizes, NextPrime) {
  struct Row { long n, prime; } rows[] = {
      {-1, 8009}, {0, 8009}, {100, 8009}, {8009, 8009}, {8010, 8011},
      {9409, 9413},  // 97 squared
      {16000, 16001}, {20000, 20011}, {250000, 250007}};
  for (const Row &r : rows) EXPECT_EQ(next_prime(r.n), r.prime) << r.n;
}

// Each row: the sizes given, then the block, the stack budget, the heap and the atom
// table that the layout makes of them.
TEST(StartupSizes, TheBlockIsSizedAndLaidOut) {
  struct Row {
    StartSizes given;
    long count, stacks, heap, atoms;
  } rows[] = {
      {StartSizes(), DEFAULT_MEMORY, DEFAULT_LOCAL + DEFAULT_GLOBAL, DEFAULT_HEAP, 250007},
      // -m beyond the sum: the stacks get the rest, 1000000 - 2 - 16001 - 300000.
      {sizes(1000000, 16001, 300000, 55000, 229000), 1000000, 683997, 300000, 16001},
      // the sum beyond -m: the block is the sum, the stacks exactly local + global
      {sizes(1, 16001, 300000, 55000, 229000), 600001, 284000, 300000, 16001},
      // a small heap is raised, a small atom table too
      {sizes(0, 100, 5000, 55000, 229000), 55000 + 229000 + 8009 + 20000, 284000, 20000, 8009},
      {sizes(0, 9409, 20000, 1024, 10000), 1024 + 10000 + 9413 + 20000, 11024, 20000, 9413},
  };
  for (const Row &r : rows) {
    ASSERT_EQ(lay_out(r.given), LayoutResult::laid_out) << r.count;
    EXPECT_EQ(P.memend - P.memstart + 1, r.count);
    EXPECT_EQ(P.gbase - P.memstart, r.stacks - collector_table_cells(r.stacks));
    EXPECT_EQ(P.heapend - P.heapbase, r.heap);
    EXPECT_EQ(P.atomprime, r.atoms);
    EXPECT_EQ(P.atomtabend - P.atomtab, r.atoms);
    EXPECT_LE(P.gccounts, P.memend);
    // The stacks are empty: the first trail cell holds the global-stack top.
    EXPECT_EQ(P.trailbase - P.lbottom, r.given.local);
    EXPECT_EQ(P.lstack, P.trailbase);
    EXPECT_EQ(P.gstack, P.gbase);
    EXPECT_EQ(P.trail, P.trailbase + 1);
    EXPECT_EQ(*P.trailbase, ref_to(P.gstack));
  }
}

TEST(StartupSizes, SizesThatCannotBeLaidOut) {
  struct Row {
    StartSizes given;
    LayoutResult result;
  } rows[] = {
      {sizes(-1, 16001, 300000, 55000, 229000), LayoutResult::bad_size},
      {sizes(0, -1, 300000, 55000, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, -1, 55000, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, -1, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, 55000, -1), LayoutResult::bad_size},
      // no room for the first frames, or for the global stack beside the collector tables
      {sizes(0, 16001, 300000, 0, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, 10, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, MIN_LOCAL - 1, 229000), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, 55000, 0), LayoutResult::bad_size},
      {sizes(0, 16001, 300000, 4194304, 100000), LayoutResult::bad_size},
      // a larger -m gives the global stack what -g does not
      {sizes(DEFAULT_MEMORY, 16001, 300000, 55000, 0), LayoutResult::laid_out},
      // beyond the address space
      {sizes(0, 16001, 300000, 55000, long(1) << 50), LayoutResult::no_memory},
      {sizes(long(1) << 62, 16001, 300000, 55000, 229000), LayoutResult::no_memory},
  };
  for (const Row &r : rows)
    EXPECT_EQ(lay_out(r.given), r.result)
        << r.given.memory << " " << r.given.atoms << " " << r.given.heap << " " << r.given.local
        << " " << r.given.global;
}

// Only the pages that the layout uses are backed: nothing writes the whole block.
TEST(StartupSizes, TheLayoutTouchesFewPages) {
  ASSERT_EQ(lay_out(StartSizes()), LayoutResult::laid_out);
  long page = sysconf(_SC_PAGESIZE);
  uintptr_t start = reinterpret_cast<uintptr_t>(P.memstart) & ~uintptr_t(page - 1);
  size_t bytes = reinterpret_cast<uintptr_t>(P.memend + 1) - start;
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  ASSERT_EQ(mincore(reinterpret_cast<void *>(start), bytes, resident.data()), 0);
  size_t touched = 0;
  for (unsigned char r : resident) touched += r & 1;
  EXPECT_LT(touched, resident.size() / 10) << touched << " of " << resident.size() << " pages";
}

}  // namespace
