// gc_bench.cpp: the stack collector's time per collection and per live cell, for live
// sets of 10^5 and 10^6 cells, in a global stack of the default size and in one eight
// times as large. The work of a collection follows the used part of the stack: the
// times per live cell of the two sizes of live set are about equal, and so are those of
// the two reserved sizes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "cxmain_start.h"

constexpr long COLLECTIONS = 20;

int main(int argc, char **argv) {
  long factor = argc > 3 ? atol(argv[3]) : 1;
  EngineSizes sizes;
  sizes.local = DEFAULT_LOCAL;
  sizes.global = DEFAULT_GLOBAL * (factor > 0 ? factor : 1);
  if (!start_benchmark(argc, argv, sizes, "PRELUDE PROGRAM [GLOBAL-FACTOR]")) return 1;
  timed_goal("keep(1000, 2)");  // warm-up
  for (long cells : {100000L, 1000000L}) {
    std::string n = std::to_string(cells / 4);  // a list element takes four cells
    std::string k = std::to_string(COLLECTIONS);
    double with = timed_goal(("keep(" + n + ", " + k + ")").c_str());
    double without = timed_goal(("base(" + n + ", " + k + ")").c_str());
    double each = (with - without) / double(COLLECTIONS);
    printf("collector  global x%ld  live %7ld cells: %8.3f ms/collection  %5.2f ns/live cell\n",
           factor, cells, each * 1e3, each / double(cells) * 1e9);
  }
  return 0;
}
