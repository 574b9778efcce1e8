// cu.cpp: the runtime that compiled modules call: the constant cells of the register
// block that compiled code compares against.
#include "prolog.h"

#include "m1.h"

void _cUinit() {
  P._A_zero = make_int(0);
  P._A_one = make_int(1);
  P._A_nil = make_atom(_P_nil);
  P._A_dot = make_functor(_P_dot);
  P._A_comma = make_functor(_P_comma);
}
