// cxmain_start.h: start-up pieces both deliverables share: sizes, the boot loader,
// loading Prolog text held in memory, the program's arguments and the exit.
#ifndef ORV_CXMAIN_START_H
#define ORV_CXMAIN_START_H

#include <string>

#include "prolog.h"

// ---- start-up sizes ----

// The smallest odd prime not below max(n, 8009): the atom table's size for n entries.
constexpr long odd_prime_from(long n) {
  long c = n < 8009 ? 8009 : n;
  if (c % 2 == 0) ++c;
  for (;; c += 2) {
    bool prime = true;
    for (long d = 3; d <= c / d; d += 2)
      if (c % d == 0) {
        prime = false;
        break;
      }
    if (prime) return c;
  }
}

// The default sizes, in cells, of both deliverables: the stacks hold lists of millions
// of elements and recursions millions of calls deep. Only the pages that are used cost
// memory, so large defaults cost nothing at start.
constexpr long DEFAULT_GLOBAL = 32L << 20;
constexpr long DEFAULT_LOCAL = 4L << 20;
constexpr long DEFAULT_HEAP = 8L << 20;
constexpr long DEFAULT_ATOMS = odd_prime_from(250000);
constexpr long DEFAULT_MEMORY = DEFAULT_GLOBAL + DEFAULT_LOCAL + DEFAULT_HEAP + DEFAULT_ATOMS;

// The least heap, and the least stacks that start-up can lay out: the local stack holds
// the root frame, its choice point and the frames of start-up's goals above the
// overflow limit; the global stack holds the first trail cell and the margin that a
// compiled clause asks for on entry, twice over.
constexpr long MIN_HEAP = 20000;
constexpr long MIN_LOCAL = 1024;
constexpr long MIN_GLOBAL = 4096;

// Sizes as the command line gives them; a value that is not given keeps its default.
struct StartSizes {
  long memory = DEFAULT_MEMORY;  // the least size of the whole block
  long atoms = DEFAULT_ATOMS;    // atom-table entries, raised to an odd prime
  long heap = DEFAULT_HEAP;      // raised to MIN_HEAP
  long local = DEFAULT_LOCAL;
  long global = DEFAULT_GLOBAL;  // the global stack also gets what the block has beyond
};

enum class LayoutResult { laid_out, bad_size, no_memory };

// Sizes the block from the start-up sizes, reserves it (releasing one made by an
// earlier call), lays out its areas and leaves the stacks empty, the first trail cell
// holding the global-stack top. bad_size for a negative size or stacks too small to lay
// out (a usage error), no_memory when the block cannot be reserved. Character tables
// (_Puinit) come first.
LayoutResult _Pplayout(const StartSizes &sizes);

// For sizes that _Pplayout refused as bad_size: which size is wrong and the least that
// works, as a line for the usage error.
std::string _Ppsize_problem(const StartSizes &sizes);

// The heap cells start-up leaves free for the program, at the least.
constexpr long HEAP_PROGRAM_ROOM = 8192;
// After the library has been loaded: "" when the heap held it, else a line for the usage
// error with the least heap size that holds what start-up took and HEAP_PROGRAM_ROOM more.
std::string _Ppheap_problem(const StartSizes &sizes);

extern "C" {

extern int _Pstandalone;  // 1 when a goal was given with -e
extern int pargc;         // the program's own arguments, the words after "=="
extern char **pargv;

// The smallest odd prime not below max(n, 8009).
long next_prime(long n);

// Writes text and n ("%s %d") on standard error and ends the process with status 1.
[[noreturn]] void booterror(const char *text, int n);

// Reads the current input to its end, storing every term as a system clause, then
// closes it and links the first clause of repeat/0 to itself.
void _Ppbootload(void);

int _1_argc(CELL *n);
int _2_argv(CELL *i, CELL *a);
int _2_envname(CELL *name, CELL *path);
int _2_version(CELL *version, CELL *unused);

// Run by the first call of $version/2: the program registers its own modules there.
extern void (*_Ppversion_hook)(void);

// Closes and resets the streams and ends the process.
[[noreturn]] void Pexit(int status);

// Ends the process with the status after flushing the C streams: through the host's own
// exit when one is set (a JVM must stop its threads before the process ends), otherwise
// by exit(3). Every end of the process that the engine decides comes here.
[[noreturn]] void _Ppend_process(int status);
extern void (*_Ppexit_hook)(int status);

}  // extern "C"

// Reads a Prolog text held in memory as the file name and stores every clause as a
// clause of the given procedure kind in the current module; a clause that does not read
// or store is reported on standard error with its line. Returns the number of such.
long _Ppload_text(const char *text, int kind, const char *name);

// The library directory: ORV, else the installed one beside the running program, else
// the install's (PREFIX/lib/orv).
const char *library_directory();

#endif
