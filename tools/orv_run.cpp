// orv_run.cpp: runs goals on the machine. Reads the boot file of the library directory
// (ORV) as the program does, then preludes of system clauses, which replace boot-file
// procedures they define again, and a program of interpreted clauses, and runs each goal
// given with -e through the root run, as the toplevel does; a goal that fails prints "no":
//   orv-run [-prelude FILE]... [-unknown ATOM] [-local N] [-global N] [-l N] [-g N] [-h N]
//           [FILE] -e GOAL ...
// Sizes count cells; -l, -g and -h (local stack, global stack, heap) take the program's
// forms, with K and M suffixes. FILE defaults to standard input; "-" names standard input
// explicitly.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cxmain.h"
#include "engine_start.h"
#include "i.h"
#include "m1.h"
#include "prolog.h"
#include "s.h"

static void usage(const char *program) {
  fprintf(stderr,
          "usage: %s [-prelude FILE]... [-unknown ATOM] [-local N] [-global N] [-l N] [-g N] "
          "[-h N] [FILE] -e GOAL ...\n",
          program);
  exit(1);
}

// A size in the program's form; a malformed or negative one is a usage error.
static long size_option(const char *program, const char *text) {
  long n = _Pugetint(text);
  if (n < 0) usage(program);
  return n;
}

int main(int argc, char **argv) {
  const char *program = nullptr, *unknown = nullptr;
  std::vector<const char *> preludes;
  EngineSizes sizes;
  sizes.boot = true;
  std::vector<const char *> goals;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    bool has_value = i + 1 < argc;
    if (!strcmp(a, "-prelude") && has_value) preludes.push_back(argv[++i]);
    else if (!strcmp(a, "-unknown") && has_value) unknown = argv[++i];
    else if (!strcmp(a, "-local") && has_value) sizes.local = atol(argv[++i]);
    else if (!strcmp(a, "-global") && has_value) sizes.global = atol(argv[++i]);
    else if (!strcmp(a, "-l") && has_value) sizes.local = size_option(argv[0], argv[++i]);
    else if (!strcmp(a, "-g") && has_value) sizes.global = size_option(argv[0], argv[++i]);
    else if (!strcmp(a, "-h") && has_value) sizes.heap = size_option(argv[0], argv[++i]);
    else if (!strcmp(a, "-e") && has_value) goals.push_back(argv[++i]);
    else if (!strcmp(a, "-")) program = nullptr;
    else if (a[0] == '-' || program) usage(argv[0]);
    else program = a;
  }
  start_engine(sizes);
  for (const char *prelude : preludes) {
    if (!load_clauses(prelude, K_SYSTEM)) {
      fprintf(stderr, "orv-run: cannot read %s\n", prelude);
      return 1;
    }
  }
  if (!load_clauses(program, K_INTERPRETED)) {
    fprintf(stderr, "orv-run: cannot read %s\n", program);
    return 1;
  }
  if (unknown) _Pmem[MEM_UNKNOWN] = make_atom(_Pmfindas(unknown));

  // An abort ends the goal that caused it; the next goal runs on empty stacks. The
  // index is static so that the long jump back cannot clobber it.
  static size_t next_goal = 0;
  if (setjmp(P.abortjb)) {
    P.status = STATUS_FAIL;
    P.pending = PENDING_NONE;
    _Piputas(STREAM_USER_OUT, "aborted\n");
  }
  _Pguarded = 1;
  while (next_goal < goals.size()) {
    empty_stacks();
    switch (_Proot(goals[next_goal++])) {
      case ROOT_UNREADABLE: _Piputas(STREAM_USER_OUT, "unreadable goal\n"); break;
      case ROOT_FAILED: _Piputas(STREAM_USER_OUT, "no\n"); break;
    }
    _Piflush(STREAM_USER_OUT);
  }
  _Pguarded = 0;
  return 0;
}
