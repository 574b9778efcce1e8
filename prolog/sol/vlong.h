// vlong.h: arbitrary-precision integers as integer boxes on the global stack.
// A box with n = 0 holds one signed 64-bit word; a longer box holds n magnitude limbs
// base 2^32, one per cell, least significant first, then a sign word (1 or -1).
#ifndef ORV_VLONG_H
#define ORV_VLONG_H

#include <cstddef>

#include "prolog.h"

extern "C" {

CELL *Pvl_fromint(int64_t i);
CELL *Pvl_fromfloat(double d);
CELL *Pvl_fromas(const char *text);
CELL *Pvl_uminus(CELL *a);
CELL *Pvl_add1(CELL *a);
CELL *Pvl_sub1(CELL *a);
CELL *Pvl_add(CELL *a, CELL *b);
CELL *Pvl_sub(CELL *a, CELL *b);
CELL *Pvl_mul(CELL *a, CELL *b);
CELL *Pvl_div(CELL *a, CELL *b);             // 0 when b is zero
CELL *Pvl_mod(CELL *a, CELL *b);             // 0 when b is zero
CELL *Pvl_divmod(CELL *a, CELL *b, int flag);
int Pvl_cmp(CELL *a, CELL *b);
int64_t Pvl_toint(CELL *a);                  // saturates outside int64
double Pvl_tofloat(CELL *a);
int Pvl_toas(CELL *a, long size, char *buffer);
int Pvl_isint(CELL *a);

}  // extern "C"

// The decimal text of an integer box of any length, NUL-terminated, and its length when
// length is not null. The text lives in an area of this file, valid until the next call.
const char *vlong_text(CELL *box, size_t *length);
// The term cell for an integer box: the small-integer immediate when the value fits 56
// bits, else a reference to the box. Every producer of integer terms goes through it (or
// make_integer), so equal integers always have the same form.
CELL vlong_term(CELL *box);
// The term cell for a C integer: an immediate, or a one-word box on the global stack.
CELL make_integer(int64_t v);

#endif
