// op.h: operator definitions and the writer's bracket classes. An operator is a
// property of its atom record: one priority shared by an infix, a prefix and a postfix type.
#ifndef ORV_OP_H
#define ORV_OP_H

#include "prolog.h"

extern "C" {

// Defines atom as an operator of the given type atom and priority; 1 done, 0 refused.
int _Posetop(CELL atom, CELL type, long priority);
// op/3.
int _3op(CELL *priority, CELL *type, CELL *name);
// Bracket class of a compound term for the writer: 1, 2, 3, 40 infix, 11, 12 prefix,
// 21, 22 postfix, -1 not an operator term.
int _Poptyp(CELL *term);

}  // extern "C"

#endif
