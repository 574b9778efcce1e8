// cxmain_signal.h: the signal handlers, the interrupt menu and the fatal-signal dialogue.
// Handlers only record what arrived; _Ppserve runs the menu or the dialogue outside
// them, between steps or while user input is waited for, and a long builtin runs the
// menu inside itself.
#ifndef ORV_CXMAIN_SIGNAL_H
#define ORV_CXMAIN_SIGNAL_H

#include <csignal>

#include "prolog.h"

extern "C" {

// Nonzero from an interrupt until its menu has been served.
extern volatile sig_atomic_t _Ppinterrupt_seen;

// Installs the handlers once start-up is done: with toplevel set the interrupt menu and
// the fatal-signal dialogue, otherwise an interrupt ends the run with status 2. Inside a
// JVM (_Pinjvm) the engine installs none: the JVM relies on its own handlers.
void _Ppsetsignals(int toplevel);

// Serves the signals recorded since the last call. reading is nonzero when it is called
// from the read of user input, which an interrupt menu ending in abort leaves at once.
void _Ppserve(int reading);

// Serves a recorded interrupt from inside a builtin: the menu there, continue going back
// into the builtin, abort leaving it.
void _Ppserve_inside(void);

}  // extern "C"

// Builtins that may run long (big-integer arithmetic, comparisons, unifications and
// copies of big or cyclic terms, sorts) call this at every step of their long loops, so
// that an interrupt does not wait for their end.
[[gnu::always_inline]] inline void _Pppoll() {
  if (_Ppinterrupt_seen) [[unlikely]]
    _Ppserve_inside();
}

#endif
