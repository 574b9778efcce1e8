// hash_bench.cpp: a keyed hash collection of 100,000 integer keys: the time to put them
// all (the table growing from 62 entries) and to get them all back, against running the
// same loops without the collection. Compare runs of two builds, never a fixed number.
#include <cstdio>

#include "bench_support.h"
#include "cxmain.h"

int main(int argc, char **argv) {
  EngineSizes sizes;
  sizes.heap = 2000000;  // two tables of 262142 entries at the end, and the values
  if (!start_benchmark(argc, argv, sizes, "PRELUDE PROGRAM")) return 1;
  _Proot("'$collections'");
  _Proot("setup");
  timed_goal("bench_put(1000)");
  double reference = timed_goal("reference(100000)");
  double put = timed_goal("bench_put(100000)");
  double get = timed_goal("bench_get(100000)");
  printf("keyed hash of 100000 keys: put %.3f s, get %.3f s; the loops alone: %.3f s\n", put, get,
         reference);
  return 0;
}
