// bench_support.h: what the benchmarks share: starting the engine with the prelude and
// the program named on the command line, and timing one goal.
#ifndef ORV_BENCH_SUPPORT_H
#define ORV_BENCH_SUPPORT_H

#include "engine_start.h"

// Starts the engine with sizes, the boot file read (the control constructs of the goals
// come from it), and loads argv[1] as system clauses and argv[2] as the program. False,
// after a message, when the command line is short ("usage: PROGRAM ARGS") or a file
// cannot be read.
bool start_benchmark(int argc, char **argv, EngineSizes sizes, const char *args);

// Runs goal once on emptied stacks and gives the seconds it took; a goal that does not
// succeed is reported on standard error.
double timed_goal(const char *goal);

#endif
