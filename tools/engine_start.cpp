// engine_start.cpp: the shared start-up sequence of the tools, benchmarks and tests.
#include "engine_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bg0.h"
#include "bm.h"
#include "builtin.h"
#include "cxmain.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"

static CELL *block = nullptr;

void start_engine(const EngineSizes &sizes) {
  free(block);
  long stack = sizes.local + sizes.global;
  long count = stack + sizes.atoms + sizes.heap + 2;
  block = static_cast<CELL *>(calloc(size_t(count), sizeof(CELL)));
  if (!block) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  memset(&P, 0, sizeof P);
  memset(_Pmem, 0, sizeof _Pmem);
  P.memstart = block;
  P.memend = block + count - 1;
  _Puinit();
  _Pminit(sizes.atoms, sizes.heap, stack);
  _Pbminit();
  _Piinit();
  P.trailbase = P.lbottom + sizes.local;
  empty_stacks();
  _cUinit();
  if (sizes.library) _Pbuiltin();
  P.toplevel = 1;
}

bool load_clauses(const char *file, int kind) {
  int source = 0;
  if (file) {
    _Pisee(_Pmfindas(file));
    if (_Pierr) return false;
    source = 4;
  }
  for (;;) {
    empty_stacks();
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, source);
    if (!read->term) {
      if (_Pinfcb->eof) break;  // a syntax error at the end of the input
      continue;
    }
    if (*read->term == make_atom(_P_eof)) break;
    P.status = STATUS_SUCCESS;
    if (!_Pbg_build(read->term, kind == K_SYSTEM ? nullptr : read->names, kind, -1))
      fprintf(stderr, "clause refused near line %d\n", _Pitopline);
  }
  if (file) _Piseen();
  return true;
}
