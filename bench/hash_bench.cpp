// hash_bench.cpp: a keyed hash collection of 100,000 integer keys: the time to put them
// all (the table growing from 62 entries) and to get them all back, against running the
// same loops without the collection. Compare runs of two builds, never a fixed number.
#include <chrono>
#include <cstdio>

#include "cxmain.h"
#include "engine_start.h"
#include "m1.h"

static double run(const char *goal) {
  empty_stacks();
  auto start = std::chrono::steady_clock::now();
  if (_Proot(goal) != 1) fprintf(stderr, "%s did not succeed\n", goal);
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s PRELUDE PROGRAM\n", argv[0]);
    return 1;
  }
  EngineSizes sizes;
  sizes.boot = true;
  sizes.heap = 2000000;  // two tables of 262142 entries at the end, and the values
  start_engine(sizes);
  if (!load_clauses(argv[1], K_SYSTEM) || !load_clauses(argv[2], K_INTERPRETED)) {
    fprintf(stderr, "%s: cannot read the program\n", argv[0]);
    return 1;
  }
  _Proot("'$collections'");
  _Proot("setup");
  run("bench_put(1000)");
  double reference = run("reference(100000)");
  double put = run("bench_put(100000)");
  double get = run("bench_get(100000)");
  printf("keyed hash of 100000 keys: put %.3f s, get %.3f s; the loops alone: %.3f s\n", put, get,
         reference);
  return 0;
}
