// cu_arith.h: the arithmetic of compiled modules: what the error raiser and the builtin
// table need of it (the routines generated code calls are declared in prolog.h).
#ifndef ORV_CU_ARITH_H
#define ORV_CU_ARITH_H

#include "prolog.h"

// The goal of the compiled arithmetic statement that is raising an error, as a report
// shows an interpreted goal (the copy is made already): built on the global stack from
// its skeleton and the clause's slots; 0 outside such a statement. Taken once: a second
// call gives 0.
CELL *_Pa_compiled_culprit();

// A call that compiled code makes of an undefined predicate: goal is the term called,
// skeleton its goal as the clause holds it (as an arithmetic statement's), cf the
// clause's frame. The report of the call shows the goal built from the skeleton, so that
// it shares the values of the clause's variables as an interpreted clause's report does.
void _Pa_undefined_call(CELL *goal, const CELL *skeleton, CELL *cf);

// The goal that the report of an undefined call of goal shows, when compiled code made
// that call (_Pa_undefined_call), else 0. Taken once, as _Pa_compiled_culprit.
CELL *_Pa_undefined_culprit(CELL *goal);

// Forgets the compiled arithmetic statement under way, empties the value stack and gives
// back the error handler that the compiler's evaluation put aside: what an abort left,
// when the stacks are emptied after it.
void _Pa_compiled_reset();

// $pMucalc/2: the compiler's evaluation of a constant expression; fails, quietly, where
// is/2 raises an error.
int _2_pMucalc(CELL *e, CELL *r);

#endif
