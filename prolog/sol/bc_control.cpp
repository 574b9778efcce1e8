// bc_control.cpp: control builtins of the machine. A catch frame is a call frame of
// '$catch'/3 whose first argument is the atom '$catch': $throw/1 walks the parent links
// to the innermost one whose tag has the ball's principal name and fails into the
// choice point that belongs to it.
#include "bc_control.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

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

static void save_registers() {
  if (!saved) saved = static_cast<Q *>(malloc(sizeof(Q)));
  if (!saved) _Puabend("Out of memory.");
  memcpy(saved, &P, sizeof(Q));
}

int _PbreakExec(const char *text) {
  if (P.breakmode != BREAKMODE_NONE) return int(P.status);
  save_registers();
  P.breakmode = BREAKMODE_BREAK;
  _Proot(text);
  memcpy(&P, saved, sizeof(Q));
  return int(P.status);
}

int _PnobreakExec(CELL *goal) {
  if (P.breakmode != BREAKMODE_NONE) return int(P.status);
  save_registers();
  P.breakmode = BREAKMODE_NOBREAK;
  static int result;
  result = 0;
  if (setjmp(nobr_env) == 0) result = PcallF(goal);
  memcpy(&P, saved, sizeof(Q));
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
  exit(1);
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

int _1_throw(CELL *ball) {
  CELL b = *deref(ball);
  CELL catch_mark = make_atom(_P__catch);
  for (CELL *f = P.frame; f; f = frame_parent(f)) {
    if (frame_argc(f) == 3 && *deref(frame_args(f)) == catch_mark &&
        same_principal(b, *deref(frame_args(f) + 1))) {
      P.bf = _Pbframe(f);
      longjmp(P.errorjb, JUMP_THROW);
    }
    if (frame_parent(f) == f) break;
  }
  P.status = STATUS_SUCCESS;
  return 1;
}
