// bss.h: the renumbering reader: reading back terms of an earlier run, with every
// generated instance name "$N" moved past the names this run has generated.
#ifndef ORV_BSS_H
#define ORV_BSS_H

#include "prolog.h"

extern "C" {

int _0_crstart(void);                // $crstart/0
int _2_crread(CELL *term, CELL *vars);  // $crread/2
int _0_crend(void);                  // $crend/0

}  // extern "C"

#endif
