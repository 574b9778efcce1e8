// cxmain_debug.h: the debugger: its frames and choice points, the four ports the
// interpreter calls, the mode control and the builtins that drive it.
#ifndef ORV_CXMAIN_DEBUG_H
#define ORV_CXMAIN_DEBUG_H

#include "prolog.h"

struct proprec;

// What a port tells the interpreter.
enum PortCode : int {
  PORT_GO_ON = 0,   // not shown: go on
  PORT_SHOWN = 4,   // shown: go on
  PORT_FAIL = 8,    // fail into the newest choice point, which the debugger has set
  PORT_RETRY = 12   // call the goal again: codep and frame have been set back
};

// The ports as leash bits.
enum PortBit : int { PORT_FAIL_BIT = 1, PORT_REDO_BIT = 2, PORT_EXIT_BIT = 4, PORT_CALL_BIT = 8 };
constexpr int LEASH_ALL = 15;

// Modes of the debugger control.
enum DebugControl : int {
  DEBUG_ON = 0,         // debugger on, creeping
  DEBUG_OFF = 1,        // nodebug
  DEBUG_TRACE = 10,     // creep
  DEBUG_NOTRACE = 11,   // leap
  DEBUG_RELEASH = 21,   // read the leash from system cell 20 again
  DEBUG_RESUME = 100,   // end a suspension of tracing
  DEBUG_SUSPEND = 101   // suspend tracing (while an undefined call is handled)
};

// A frame of tag FRAME_DEBUG with a choice point of retry step bp below the current
// ones, for proc (0: a frame without procedure, which only holds the stacks while the
// debugger shows something). Sets tryclause to the first clause of an interpreted or
// system procedure. Dexit undoes it, bindings included.
CELL *Denter(Q *p, proprec *proc);
void Dexit(Q *p, CELL *choice);

// The ports; each returns a PortCode.
int callport(proprec *proc);
int exitport(CELL *frame);
int redoport(CELL *choice);
int failport(CELL *choice);

void Dcontrol(int mode);

extern "C" {
int _1_spy(CELL *goal);
int _1_nospy(CELL *goal);
int _0_nospy(void);
int _0_dispspy(void);
int _1_dbc(CELL *mode);
int _1_nest(CELL *n);
int _0display_ancestors(void);
}

#endif
