// cxmain.h: the machine's error raiser, the abort and the fatal-error path.
#ifndef ORV_CXMAIN_H
#define ORV_CXMAIN_H

#include "prolog.h"

extern "C" {

// A foreign program's error handler: class, code, (unused), calling frame, current
// frame, current goal; its result is returned to the builtin that raised the error.
typedef int (*ErrorHandler)(long cls, long code, void *unused, CELL *calling_frame,
                            CELL *frame, CELL *goal);
extern ErrorHandler user_error_exit;

// Raises error (cls, code). Returns only the foreign handler's result.
int _Pbureterr(long cls, long code);
void _Pbuseterr(ErrorHandler handler);
void _Pbureseterr(void);

// Nonzero while P.abortjb holds a live abort guard; the function that made the guard
// clears it before it returns.
extern int _Pguarded;

// abort/0: long-jumps to the abort guard with 6.
int _0abort(void);

// The fatal-error dialogue; under a -e goal (and before any toplevel) it ends the
// process with status 2.
[[noreturn]] void _Ppkill(int sig);

}  // extern "C"

#endif
