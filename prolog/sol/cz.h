/* cz.h: what the C-calls-Prolog functions of generated C-interface code use on top of
   prolog.h. Such a function begins with _cZenterFromC(), which makes the register block
   p and the frame cf, or returns 0 when the engine has not been started; _cPenv(A) (prolog.h) reserves A unbound argument cells below cf
   (argument 1 the lowest), which the function's statements fill; _cZcallFromC(F, A) runs the
   predicate whose C name is F (name and arity looked up at run time, so interpreted
   predicates are found too) on those cells once, keeping the bindings of its first
   solution; _cZexitToC() gives the local stack back and returns 1 when the predicate
   succeeded, 0 when it failed or ended in an error. A predicate that did not succeed
   leaves its argument cells unbound, so the stores of its results are skipped and the
   C caller's outputs stay as they were.
   The wrappers by which Prolog calls C functions fetch their arguments and unify their
   results through the conversion routines declared below. */
#ifndef ORV_CZ_H
#define ORV_CZ_H

#include "prolog.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the function named function may enter the engine: only once the engine has
   started, since the function builds on its local-stack top. Otherwise the refusal is
   reported and 0 returned. */
int _Pczenter(const char *function);

/* Runs the predicate of C name cname with arity arguments at args; 1 or 0, and 0 when
   no predicate has that C name. */
int _Pczcall(const char *cname, int arity, CELL *args);

/* The texts and arrays that such a function stores for its caller come from the pool
   of C blocks. They stay until the wrapper that runs the caller gives its blocks back,
   or a run of Prolog from C that encloses the caller ends. A caller that runs outside
   both (a C program's own code, or a C function whose wrapper takes no blocks) gives
   them back with _Pczrelease() once it no longer uses them; while the pool is full, a
   further store is refused with the argument error. _Pczstored() ends the stores of a
   function (_cZexitToC calls it). */
void _Pczstored(void);
void _Pczrelease(void);

/* The value a term argument's cell takes before a C function receives its address: the
   immediate its references end at, else a reference to the box, compound or unbound
   variable they end at. */
CELL _Pczderef(CELL *cell);

#ifdef __cplusplus
}
#endif

#ifndef __cplusplus
/* The conversion routines, for generated C. Each takes the argument cell first. The
   array fetches give untyped blocks, since a wrapper keeps them as int or float arrays,
   as rows or as a struct passed by value (whose fetch refuses a term of fewer
   arguments than the struct has fields). */
int _Pbuint(CELL *cell, int64_t n);
int _Pbureal(CELL *cell, double x);
int _Pbuaddr(CELL *cell, void *address);
int _Ppunify(CELL *a, CELL *b);
void *_Pballoc(long n);
void _Pbufree(void);
CELL *_Pczfresh(void);
int64_t _Pbuevali(CELL *term);
double _Pbuevalf(CELL *term);
void *_Pbuevala(CELL *term);
char *_Pbuevals(CELL *term, int mode);
void *_Pbugiary(CELL *term, long n);
void *_Pbugfary(CELL *term, long n);
void *_Pbugistruct(CELL *term, long n);
void *_Pbugfstruct(CELL *term, long n);
char **_Pbugsary(CELL *term, int mode);
void *_Pbugid(CELL *term, long columns, long rows);
void *_Pbugfd(CELL *term, long columns, long rows);
void *_Pbucast(CELL *term);
int _Pbuucast(CELL *term, void *value);
int _Pbuustr(CELL *term, char *text, long count, long size);
int _Pbuuiary(CELL *term, const int *ints, long n);
int _Pbuufary(CELL *term, const float *floats, long n);
int _Pbuuid(CELL *term, const int *ints, long rows, long columns);
int _Pbuufd(CELL *term, const float *floats, long rows, long columns);
#endif

/* The fetch of a term argument: the cell X, an lvalue, holds the dereferenced term. */
#define _cUderef(X) ((X) = _Pczderef(&(X)))

#define _cZenterFromC()             \
  Q *p = &P;                        \
  CELL *cf;                         \
  int _cZresult = 0;                \
  (void)p;                          \
  if (!_Pczenter(__func__)) return 0; \
  cf = P.lstack
#define _cZcallFromC(F, A) \
  if (!(_cZresult = _Pczcall(#F, (A), cf - (A)))) goto _cZexit
#define _cZexitToC() \
  _cZexit:           \
  _Pczstored();      \
  P.lstack = cf;     \
  return _cZresult

#endif /* ORV_CZ_H */
