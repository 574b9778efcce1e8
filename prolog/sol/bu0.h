// bu0.h: the argument helpers of C builtins: typed getters that raise (6, 0) on a
// wrong type, and unifying helpers that leave status 0 when they fail.
#ifndef ORV_BU0_H
#define ORV_BU0_H

#include "prolog.h"

extern "C" {

int _Pbuatom(CELL *cell, CELL atom);
int _Pbuint(CELL *cell, int64_t n);
int _Pbureal(CELL *cell, double x);
int _Pbuaddr(CELL *cell, void *address);
int _Pbunify(CELL *a, CELL *b);
CELL *_Pbderef(CELL *cell);

CELL _Pbugatomid(CELL *cell);
intptr_t _Pbugshort(CELL *cell);
int64_t _Pbugint(CELL *cell);
double _Pbugfloat(CELL *cell);
void *_Pbugaddr(CELL *cell);

}  // extern "C"

#endif
