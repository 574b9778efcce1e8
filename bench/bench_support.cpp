// bench_support.cpp: start-up and goal timing for the benchmarks.
#include "bench_support.h"

#include <chrono>
#include <cstdio>

#include "cxmain.h"
#include "m1.h"

bool start_benchmark(int argc, char **argv, EngineSizes sizes, const char *args) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s %s\n", argv[0], args);
    return false;
  }
  // sizes is the function's own copy, so the caller's value keeps its boot setting.
  sizes.boot = true;
  start_engine(sizes);
  // When the first load fails, || skips the second.
  if (!load_clauses(argv[1], K_SYSTEM) || !load_clauses(argv[2], K_INTERPRETED)) {
    fprintf(stderr, "%s: cannot read the program\n", argv[0]);
    return false;
  }
  return true;
}

double timed_goal(const char *goal) {
  // Done before the clock starts, so emptying the stacks is not timed.
  empty_stacks();
  auto start = std::chrono::steady_clock::now();
  // A goal that fails still yields its elapsed time.
  if (_Proot(goal) != 1) fprintf(stderr, "%s did not succeed\n", goal);
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}
