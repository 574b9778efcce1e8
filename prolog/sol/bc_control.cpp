// bc_control.cpp: control builtins of the machine. A catch frame is a call frame of
// '$catch'/3 whose first argument is the atom '$catch': $throw/1 walks the parent links
// to the innermost one whose tag has the ball's principal name and fails into the
// choice point that belongs to it.
#include "bc_control.h"

#include <csetjmp>
#include <cstdlib>

#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"

// ---- true, fail and the cut-transparency mark ----

int _0true() {
  P.status = 1;
  return 1;
}

int _0fail() {
  P.status = 0;
  return 0;
}

int _0_() {
  P.status = 1;
  return _Pcutt();
}

// ---- abort ----

// With a front end attached the abort is only requested: it is carried out as
// throw(abort) at the next predicate entry.
int _0abort() {
  P.breakmode = 0;
  if (is_atom(_Pmem[MEM_FRONTEND])) {
    P.pending = 1;
    P.status = 6;
    return 6;
  }
  if (_Pguarded) longjmp(P.abortjb, 6);
  _Pierrmess("\nAbort\n");
  exit(1);
}

// ---- depth and break level ----

int _1depth(CELL *depth) {
  P.status = 1;
  long count = 0;
  for (CELL *f = P.frame; f && f < P.lbase; f = frame_parent(f)) ++count;
  return _Pbuint(depth, count - 2);
}

int _1_nn(CELL *level) {
  P.status = 1;
  return _Pbuint(level, P.breakmode == 1 ? 1 : 0);
}

// ---- catch and throw ----

// The goal of a catch frame runs as a meta-call below it; its success returns through
// the catch frame to catch/2's continuation.
PF _3_catch(Q *p, CELL *cf) {
  p->next = p->cont;
  return _cPXexec(frame_args(cf) + 2, frame_module(cf));
}

// Balls and tags match by principal name (atoms and compounds) or value (integers).
static bool same_principal(CELL ball, CELL tag) {
  if (is_int(ball) || is_int(tag)) return ball == tag;
  return is_callable_tag(ball) && is_callable_tag(tag) && upayload(ball) == upayload(tag);
}

int _1_throw(CELL *ball) {
  CELL b = *deref(ball);
  CELL catch_mark = make_atom(_Pmfindas("$catch"));
  for (CELL *f = P.frame; f; f = frame_parent(f)) {
    if (frame_argc(f) == 3 && *deref(frame_args(f)) == catch_mark &&
        same_principal(b, *deref(frame_args(f) + 1))) {
      P.bf = _Pbframe(f);
      longjmp(P.errorjb, 11);
    }
    if (frame_parent(f) == f) break;
  }
  P.status = 1;
  return 1;
}
