// atoms_test.cpp: atom interning, the probe sequence, property records and the
// predefined table.
#include <cstdlib>
#include <cstring>

#include "engine_fixture.h"
#include "m1.h"

namespace {

// Checks how names become slots in the atom table and how property records hang off them. A name
// is interned to a slot number, which the tests compare directly; a record is then made for that
// slot on demand, and procedures and other definitions are looked up through it. The tests share
// the global engine state P, so the one that changes the current module puts it back.
class AtomTest : public EngineTest {};

TEST_F(AtomTest, NamesInternOnce) {
  CELL a = _Pmfindas("hello");
  CELL b = _Pmfindas("hello");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, _Pmfindas("hellp"));
  EXPECT_EQ(_Pmfindas(""), _P_null);
  EXPECT_EQ(_Pmfindas("[]"), _P_nil);
  EXPECT_EQ(atom_length(a), 5u);
}

TEST_F(AtomTest, SameCodeSumCollidesOneStepOn) {
  // "ab" and "ba" have the same length and code sum: the second goes one home step on.
  CELL ab = _Pmfindas("ab");
  CELL ba = _Pmfindas("ba");
  // The home slot is length plus code sum: 2 + 97 + 98 = 197, so in a table of more than 394 slots
  // the second name lands at 394. Both slots must be free beforehand.
  long home = (2 + 'a' + 'b') % P.atomprime;
  EXPECT_EQ(long(ab), home);
  EXPECT_EQ(long(ba), (2 * home) % P.atomprime);
}

TEST_F(AtomTest, HashMultipleOfTheSizeStartsAtSlotTwo) {
  // One code c with 1 + c == atomprime hashes to slot 0, which becomes 2.
  uint16_t code = uint16_t(P.atomprime - 1);
  // The code has to fit 16 bits, or the cast above would change it and 1 + code would no longer
  // equal atomprime.
  ASSERT_LT(P.atomprime, 65536);
  P.atomtab[2] = 0;  // make sure slot 2 is free for the check
  EXPECT_EQ(_Pmfindks(&code, 1), 2u);
}

TEST_F(AtomTest, RecordsAreMadeOnDemandAndKeepTheName) {
  CELL a = _Pmfindas("foo");
  EXPECT_EQ(atom_record(a), nullptr);
  atomrec *rec = _Pmprop(a);
  EXPECT_EQ(atom_record(a), rec);
  EXPECT_EQ(_Pmprop(a), rec);
  EXPECT_EQ(_Pmfindas("foo"), a) << "still found through the record";
  EXPECT_EQ(atom_length(a), 3u);
}

TEST_F(AtomTest, ProcedureSelectionByModule) {
  CELL a = _Pmfindas("p");
  proprec *pub = _Pmprocdef(a, 1);
  EXPECT_TRUE(pub->flags & PF_PUBLIC) << "made while public is current";
  P.curmod = 3;
  proprec *local = _Pmprocdef(a, 1);
  EXPECT_NE(local, pub);
  EXPECT_FALSE(local->flags & PF_PUBLIC);
  EXPECT_EQ(_Pmprocof(a, 1, 0), local) << "the current module wins";
  P.curmod = 5;
  EXPECT_EQ(_Pmprocof(a, 1, 0), pub) << "else the first public one";
  EXPECT_EQ(_Pmprocof(a, 1, 3), local) << "an explicit module wins at once";
  EXPECT_EQ(_Pmprocof(a, 2, 0), nullptr);
  P.curmod = 0;
}

TEST_F(AtomTest, XdefFindsAnyArityAndPutsNewRecordsFirst) {
  CELL a = _Pmfindas("counter");
  proprec *g = _Pmxdef(a, K_GLOBAL);
  // An arity no caller passes, so the next lookup finds g only if arity is ignored.
  g->arity = 7;
  EXPECT_EQ(_Pmxdef(a, K_GLOBAL), g);
  EXPECT_EQ(_Pmxof(a, K_INSTANCE), nullptr);
  proprec *inst = _Pmxdef(a, K_INSTANCE);
  EXPECT_EQ(atom_record(a)->props, inst);
  EXPECT_EQ(_Pmxof(_Pmfindas("bare"), K_GLOBAL), nullptr);
}

TEST_F(AtomTest, PoolBlocksChainWhenFull) {
  CELL *start = P.propcur;
  for (int i = 0; i < 200; ++i) {
    char name[16];
    snprintf(name, sizeof name, "r%d", i);
    _Pmprop(_Pmfindas(name));
  }
  EXPECT_NE(P.propcur, start);
  EXPECT_NE(start[0], 0u);
  long blocks = 0;
  // Cell 0 of a block links to the next one, and zero ends the chain.
  for (CELL *b = P.propblocks; b; b = reinterpret_cast<CELL *>(b[0])) ++blocks;
  EXPECT_GE(blocks, 1 + 200 / PROPS_PER_BLOCK);
}

TEST_F(AtomTest, PredefinedOperatorsAreInstalled) {
  atomrec *rec = atom_record(_Pmfindas(":-"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->oppri, 1200);
  EXPECT_EQ(rec->opinfix, 1);          // xfx
  EXPECT_EQ(rec->opprepost & 0xF, 1);  // fx
  atomrec *minus = atom_record(_P_minus);
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(minus->oppri, 500);
  EXPECT_EQ(minus->opinfix, 2);        // yfx
}

TEST(AtomTable, FullTableIsFatal) {
  // The loop has no exit of its own, so the child process can end with code 2 only through the
  // fatal error.
  EXPECT_EXIT(
      {
        EngineSizes sizes = test_sizes();
        sizes.atoms = 8009;
        start_engine(sizes);
        for (int i = 0;; ++i) {
          char name[16];
          snprintf(name, sizeof name, "a%d", i);
          _Pmfindas(name);
        }
      },
      testing::ExitedWithCode(2), "Too many atoms.");
}

}  // namespace
