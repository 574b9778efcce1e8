// engine_fixture.h: each test starts from a fresh memory block with atoms, characters,
// modules and streams, so unit tests can build, read and run terms.
#ifndef ORV_TEST_ENGINE_FIXTURE_H
#define ORV_TEST_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include "engine_start.h"
#include "prolog.h"

// Sizes in cells, small enough that tests can fill the areas; no builtin library.
EngineSizes test_sizes();

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { start_engine(test_sizes()); }
};

#endif
