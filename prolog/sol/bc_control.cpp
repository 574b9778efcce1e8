// bc_control.cpp: control builtins of the machine. A catch frame is a call frame of
// '$catch'/3 whose first argument is the atom '$catch': $throw/1 walks the parent links
// to the innermost one whose tag has the ball's principal name and fails into the
// choice point that belongs to it.
#include "bc_control.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "bs2.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m1.h"
#include "s.h"

// ---- true, fail and the cut-transparency mark ----

int _0true() {
  P.status = STATUS_SUCCESS;
  return 1;
}

int _0fail() {
  P.status = STATUS_FAIL;
  return 0;
}

int _0_() {
  P.status = STATUS_SUCCESS;
  return _Pcutt();
}

// ---- break levels ----

// The register block as it was when the break level or the run without one began; only
// one level exists at a time.
static Q *saved = nullptr;
static jmp_buf nobr_env;
// The choice point outside the level that a throw inside it selected; set while the
// throw unwinds the level, which then fails into it.
static CELL *thrown_to = nullptr;

static void save_registers() {
  if (!saved) saved = static_cast<Q *>(malloc(sizeof(Q)));
  if (!saved) _Puabend("Out of memory.");
  memcpy(saved, &P, sizeof(Q));
  thrown_to = nullptr;
}

// Ends the level: the registers are those from before it, and a throw that left the level
// fails into its catch in the step loop outside.
static void restore_registers() {
  memcpy(&P, saved, sizeof(Q));
  if (CELL *b = thrown_to) {
    thrown_to = nullptr;
    P.bf = b;
    longjmp(P.errorjb, JUMP_THROW);
  }
}

int _PbreakExec(const char *text) {
  if (P.breakmode != BREAKMODE_NONE) return int(P.status);
  save_registers();
  P.breakmode = BREAKMODE_BREAK;
  _Proot(text);
  restore_registers();
  return int(P.status);
}

int _PnobreakExec(CELL *goal) {
  if (P.breakmode != BREAKMODE_NONE) return int(P.status);
  save_registers();
  P.breakmode = BREAKMODE_NOBREAK;
  static int result;
  result = 0;
  if (setjmp(nobr_env) == 0) result = PcallF(goal);
  restore_registers();
  P.status = result;
  return result;
}

// break/0: a nested toplevel; under a front end it ends in throw(abort) instead. Its
// result is the status word, set to success first: a break that ran (or could not run
// because a level is active) succeeds whatever the builtin before it left there.
int _0break() {
  P.status = STATUS_SUCCESS;
  if (is_atom(_Pmem[MEM_FRONTEND])) {
    P.pending = PENDING_ABORT;
    P.status = STATUS_ABORT;
    return STATUS_ABORT;
  }
  return _PbreakExec("$root");
}

// end/0: leaves the break level or the run without one; at the top level, ends the
// process.
int _0end() {
  if (P.breakmode == BREAKMODE_BREAK) longjmp(P.escapejb, JUMP_ESCAPE);
  if (P.breakmode == BREAKMODE_NOBREAK) longjmp(nobr_env, JUMP_ESCAPE);
  Pexit(0);
}

// ---- abort ----

// With a front end attached the abort is only requested: it is carried out as
// throw(abort) at the next predicate entry.
int _0abort() {
  P.breakmode = BREAKMODE_NONE;
  if (is_atom(_Pmem[MEM_FRONTEND])) {
    P.pending = PENDING_ABORT;
    P.status = STATUS_ABORT;
    return STATUS_ABORT;
  }
  if (_Pguarded) longjmp(P.abortjb, JUMP_ABORT);
  _Pierrmess("\nAbort\n");
  _Ppend_process(1);
}

// ---- depth and break level ----

int _1depth(CELL *depth) {
  P.status = STATUS_SUCCESS;
  long count = 0;
  for (CELL *f = P.frame; f && f < P.lbase; f = frame_parent(f)) ++count;
  return _Pbuint(depth, count - 2);
}

int _1_nn(CELL *level) {
  P.status = STATUS_SUCCESS;
  return _Pbuint(level, P.breakmode == BREAKMODE_BREAK ? 1 : 0);
}

// ---- choice points left ----

// $choices(N): the number of choice points on the chain from the newest one to the root
// of the run. A goal run between two calls leaves alternatives exactly when the second
// count is the greater: a call does not remove the choice points that were there before
// it. Exhausted interpreter choice points (kept while the debugger is on) offer nothing
// and are not counted. Counts rather than addresses, since the stack collector moves
// choice points.
int _1_choices(CELL *count) {
  P.status = STATUS_SUCCESS;
  long n = 0;
  for (CELL *b = P.bf; b && choice_prev(b) != b; b = choice_prev(b))
    if (choice_alt(b) != 0) ++n;
  return _Pbuint(count, n);
}

// ---- catch and throw ----

// The goal of a catch frame runs as a meta-call below it; its success returns through
// the catch frame to catch/2's continuation.
PF _3_catch(Q *p, CELL *cf) {
  p->next = p->cont;
  return _cPXexec(frame_args(cf) + 2, frame_module(cf));
}

// Balls and tags match by principal name (atoms and compounds) or value (integers); an
// unbound tag catches every ball.
static bool same_principal(CELL ball, CELL tag) {
  if (tag == T_VAR) return true;
  if (is_int(ball) || is_int(tag)) return ball == tag;
  return is_callable_tag(ball) && is_callable_tag(tag) && upayload(ball) == upayload(tag);
}

// The choice point that belongs to frame f on the chain that starts at b (as _Pbframe
// finds it from bf).
static CELL *choice_of(CELL *b, CELL *f) {
  while (choice_frame(b) < f && choice_prev(b) != b) b = choice_prev(b);
  return b;
}

// The walk goes on from the root of a break level into the frames of the level's caller,
// whose choice points are those of the saved registers. A catcher whose choice point is
// not newer than the level's start lies outside it: the level is left first (its step
// loop is unwound), then the throw fails into that choice point.
int _1_throw(CELL *ball) {
  CELL b = *deref(ball);
  CELL catch_mark = make_atom(_P__catch);
  CELL *chain = P.bf;
  bool crossed = false;
  for (CELL *f = P.frame; f;) {
    if (frame_argc(f) == 3 && *deref(frame_args(f)) == catch_mark &&
        same_principal(b, *deref(frame_args(f) + 1))) {
      CELL *c = choice_of(chain, f);
      solutions_unwind(c);
      _Piclose_programs(f);  // the consults called inside the catch's goal have ended
      if (P.breakmode == BREAKMODE_NONE || c < saved->bf) {
        P.bf = c;
        longjmp(P.errorjb, JUMP_THROW);
      }
      thrown_to = c;
      if (P.breakmode == BREAKMODE_BREAK) longjmp(P.escapejb, JUMP_ESCAPE);
      longjmp(nobr_env, JUMP_ESCAPE);
    }
    if (frame_parent(f) != f) {
      f = frame_parent(f);
    } else if (P.breakmode == BREAKMODE_BREAK && !crossed) {
      crossed = true;
      f = saved->frame;
      chain = saved->bf;
    } else {
      break;
    }
  }
  P.status = STATUS_SUCCESS;
  return 1;
}
