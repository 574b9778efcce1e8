// engine_fixture.cpp: the sizes of the unit tests' memory block.
#include "engine_fixture.h"

EngineSizes test_sizes() {
  EngineSizes sizes;
  sizes.atoms = 8009;
  sizes.heap = 60000;
  sizes.local = 20000;
  sizes.global = 100000;
  sizes.library = false;  // each test builds what it runs
  return sizes;
}
