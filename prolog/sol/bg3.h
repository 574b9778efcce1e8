// bg3.h: enumeration and property builtins of the clause store: cursors over the
// property-record pools (procedures, operators), over the atom table (global values),
// and the builtins that describe a procedure or declare it dynamic or extern.
#ifndef ORV_BG3_H
#define ORV_BG3_H

#include "prolog.h"

extern "C" {

int _2_cn(CELL *position, CELL *next);                     // $cn/2
int _3_cp(CELL *unused, CELL *name, CELL *arity);          // $cp/3
int _2_cm(CELL *position, CELL *next);                     // $cm/2
int _5_cr(CELL *priority, CELL *infix, CELL *prefix, CELL *postfix, CELL *atom);  // $cr/5
int _2_crn(CELL *n, CELL *next);                           // $crn/2
int _3_crv(CELL *n, CELL *name, CELL *value);              // $crv/3
int _6_pred(CELL *head, CELL *module, CELL *kind, CELL *count, CELL *modes,
            CELL *file);                                   // $pred/6
int _2_psize(CELL *head, CELL *size);                      // $psize/2
int _2_extern(CELL *name, CELL *arity);                    // $extern/2
int _2_dyn(CELL *name, CELL *arity);                       // $dyn/2
int _2_isdyn(CELL *name, CELL *arity);                     // $isdyn/2

}  // extern "C"

#endif
