// syn.h: what the engine itself uses of the term interface of foreign C code; the
// interface proper is declared in prolog.h.
#ifndef ORV_SYN_H
#define ORV_SYN_H

#include "prolog.h"

extern "C" {

// cz_return_value/1: the result of the last foreign C function call.
int _1cz_return_value(CELL *v);

// $syrun/0: runs the body of the run from C that waits for its loop; fails without one.
int _0_syrun(void);

// PcallF and PcallX of a goal while no step loop is live: the run gets a loop of its own.
int _Pcallfromc(CELL *goal);
int _Pcallxfromc(CELL *goal);

// The stacks have been emptied: no term built outside the runs is left to give back.
void _Pforeign_forget(void);

}  // extern "C"

#endif
