// stored_blocks_test.cpp: the blocks that a function by which C calls Prolog stores for
// its caller: the caller's release frees them alone, above the floor of the run it is
// in, and leaves the other blocks of the pool in place.
#include "bu1.h"
#include "engine_fixture.h"

namespace {

class StoredBlocksTest : public EngineTest {
 protected:
  void TearDown() override { _Pbufree(); }
};

TEST_F(StoredBlocksTest, ReleaseFreesOnlyTheStoredBlocks) {
  ASSERT_NE(_Pballoc(1), nullptr);  // a wrapper's argument
  _Pbupool_stores_begin();
  ASSERT_NE(_Pballoc(1), nullptr);  // two texts stored for the caller
  ASSERT_NE(_Pballoc(1), nullptr);
  _Pczstored();
  ASSERT_NE(_Pballoc(1), nullptr);  // taken later, not stored
  EXPECT_EQ(bupool_used(), 4);
  _Pczrelease();
  EXPECT_EQ(bupool_used(), 2);
  _Pczrelease();
  EXPECT_EQ(bupool_used(), 2);
  _Pbufree();
  EXPECT_EQ(bupool_used(), 0);
}

TEST_F(StoredBlocksTest, ReleaseInsideARunKeepsTheOuterStores) {
  _Pbupool_stores_begin();
  ASSERT_NE(_Pballoc(1), nullptr);  // stored for a caller outside the run
  _Pczstored();
  BupoolMark mark = _Pbupool_open();
  _Pbupool_stores_begin();
  ASSERT_NE(_Pballoc(1), nullptr);  // stored for a caller inside it
  _Pczstored();
  _Pczrelease();
  EXPECT_EQ(bupool_used(), 1);
  _Pbupool_close(mark);
  _Pczrelease();
  EXPECT_EQ(bupool_used(), 0);
}

}  // namespace
