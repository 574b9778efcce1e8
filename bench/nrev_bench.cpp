// nrev_bench.cpp: logical inferences per second of the interpreter on naive reverse of a
// 30-element list. Runs 2^N reversals (N from the command line, default 15) after one
// warm-up round and prints the rate; compare runs of two builds, never a fixed number.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"

constexpr double INFERENCES_PER_NREV = 496;

int main(int argc, char **argv) {
  if (!start_benchmark(argc, argv, EngineSizes{}, "PRELUDE PROGRAM [N]")) return 1;
  int n = argc > 3 ? atoi(argv[3]) : 15;
  std::string counter = "[";
  for (int i = 0; i < n; ++i) counter += i ? ",x" : "x";
  counter += "]";
  std::string goal = "double(" + counter + ", [x], C), bench(C)";
  timed_goal("double([x,x,x,x,x,x,x,x,x,x], [x], C), bench(C)");
  double seconds = timed_goal(goal.c_str());
  double reversals = double(1L << n);
  printf("nrev30: %.0f reversals in %.3f s, %.0f LIPS\n", reversals, seconds,
         reversals * INFERENCES_PER_NREV / seconds);
  return 0;
}
