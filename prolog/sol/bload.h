// bload.h: loading compiled modules as shared objects, linking object files, running
// the C compiler and reserving temporary names.
#ifndef ORV_BLOAD_H
#define ORV_BLOAD_H

#include "prolog.h"

extern "C" {

// Loads the object file(s) named by name, linked with the library words of libs, and
// runs the initialiser; returns it, or 0 after the message of what failed. A name
// loaded before has its new procedures registered before the old object is closed.
void *_Pdload(const char *name, const char *unused, const char *libs);
// Closes the object loaded under the name, unless a procedure still names its code.
void _Pdunload(const char *name);

int _3_load(CELL *file, CELL *unused, CELL *libs);
int _1_unload(CELL *file);
int _0_unload(void);
int _3_link(CELL *out, CELL *objs, CELL *libs);
int _1_cc(CELL *cfile);
int _1_tmp(CELL *name);
int _1_cfunc(CELL *goal);

}  // extern "C"

#endif
