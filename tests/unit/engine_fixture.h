// engine_fixture.h: sets up one memory block with atoms, characters and streams, as
// start-up does, so unit tests can build and read terms.
#ifndef ORV_TEST_ENGINE_FIXTURE_H
#define ORV_TEST_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include "prolog.h"

// Sizes in cells; small enough that tests can fill the areas.
struct EngineSizes {
  long atoms = 8009;
  long heap = 60000;
  long local = 20000;
  long global = 100000;
};

// Allocates and lays out a fresh block (the previous one, if any, is released).
void start_engine(const EngineSizes &sizes = EngineSizes());

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { start_engine(); }
};

#endif
