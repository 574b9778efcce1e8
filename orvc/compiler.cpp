// compiler.cpp: the compiler module _orv of the program, kept as Prolog source built into
// the program. The first call of $version/2 makes the module, registers its predicates
// and reads the little that start-up runs (the protected-module table); the rest of the
// sources are read the first time a call reaches a registered predicate that has no
// clauses yet, so a run that never compiles does not pay for reading the compiler.
#include "compiler.h"

#include <cstdio>

#include "bg0.h"
#include "bg2.h"
#include "bm.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"

extern const char *const orv_compiler_start_sources[];
extern const char *const orv_compiler_start_names[];
extern const char *const orv_compiler_sources[];
extern const char *const orv_compiler_names[];

static int orv_module = -1;
static bool session_toplevel = false;

// ---- the registered predicates ----

// The predicates that _orv registers: callable by name from every module. They are
// registered before their clauses are read, so the first call of one reads the rest.
struct Registered {
  const char *name;
  unsigned arity;
};

static const Registered registered[] = {
    {"compile", 1},
    {"compile", 2},
    {"$intr", 0},
    {"pset", 0},
    {"pVinit", 0},
    {"compile_option", 1},
    {"$p0reader", 2},
    {"c_compile", 1},
    {"$init_protected_module", 0},
    {"protect_modules", 1},
    {"unprotect_modules", 1},
    {"protected_module", 1},
    {"member", 2},
    {"for", 3},
    {"for", 4},
    {"load_compiled_modules", 1},
    {"load_compiled_modules", 2},
    {"load_compiled_modules", 3},
    {"link_compiled_modules", 2},
    {"link_compiled_modules", 3},
    {"link_standalone_loadmodule", 2},
    {"link_standalone_loadmodule", 3},
    {"delete_compiled_modules", 0},
    {"delete_compiled_modules", 1},
    {"$p2pubname", 1},
    {"$p2localname", 1},
    {"pWbegin", 2},
    {"pWend", 3},
    {"pWfent", 0},
    {"pWfuncName", 1},
    {"pWfuncName", 2},
    {"$p2Pcall1", 1},
    {"$pMpcallB", 1},
    {"pWline", 0},
    {"pWcexpr", 1},
    {"$pMuEval", 1},
};

// ---- reading a source ----

// Reads one source into module _orv, every term as a system clause. The current
// module, the current input and the status word are given back as they were, since a
// call in the middle of a run may bring the rest of the compiler in.
static void read_source(const char *text, const char *name) {
  int module = P.curmod;
  fcb *input = _Pinfcb;
  auto status = P.status;
  P.curmod = orv_module;
  _Pierr = 0;
  _Piseetext(_Pmfindas(name), text);
  if (_Pierr) {
    fprintf(stderr, "%s: cannot be read\n", name);
  } else {
    CELL *top = P.gstack;
    for (;;) {
      _Pierr = 0;
      parse_pair *read = _Poparse(_Piget0, 4);
      CELL *t = read->term ? deref(read->term) : nullptr;
      if (t && *t == make_atom(_P_eof)) break;
      P.status = STATUS_SUCCESS;
      bool stored = t && _Pbg_build(t, nullptr, K_SYSTEM, -1) != nullptr;
      P.gstack = top;
      if (!stored) {
        fprintf(stderr, "%s: the clause at line %d does not read or store\n", name, _Pitopline);
        if (_Pinfcb->eof) break;
      }
    }
    _Piseen();
  }
  _Pierr = 0;
  _Pinfcb = input;
  P.status = status;
  P.curmod = module;
}

static void read_sources(const char *const *texts, const char *const *names) {
  _Pmhspill(true);
  for (int i = 0; texts[i]; ++i) read_source(texts[i], names[i]);
  _Pmhspill(false);
}

// ---- reading the rest on demand ----

// A call found no procedure of atom/arity: when _orv registers that name but has not
// read its clauses yet, or _orv is the current module, reads the rest of the compiler,
// once.
static bool read_rest(CELL atom, unsigned arity) {
  proprec *r = _Pmprocof(atom, arity, unsigned(orv_module));
  bool registered = r && prop_module(r) == unsigned(orv_module) && prop_kind(r) == K_UNDEFINED;
  if (!registered && P.curmod != orv_module) return false;
  _Ppautoload = nullptr;
  read_sources(orv_compiler_sources, orv_compiler_names);
  return true;
}

// ---- registration ----

static void register_compiler() {
  int module = P.curmod;
  orv_module = _Pbmsetmod(_Pmfindas("_orv"));
  P.curmod = module;
  if (orv_module < 0) return;
  P.curmod = orv_module;
  for (const Registered &r : registered)
    set_prop_public(_Pmprocdef(_Pmfindas(r.name), r.arity), true);
  P.curmod = module;
  auto status = P.status;
  CELL name = make_atom(_Pmfindas("$pEsession"));
  CELL value = make_atom(_Pmfindas(session_toplevel ? "toplevel" : "goal"));
  _2setval(&name, &value);
  P.status = status;
  read_sources(orv_compiler_start_sources, orv_compiler_start_names);
  _Ppautoload = read_rest;
}

void _Ppcompiler(bool toplevel) {
  session_toplevel = toplevel;
  _Ppversion_hook = register_compiler;
}
