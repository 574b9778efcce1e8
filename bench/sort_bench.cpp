// sort_bench.cpp: time per element of sort/2 on pseudo-random integers and of keysort/2
// on pairs with repeating keys, for lists of 10,000 and 100,000 elements side by side.
// Both sizes sort the same number of elements in all; the ratio of their times per
// element is about 1.25 for n log n work and 10 for quadratic work. A list that the
// interpreter builds is spread over the global stack, so every walk over a long one
// misses the cache: the walk row times one length/2 over the same lists for reference.
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "cxmain_start.h"

constexpr long TOTAL = 1000000;  // elements sorted per size

static double run(const std::string &goal) { return timed_goal(goal.c_str()); }

static std::string counter(long n) {
  std::string c = "[";
  for (long i = 0; i < n; ++i) c += i ? ",x" : "x";
  return c + "]";
}

// Seconds per element of one sort of n elements: the loop with the sort less the loop
// without it.
static double per_element(const char *sort, const char *data, long n) {
  long runs = TOTAL / n;
  std::string args = std::to_string(n) + ", " + counter(runs);
  double with = run(std::string(sort) + "(" + args + ")");
  double without = run(std::string("base(") + data + ", " + args + ")");
  return (with - without) / double(TOTAL);
}

int main(int argc, char **argv) {
  EngineSizes sizes;
  sizes.local = DEFAULT_LOCAL;
  sizes.global = DEFAULT_GLOBAL;
  if (!start_benchmark(argc, argv, sizes, "PRELUDE PROGRAM")) return 1;
  struct Row {
    const char *name, *goal, *data;
  } rows[] = {{"sort/2", "sort_ints", "ints"},
              {"keysort/2", "keysort_pairs", "pairs"},
              {"walk", "walk_ints", "ints"}};
  run("sort_ints(10000, [x])");  // warm-up
  for (const Row &r : rows) {
    double small = per_element(r.goal, r.data, 10000);
    double large = per_element(r.goal, r.data, 100000);
    printf("%-9s 10000: %6.1f ns/element  100000: %6.1f ns/element  ratio %.2f"
           " (n log n 1.25, n^2 10)\n",
           r.name, small * 1e9, large * 1e9, large / small);
  }
  return 0;
}
