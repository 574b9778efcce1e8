// findall_bench.cpp: findall/3 over 100,000 solutions of a generator, against running
// through the same solutions without collecting them; prints both times and their
// ratio. Compare runs of two builds, never a fixed number.
#include <cstdio>

#include "bench_support.h"
#include "cxmain.h"

int main(int argc, char **argv) {
  EngineSizes sizes;
  sizes.heap = 2000000;  // the solutions wait on the heap: about five cells each
  if (!start_benchmark(argc, argv, sizes, "PRELUDE PROGRAM")) return 1;
  _Proot("'$collections'");
  timed_goal("bench(1000)");
  double reference = timed_goal("reference(100000)");
  double collect = timed_goal("bench(100000)");
  printf("findall over 100000 solutions: %.3f s; the solutions alone: %.3f s; ratio %.2f\n",
         collect, reference, reference > 0 ? collect / reference : 0.0);
  return 0;
}
