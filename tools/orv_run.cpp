// orv_run.cpp: runs goals on the machine. Loads a prelude of system clauses and a
// program of interpreted clauses, then runs each goal given with -e through the root
// run, as the toplevel will:
//   orv-run [-prelude FILE] [-unknown ATOM] [-local N] [-global N] [FILE] -e GOAL ...
// FILE defaults to standard input; "-" names standard input explicitly.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bg0.h"
#include "cxmain.h"
#include "bm.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "prolog.h"
#include "s.h"

constexpr long ATOM_TABLE = 16001, HEAP = 300000;

static void usage(const char *program) {
  fprintf(stderr,
          "usage: %s [-prelude FILE] [-unknown ATOM] [-local N] [-global N] [FILE] -e GOAL ...\n",
          program);
  exit(1);
}

static void start_memory(long local, long global) {
  long stack = local + global;
  long count = stack + ATOM_TABLE + HEAP + 2;
  CELL *block = static_cast<CELL *>(calloc(size_t(count), sizeof(CELL)));
  if (!block) {
    fputs("orv-run: Out of memory\n", stderr);
    exit(1);
  }
  P.memstart = block;
  P.memend = block + count - 1;
  _Puinit();
  _Pminit(ATOM_TABLE, HEAP, stack);
  _Pbminit();
  _Piinit();
  P.lstack = P.trailbase = P.lbottom + local;
  _cUinit();
  P.toplevel = 1;
}

static void empty_stacks() {
  P.gstack = P.gbase;
  P.lstack = P.trailbase;
  P.llimit = P.lbottom + 4;
  *P.trailbase = ref_to(P.gstack);
  P.trail = P.trailbase + 1;
}

// Reads every clause of a file (0: standard input) and stores it with the given kind.
static bool load(const char *file, int kind) {
  int source = 0;
  if (file) {
    _Pisee(_Pmfindas(file));
    if (_Pierr) {
      fprintf(stderr, "orv-run: cannot read %s\n", file);
      return false;
    }
    source = 4;
  }
  for (;;) {
    empty_stacks();
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, source);
    if (!read->term) continue;
    if (*read->term == make_atom(_P_eof)) break;
    P.status = 1;
    if (!_Pbg_build(read->term, kind == K_SYSTEM ? nullptr : read->names, kind, -1))
      fprintf(stderr, "orv-run: clause refused near line %d\n", _Pitopline);
  }
  if (file) _Piseen();
  return true;
}

int main(int argc, char **argv) {
  const char *prelude = nullptr, *program = nullptr, *unknown = nullptr;
  long local = 55000, global = 4000000;
  std::vector<const char *> goals;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    bool has_value = i + 1 < argc;
    if (!strcmp(a, "-prelude") && has_value) prelude = argv[++i];
    else if (!strcmp(a, "-unknown") && has_value) unknown = argv[++i];
    else if (!strcmp(a, "-local") && has_value) local = atol(argv[++i]);
    else if (!strcmp(a, "-global") && has_value) global = atol(argv[++i]);
    else if (!strcmp(a, "-e") && has_value) goals.push_back(argv[++i]);
    else if (!strcmp(a, "-")) program = nullptr;
    else if (a[0] == '-' || program) usage(argv[0]);
    else program = a;
  }
  start_memory(local, global);
  if (prelude && !load(prelude, K_SYSTEM)) return 1;
  if (!load(program, K_INTERPRETED)) return 1;
  if (unknown) _Pmem[MEM_UNKNOWN] = make_atom(_Pmfindas(unknown));

  // An abort ends the goal that caused it; the next goal runs on empty stacks. The
  // index is static so that the long jump back cannot clobber it.
  static size_t next_goal = 0;
  if (setjmp(P.abortjb)) {
    P.status = P.pending = 0;
    _Piputas(STREAM_USER_OUT, "aborted\n");
  }
  _Pguarded = 1;
  while (next_goal < goals.size()) {
    empty_stacks();
    if (!_Proot(goals[next_goal++])) _Piputas(STREAM_USER_OUT, "unreadable goal\n");
    _Piflush(STREAM_USER_OUT);
  }
  _Pguarded = 0;
  return 0;
}
