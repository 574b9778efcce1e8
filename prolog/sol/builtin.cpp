// builtin.cpp: the library of builtins. catch/2 and throw/1 are steps written by hand in
// the form of a compiled module, because a throw needs the catch frame that a compiled
// call of '$catch'/3 leaves on the local stack; the rest of the library is Prolog text
// built into the program and stored as system clauses of module public, or (built with
// ORV_LINKED_LIBRARY) that text compiled by stage 0 as the module builtin, linked in.
#include "builtin.h"

#include "bc_control.h"
#include "bg2.h"
#include "bu1.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "m0.h"
#include "m1.h"
#include "s.h"

// ---- catch/2 and throw/1 ----

// The global value '$catch' holds the ball of the latest throw, or '$end_' when the
// ball has been taken (or none was thrown).
static CELL catch_value() { return make_atom(_P__catch); }

static void set_catch_value(CELL *value) {
  CELL name = catch_value();
  _2setval(&name, value);
}

static PF catch_after_goal(Q *p, CELL *) { return p->cut; }

// Clause 2 of catch/2: reached when the goal failed or a throw chose this catch.
static PF catch_retry(Q *p, CELL *) {
  CELL *cf = _cPXredo(p);
  p->bf = choice_prev(p->bf);
  CELL *tag = frame_args(cf);
  CELL name = catch_value();
  P.status = STATUS_SUCCESS;
  if (!_2getval(&name, tag)) return p->fail;
  CELL end = make_atom(_P_endmark);
  set_catch_value(&end);
  CELL *t = deref(tag);
  return *t == T_VAR || *t == end ? p->fail : p->cont;
}

// catch(Tag, Goal): '$catch'('$catch', Tag, Goal) under a choice point for clause 2;
// once the goal succeeds, cut: catch/2 is determinate.
static PF catch_entry(Q *p, CELL *cf) {
  _cPXenter(p, ENTRY_MARGIN, as_step(catch_retry));
  p->lstack -= 3;
  CELL *args = p->lstack;
  args[0] = make_atom(_P__catch);
  args[1] = ref_to(frame_args(cf));
  args[2] = ref_to(frame_args(cf) + 1);
  p->next = as_step(catch_after_goal);
  CELL *f = _cPXcall(p, cf, 3, 0);
  return _3_catch(p, f);
}

void throw_ball(CELL *ball) {
  set_catch_value(ball);
  _1_throw(ball);
  CELL end = make_atom(_P_endmark);
  set_catch_value(&end);
}

// throw(Ball): stores the ball and fails into the innermost matching catch; with none,
// succeeds and takes the ball back, so that it cannot reach a later catch.
static PF throw_entry(Q *p, CELL *cf) {
  throw_ball(frame_args(cf));
  return p->cont;
}

static CELL no_constants[1];
static const ATOMS catch_rows[] = {
    {1, 1, 2, "catch", as_step(catch_entry)},
    {1, 1, 1, "throw", as_step(throw_entry)},
    {0, 0, 0, nullptr, nullptr},
};

const PF builtin_steps[] = {as_step(catch_entry), as_step(throw_entry), nullptr};

// ---- registration ----

#ifdef ORV_LINKED_LIBRARY
extern "C" void orv_linked_library(void);

static void register_library() { orv_linked_library(); }

void _Pbuiltin_code() {
  int module = P.curmod;
  register_library();
  P.curmod = module;
}
#else
static void register_library() {
  _Pmhspill(true);
  for (int i = 0; orv_library_sources[i]; ++i)
    _Ppload_text(orv_library_sources[i], K_SYSTEM, orv_library_names[i]);
  _Pmhspill(false);
}

void _Pbuiltin_code() {}
#endif

void _Pbuiltin() {
  _Pbuinit();
  _cUmodule(no_constants, catch_rows, "public");
  CELL end = make_atom(_P_endmark);
  set_catch_value(&end);
  register_library();
}
