// builtin.h: the library of builtins written in Prolog, registered in module public.
#ifndef ORV_BUILTIN_H
#define ORV_BUILTIN_H

#include "prolog.h"

extern "C" {

// Registers the library: the library compiled into the program, or (in the program that
// compiles it) the sources built in, read as system clauses of public.
void _Pbuiltin(void);

// Gives the compiled library's predicates their code back when a memory image is
// restored (_Pmrestore): an image keeps no code addresses of it (nothing for the
// library read from sources).
void _Pbuiltin_code(void);

}  // extern "C"

// The code of the compiled library's =/2, compound/1 and =../2 (0 while the library is
// read as text): a call of =/2 unifies its two arguments, one of compound/1 tests its
// argument, and neither does anything else, so the interpreter runs them in place; =../2
// it runs in place as that code runs it (univ_goal).
extern void *library_unify_code, *library_compound_code, *library_univ_code;

// throw/1 from C: fails into the innermost catch whose tag matches the ball; returns
// when there is none.
void throw_ball(CELL *ball);

// The library's Prolog sources, in loading order, ended by 0 (generated at build time).
extern const char *const orv_library_sources[];
extern const char *const orv_library_names[];

#endif
