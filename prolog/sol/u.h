// u.h: term blocks: heap copies of terms, cell and byte copies, float boxes, and
// compounds of fresh variables on the global stack.
#ifndef ORV_U_H
#define ORV_U_H

#include "prolog.h"

extern "C" {

void _Pcellcpy(CELL *dst, const CELL *src, long n);
void _Pbytecpy(void *dst, const void *src, long n);
long _Pusize(const CELL *t);
long _Puevalsize(CELL *t);
CELL *_Puhbuild(CELL *t, CELL *cell, CELL *free);
void _Puhfree(CELL *block);
double _Prvalof8(const CELL *box);
void _Prsetreal8(CELL *box, double value);
CELL *_Pugcompound(long n);

}  // extern "C"

// Cells of a box (integer, float, address or string) from its header.
long box_cells(CELL header);
// A float box on the global stack.
CELL *make_real(double value);

#endif
