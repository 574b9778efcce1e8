// engine_start.h: the start-up sequence the development tools, benchmarks and unit tests
// share: a block of exactly the sizes asked for, laid out by the program's own layout
// into stacks, heap and atom table, with characters, modules, streams, the boot file
// when asked for and the builtin library.
#ifndef ORV_TOOLS_ENGINE_START_H
#define ORV_TOOLS_ENGINE_START_H

#include "cxmain.h"
#include "prolog.h"

// Sizes in cells.
struct EngineSizes {
  long atoms = 16001;  // an odd prime
  long heap = 300000;
  long local = 55000;
  long global = 4000000;
  bool library = true;  // load the builtin library
  bool boot = false;    // read prolog.boot of the library directory first, as the program does
};

// Lays out a fresh block (releasing the previous one) and leaves the stacks empty; sizes
// that cannot be laid out end the process with status 1.
void start_engine(const EngineSizes &sizes = EngineSizes());

// Reads every clause of a file (0: standard input) and stores it as a clause of the
// given procedure kind, interpreted clauses with their variable names. The system
// clauses of a file replace those an earlier file gave the same procedure, so that a
// test's own error reporter stands in for the boot file's. False when the file cannot
// be opened; refused clauses are reported on standard error.
bool load_clauses(const char *file, int kind);

#endif
