// bc_order.h: term identity and the standard order of terms, and the builtins built on
// them: ==/2, \==/2 (also /==/2), @</2, @>/2, @=</2, @>=/2 and compare/3.
// Order of the type classes: variables, numbers, atoms, strings, address boxes, compounds.
#ifndef ORV_BC_ORDER_H
#define ORV_BC_ORDER_H

#include "prolog.h"

extern "C" {

// ---- identity and order ----

// 1 when the two terms are identical, else 0.
int _Pbc_equ(CELL *a, CELL *b);
// The standard order of a against b: negative when a comes first, 0 when they are equal
// in the order, positive when b comes first. Callers use only the sign.
int _Pbc_test(CELL *a, CELL *b);
// The same order with every pair of variables equal (keys of sorted collections).
int _Pbc_test0(CELL *a, CELL *b);
// The type class of a dereferenced cell: 1 variables, 2 numbers, 3 atoms, 4 strings,
// 5 address boxes, 6 compounds; -1 for any other cell.
int _Pbc_type(CELL c);

// ---- builtins ----

int _2ZcLHcLH(CELL *a, CELL *b);        // ==/2
int _2ZclPcLHcLH(CELL *a, CELL *b);     // /==/2, and \==/2 through the entry below
int _2ZcLOcLHcLH(CELL *a, CELL *b);     // \==/2
int _2ZcLScLj(CELL *a, CELL *b);        // @>/2
int _2ZcLScLjcLH(CELL *a, CELL *b);     // @>=/2
int _2ZcLScLI(CELL *a, CELL *b);        // @</2
int _2ZcLScLHcLI(CELL *a, CELL *b);     // @=</2
int _3compare(CELL *order, CELL *a, CELL *b);

}  // extern "C"

#endif
