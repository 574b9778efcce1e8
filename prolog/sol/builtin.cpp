// builtin.cpp: the library of builtins written in Prolog: the module builtin that stage 0
// compiles from the sources, linked into the program (compiled with ORV_LINKED_LIBRARY),
// or, in stage 0 itself, the sources built into the program and stored as system
// clauses of module public. Also throw/1 for the engine's own throws.
#include "builtin.h"

#include "bc_control.h"
#include "bg2.h"
#include "bu1.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "m0.h"
#include "m1.h"
#include "s.h"

// ---- throw/1 from C ----

// The global value '$catch' holds the ball of the latest throw, or '$end_' when the
// ball has been taken (or none was thrown).
static void set_catch_value(CELL *value) {
  CELL name = make_atom(_P__catch);
  _2setval(&name, value);
}

static void take_ball_back() {
  CELL end = make_atom(_P_endmark);
  set_catch_value(&end);
}

void throw_ball(CELL *ball) {
  set_catch_value(ball);
  _1_throw(ball);
  take_ball_back();
}

// ---- registration ----

void *library_unify_code = nullptr, *library_compound_code = nullptr,
     *library_univ_code = nullptr;

#ifdef ORV_LINKED_LIBRARY
extern "C" void orv_linked_library(void);

static void *library_code(const char *name, unsigned arity) {
  proprec *r = _Pmprocof(_Pmfindas(name), arity, 0);
  return r ? r->value : nullptr;
}

static void register_library() {
  orv_linked_library();
  library_unify_code = library_code("=", 2);
  library_compound_code = library_code("compound", 1);
  library_univ_code = library_code("=..", 2);
}

void _Pbuiltin_code() {
  int module = P.curmod;
  register_library();
  P.curmod = module;
}
#else
static void register_library() {
  for (int i = 0; orv_library_sources[i]; ++i)
    _Ppload_text(orv_library_sources[i], K_SYSTEM, orv_library_names[i]);
}

void _Pbuiltin_code() {}
#endif

void _Pbuiltin() {
  _Pmhspill(true);
  _Pbuinit();
  take_ball_back();
  register_library();
  _Pmhspill(false);
}
