// bm.h: the module table and the module builtins. Module i's name is the atom number in
// modtbl[i]; slots fill from 0 (public) upwards and are never freed.
#ifndef ORV_BM_H
#define ORV_BM_H

#include "prolog.h"

#include "cxmain.h"

// A slot for every module number a frame header can hold.
constexpr int MODTBL_SIZE = int(MODULE_LIMIT);

extern "C" {

void _Pbminit(void);
int _Pbmsetmod(CELL atom);

int _1module(CELL *module);
int _2_mn(CELL *name, CELL *number);
int _2_mp(CELL *name, CELL *arity);
int _2_ml(CELL *name, CELL *arity);
int _2_cmn(CELL *n, CELL *next);
int _2_cmv(CELL *n, CELL *name);

}  // extern "C"

// The number of the module named by an atom, or -1 when no module has that name.
int module_number(CELL atom);
// The atom number of module m's name; 0 for a free slot or a number out of range.
CELL module_name(long m);

// A module whose calls reach a predicate of the library or the boot file before one of
// the current module, so that a predicate of the current module named like one of them
// never stands in for it.
void seal_module(int m);
bool module_sealed(unsigned m);

#endif
