// findall_bench.cpp: findall/3 over 100,000 solutions of a generator, against running
// through the same solutions without collecting them; prints both times and their
// ratio. Compare runs of two builds, never a fixed number.
#include <chrono>
#include <cstdio>

#include "cxmain.h"
#include "engine_start.h"
#include "m1.h"

static double run(const char *goal) {
  empty_stacks();
  auto start = std::chrono::steady_clock::now();
  _Proot(goal);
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
  sizes.heap = 2000000;  // the solutions wait on the heap: about five cells each
  start_engine(sizes);
  if (!load_clauses(argv[1], K_SYSTEM) || !load_clauses(argv[2], K_INTERPRETED)) {
    fprintf(stderr, "%s: cannot read the program\n", argv[0]);
    return 1;
  }
  _Proot("'$collections'");
  run("bench(1000)");
  double reference = run("reference(100000)");
  double collect = run("bench(100000)");
  printf("findall over 100000 solutions: %.3f s; the solutions alone: %.3f s; ratio %.2f\n",
         collect, reference, reference > 0 ? collect / reference : 0.0);
  return 0;
}
