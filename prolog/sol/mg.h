// mg.h: the stack collector and memory images.
#ifndef ORV_MG_H
#define ORV_MG_H

#include "prolog.h"

extern "C" {

// sgc/0: collects the global stack, writing "Stack GC" and the free count as
// informational messages; always succeeds.
int _0sgc(void);

// $save(File, R) and $restore(File): the memory image of the running system.
int _2_save(CELL *file, CELL *result);
int _1_restore(CELL *file);

}  // extern "C"

// Collects the global stack quietly; returns the number of cells it freed. Outside a run
// (no choice point) nothing is collected.
long _Pmgcollect();

// A static variable that holds a global-stack address (or 0) for the life of the
// process: the collector marks from the term it points to and moves the address. Returns
// true, so that a static initialiser can name it.
bool _Pmgstatic_root(CELL **slot);

// ---- images ----

// Writes the image of the running system to name; 1, or 0 after its message on user error.
int _Pmsave(const char *name);

// Reads an image back into the block. Returns 1, or 0 when the file cannot be opened or
// is no image of this build with these sizes (after its message on user error). With
// fresh set, no block exists yet (start-up with -f): it is laid out as the image's.
int _Pmrestore(const char *name, bool fresh);

#endif
