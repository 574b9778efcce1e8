// bc_control.h: the control builtins of the machine: true, fail, the cut-transparency
// mark, break levels and end, abort, the call depth, the break-level query, the count of
// choice points and the catch frame with throw.
#ifndef ORV_BC_CONTROL_H
#define ORV_BC_CONTROL_H

#include "prolog.h"

extern "C" {

int _0true(void);
int _0break(void);
int _0end(void);
int _PbreakExec(const char *text);
int _PnobreakExec(CELL *goal);
int _0fail(void);
int _0_(void);          // $/0
int _1depth(CELL *depth);
int _1_nn(CELL *level);
int _1_choices(CELL *count);  // $choices/1
PF _3_catch(Q *p, CELL *cf);
int _1_throw(CELL *ball);

}  // extern "C"

#endif
