// cxmain_start.h: start-up pieces both deliverables share: sizes, the boot loader,
// loading Prolog text held in memory, the program's arguments and the exit.
#ifndef ORV_CXMAIN_START_H
#define ORV_CXMAIN_START_H

#include "prolog.h"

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

// Closes and resets the streams and ends the process.
[[noreturn]] void Pexit(int status);

}  // extern "C"

// Reads a Prolog text held in memory as the file name and stores every clause as a
// clause of the given procedure kind in the current module; a clause that does not read
// or store is reported on standard error with its line. Returns the number of such.
long _Ppload_text(const char *text, int kind, const char *name);

// The library directory: ORV, else "/usr/lib/orv".
const char *library_directory();

#endif
