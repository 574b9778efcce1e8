/* cz.h: what the C-calls-Prolog functions of generated C-interface code use on top of
   prolog.h. Such a function begins with _cZenterFromC(), which makes the register block
   p and the frame cf; _cPenv(A) (prolog.h) reserves A unbound argument cells below cf
   (argument 1 the lowest), which the function's statements fill; _cZcallFromC(F, A) runs the
   predicate whose C name is F (name and arity looked up at run time, so interpreted
   predicates are found too) on those cells once, keeping the bindings of its first
   solution; _cZexitToC() gives the local stack back and returns 1 when the predicate
   succeeded, 0 when it failed (its argument cells are then left unbound). */
#ifndef ORV_CZ_H
#define ORV_CZ_H

#include "prolog.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the predicate of C name cname with arity arguments at args; 1 or 0, and 0 when
   no predicate has that C name. */
int _Pczcall(const char *cname, int arity, CELL *args);

#ifdef __cplusplus
}
#endif

#define _cZenterFromC() \
  Q *p = &P;            \
  CELL *cf = P.lstack;  \
  int _cZresult = 0;    \
  (void)p
#define _cZcallFromC(F, A) (_cZresult = _Pczcall(#F, (A), cf - (A)))
#define _cZexitToC() \
  P.lstack = cf;     \
  return _cZresult

#endif /* ORV_CZ_H */
