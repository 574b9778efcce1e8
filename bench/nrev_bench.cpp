// nrev_bench.cpp: logical inferences per second of the interpreter on naive reverse of a
// 30-element list. Runs 2^N reversals (N from the command line, default 15) after one
// warm-up round and prints the rate; compare runs of two builds, never a fixed number.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cxmain.h"
#include "engine_start.h"
#include "m1.h"

constexpr double INFERENCES_PER_NREV = 496;

static double run(const std::string &goal) {
  empty_stacks();
  auto start = std::chrono::steady_clock::now();
  _Proot(goal.c_str());
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s PRELUDE PROGRAM [N]\n", argv[0]);
    return 1;
  }
  int n = argc > 3 ? atoi(argv[3]) : 15;
  EngineSizes sizes;
  sizes.boot = true;  // the control constructs of the goal come from the boot file
  start_engine(sizes);
  if (!load_clauses(argv[1], K_SYSTEM) || !load_clauses(argv[2], K_INTERPRETED)) {
    fprintf(stderr, "%s: cannot read the program\n", argv[0]);
    return 1;
  }
  std::string counter = "[";
  for (int i = 0; i < n; ++i) counter += i ? ",x" : "x";
  counter += "]";
  std::string goal = "double(" + counter + ", [x], C), bench(C)";
  run("double([x,x,x,x,x,x,x,x,x,x], [x], C), bench(C)");
  double seconds = run(goal);
  double reversals = double(1L << n);
  printf("nrev30: %.0f reversals in %.3f s, %.0f LIPS\n", reversals, seconds,
         reversals * INFERENCES_PER_NREV / seconds);
  return 0;
}
