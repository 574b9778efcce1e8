// compiler.cpp: the compiler module _orv of the program, kept as Prolog source built into
// the program. The first call of $version/2 makes the module with its table of
// registered predicates and the protected-module predicates that start-up needs; the
// rest of the sources are read the first time a call reaches a registered predicate
// that has no clauses yet, so a run that never compiles does not pay for the compiler.
#include "compiler.h"

#include <cstdio>

#include "bg0.h"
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

// ---- reading a source ----

// Marks every Name/Arity of a (comma-joined) list as registered in the current module.
static void publish(CELL *spec) {
  CELL *s = deref(spec);
  if (*s == make_functor(_P_comma) && arity_of_word(s[1]) == 2) {
    publish(s + 2);
    publish(s + 3);
    return;
  }
  if (*s != make_functor(_Pmfindas("/")) || arity_of_word(s[1]) != 2) return;
  CELL *name = deref(s + 2), *arity = deref(s + 3);
  if (!is_atom(*name) || !is_int(*arity)) return;
  proprec *r = _Pmprocdef(atom_of(*name), unsigned(int_of(*arity)));
  r->flags |= PF_PUBLIC;
}

// Reads one source into module _orv: a directive (:- public Specs) registers the
// predicates it names, every other term is stored as a system clause. The current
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
    CELL directive = make_functor(_P_implies);
    CELL public_word = make_functor(_Pmfindas("public"));
    for (;;) {
      _Pierr = 0;
      parse_pair *read = _Poparse(_Piget0, 4);
      CELL *t = read->term ? deref(read->term) : nullptr;
      if (t && *t == make_atom(_P_eof)) break;
      P.status = STATUS_SUCCESS;
      bool stored = false;
      if (t && *t == directive && arity_of_word(t[1]) == 1) {
        CELL *d = deref(t + 2);
        stored = *d == public_word && arity_of_word(d[1]) == 1;
        if (stored) publish(d + 2);
      } else if (t) {
        stored = _Pbg_build(t, nullptr, K_SYSTEM, -1) != nullptr;
      }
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
  read_sources(orv_compiler_start_sources, orv_compiler_start_names);
  _Ppautoload = read_rest;
}

void _Ppcompiler() { _Ppversion_hook = register_compiler; }
