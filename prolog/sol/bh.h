// bh.h: term inspection and term-text builtins: the type tests, unify_with_occurs_check/2,
// length/2, nth/3, name/2, $uv/1, encode/2,3, and the term-to-text sink that output
// streams 98 and 99 feed while _Pbhdecode or _Pbhidecode runs.
#ifndef ORV_BH_H
#define ORV_BH_H

#include "prolog.h"

extern "C" {

// ---- builtins ----
int _1var(CELL *x);
int _1nonvar(CELL *x);
int _1atom(CELL *x);
int _1atomic(CELL *x);
int _1integer(CELL *x);
int _1float(CELL *x);
int _1number(CELL *x);
int _2unify_with_occurs_check(CELL *a, CELL *b);
int _2length(CELL *list, CELL *n);
int _3nth(CELL *list, CELL *n, CELL *element);
int _2name(CELL *x, CELL *codes);
int _1_uv(CELL *table);
int _2encode(CELL *text, CELL *term);
int _3encode(CELL *text, CELL *term, CELL *vars);

// ---- the text source of encode ----

// The list cell whose codes are still to be delivered, and the state: 0 while the list
// delivers, then 1, 2 and 3 for the blank, full stop and blank that end the clause.
extern CELL *_Pbhlist;
extern int _Pbhstate;
// The next code of the source; 0 once the text and its ending are delivered.
unsigned _Pbhchar(int unused);

// ---- the term-to-text sink ----

// Appends the bytes of one code to the buffer of the conversion that runs; without one
// the code is dropped. The text is cut, without error, at the first code that does not
// fit together with the final zero byte.
void _Pbhkputbuf(unsigned code);
// Writes term as text into buffer (size bytes, zero-terminated) through writer mode 5
// (_Pbhdecode) or 4 (_Pbhidecode). Both return the buffer, which is the grown work buffer
// when buffer was _Pkbuf and had to grow.
char *_Pbhdecode(CELL *term, char *buffer, long size);
char *_Pbhidecode(CELL *term, char *buffer, long size);
// The bytes written so far, the buffer and its size.
void _Pbhsense(long *count, char **buffer, long *size);

}  // extern "C"

#endif
