// bc.h: the term builtins functor/3 and arg/3, $halt/1, and the integer argument that
// these and nth/3 evaluate.
#ifndef ORV_BC_H
#define ORV_BC_H

#include "prolog.h"

extern "C" {

int _3functor(CELL *term, CELL *name, CELL *arity);
int _3arg(CELL *index, CELL *term, CELL *arg);
int _1_halt(CELL *status);

}  // extern "C"

// Fills the block t of arity + 2 cells with the compound of name atom and arity fresh
// variables, as functor/3 builds it.
void fill_new_compound(CELL *t, CELL atom, unsigned arity);

// The value of an argument that is evaluated as an integer expression: an expression
// whose value is not in the integer form raises (2, 0). After an error it returns false
// and *raised holds the foreign handler's result.
bool integer_argument(CELL *t, int64_t *value, int *raised);

#endif
