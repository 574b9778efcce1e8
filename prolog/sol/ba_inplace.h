// ba_inplace.h: arithmetic on stored terms in place: the interpreter runs is/2 and the
// comparisons on small integers against the running frame, so their expressions are
// neither copied to the global stack nor walked on the value stack.
#ifndef ORV_BA_INPLACE_H
#define ORV_BA_INPLACE_H

#include "prolog.h"

struct proprec;

// 1 when atom/2 may name is/2 or a comparison (a quick test before the procedure is
// looked up).
bool may_be_arithmetic(CELL atom);

// Runs the goal g of two arguments, stored with frame as its frame or live, that calls
// proc, when proc is is/2 or a comparison with its builtin body and the expressions are
// small integers or made of them by +/2, -/2, */2, -/1, mod/2, ///2 and //2 with every
// value on the way a small integer: 1 when it succeeded, 0 when it failed, with the
// status word as the builtin leaves it. -1 when it was not run, and nothing was bound.
// With comparisons_only, is/2 is not run either: what runs binds nothing.
int arithmetic_in_place(CELL *g, CELL *frame, const proprec *proc, bool comparisons_only = false);

#endif
