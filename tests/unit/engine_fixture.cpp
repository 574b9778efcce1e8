// engine_fixture.cpp: the start-up sequence of the engine's term layer for unit tests.
#include "engine_fixture.h"

#include <cstdlib>
#include <cstring>

#include "bm.h"
#include "i.h"
#include "m0.h"
#include "s.h"

static CELL *block = nullptr;

void start_engine(const EngineSizes &sizes) {
  free(block);
  long stack = sizes.local + sizes.global;
  long count = stack + sizes.atoms + sizes.heap + 2;
  block = static_cast<CELL *>(calloc(count, sizeof(CELL)));
  memset(&P, 0, sizeof P);
  memset(_Pmem, 0, sizeof _Pmem);
  P.memstart = block;
  P.memend = block + count - 1;
  _Puinit();
  _Pminit(sizes.atoms, sizes.heap, stack);
  _Pbminit();
  _Piinit();
  P.lstack = P.trailbase = P.lbottom + sizes.local;
  P.gstack = P.gbase;
  *P.trailbase = ref_to(P.gstack);  // the first trail cell holds the initial global top
  P.trail = P.trailbase + 1;
  _cUinit();
}
