// br.h: the writer of compiled modules' constant and symbol tables.
#ifndef ORV_BR_H
#define ORV_BR_H

#include "prolog.h"

extern "C" {

int _0_brinit(void);
int _3_brsetpub(CELL *pred, CELL *index, CELL *flag);
int _2_broutterm(CELL *term, CELL *index);
int _2_brdynamic(CELL *pred, CELL *flag);
int _1_brclause(CELL *index);
int _2_broutatom(CELL *atom, CELL *index);
int _0_brstartindex(void);
int _1_broutindex(CELL *key);
int _2_brendindex(CELL *start, CELL *count);
int _0_broutsym(void);
int _1_broutsource(CELL *file);

}  // extern "C"

#endif
