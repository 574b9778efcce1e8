// bg2.h: global values (setval/2, getval/2), the system cells (setmem/2, getmem/2) and
// self-contained heap copies of terms. A stored word is an immediate cell itself or a
// pointer to a heap block; readers always get a copy on the global stack.
#ifndef ORV_BG2_H
#define ORV_BG2_H

#include "prolog.h"

extern "C" {

// Stores the term's cell (an immediate) or a new heap block holding a copy of it into
// the destination word. The copy's variables are real ones: the first occurrence is an
// unbound cell, the others refer to it, so _Ppcopy0 copies the block without a frame.
void _Pbgcopyh(CELL *term, CELL *destination);

int _2setval(CELL *atom, CELL *value);
int _2getval(CELL *atom, CELL *value);
int _2getmem(CELL *n, CELL *value);
int _2setmem(CELL *n, CELL *value);

}  // extern "C"

#endif
