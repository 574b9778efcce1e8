// compiler.cpp: the compiler modules of the program, _orv and the C-interface compiler
// _orvcz. Each module is made with its table of registered predicates: the first call of
// $version/2 makes _orv and reads the little that start-up runs (orv_start.pl, the
// protected-module table), the end of start-up makes _orvcz; the rest of a module comes
// in the first time a call reaches one of its registered predicates that has no clauses
// yet, so a run that never compiles does not pay for it. The build makes the program
// twice: stage 0 has the rest as Prolog sources built into the program, which it reads;
// it compiles them to C (tools/stage_module.cmake, whose public predicates are these
// tables), and stage 1, the program that is installed, links that C in
// (ORV_LINKED_COMPILERS) and runs the module's compiled initialiser instead.
#include "compiler.h"

#include <cstdio>
#include <iterator>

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
#ifdef ORV_LINKED_COMPILERS
extern "C" void orv_linked_compiler(void);
extern "C" void orv_linked_interface_compiler(void);
#else
extern const char *const orv_compiler_sources[];
extern const char *const orv_compiler_names[];
extern const char *const orv_interface_sources[];
extern const char *const orv_interface_names[];
#endif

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
    {"$pVFindIndex", 4},
    {"$pMpgetIndex", 4},
    {"$pMpFindIndex", 4},
    {"$pTpGetInd", 2},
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

// The predicates that _orvcz registers: its commands, its driver and the type writers,
// which the compiler's loops call by name.
static const Registered interface_registered[] = {
    {"compile_external_module_interface", 1},
    {"compile_external_module_interface", 2},
    {"$cz", 2},
    {"$cdecl", 2},
    {"$cvalue", 2},
    {"$cparm", 2},
    {"$cunif", 2},
    {"$cpdecl", 2},
    {"$cpunif", 2},
    {"$cpvalue", 2},
};

// A compiler module: its name, registered predicates and the sources read at its making;
// the rest either as the sources read on first use or, linked, as its compiled
// initialiser. index is its module number once made, and unread holds until the rest
// has come in.
struct Embedded {
  const char *name;
  const Registered *registered;
  size_t registered_count;
  const char *const *start_sources;
  const char *const *start_names;
  const char *const *sources;
  const char *const *names;
  void (*linked)(void);
  int index;
  bool unread;
};

#ifdef ORV_LINKED_COMPILERS
static Embedded compilers[] = {
    {"_orv", registered, std::size(registered), orv_compiler_start_sources,
     orv_compiler_start_names, nullptr, nullptr, orv_linked_compiler, -1, true},
    {"_orvcz", interface_registered, std::size(interface_registered), nullptr, nullptr,
     nullptr, nullptr, orv_linked_interface_compiler, -1, true},
};
#else
static Embedded compilers[] = {
    {"_orv", registered, std::size(registered), orv_compiler_start_sources,
     orv_compiler_start_names, orv_compiler_sources, orv_compiler_names, nullptr, -1, true},
    {"_orvcz", interface_registered, std::size(interface_registered), nullptr, nullptr,
     orv_interface_sources, orv_interface_names, nullptr, -1, true},
};
#endif
static Embedded &orv = compilers[0];
static Embedded &orvcz = compilers[1];

// ---- reading a source ----

// Reads one source into the module, every term as a system clause. The current
// module, the current input and the status word are given back as they were, since a
// call in the middle of a run may bring the rest of the compiler in.
static void read_source(int into, const char *text, const char *name) {
  int module = P.curmod;
  fcb *input = _Pinfcb;
  auto status = P.status;
  P.curmod = into;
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

static void read_sources(int into, const char *const *texts, const char *const *names) {
  _Pmhspill(true);
  for (int i = 0; texts[i]; ++i) read_source(into, texts[i], names[i]);
  _Pmhspill(false);
}

// ---- reading the rest on demand ----

// The kind of the module's own procedure atom/arity, or -1 when it has none.
static int own_kind(const Embedded &m, CELL atom, unsigned arity) {
  proprec *r = _Pmprocof(atom, arity, unsigned(m.index));
  return r && prop_module(r) == unsigned(m.index) ? int(prop_kind(r)) : -1;
}

static bool waits_for(const Embedded &m, CELL atom, unsigned arity) {
  if (!m.unread || m.index < 0) return false;
  return own_kind(m, atom, arity) == K_UNDEFINED || P.curmod == m.index;
}

// A call found no procedure of atom/arity: when a compiler module registers that name
// but has not read its clauses yet, or is the current module, reads the rest of that
// module, once.
static void bring_in(Embedded &m) {
  m.unread = false;
  if (!orv.unread && !orvcz.unread) _Ppautoload = nullptr;
  if (m.linked) {
    int module = P.curmod;
    m.linked();
    P.curmod = module;
  } else {
    read_sources(m.index, m.sources, m.names);
  }
}

static bool read_rest(CELL atom, unsigned arity) {
  for (Embedded &m : compilers) {
    if (!waits_for(m, atom, arity)) continue;
    bring_in(m);
    return true;
  }
  return false;
}

// Whether the module has its rest already: a memory image saved after it came in.
static bool came_in(const Embedded &m) {
  int kind = own_kind(m, _Pmfindas(m.registered[0].name), m.registered[0].arity);
  return kind >= 0 && kind != K_UNDEFINED;
}

// ---- registration ----

// Makes the module, sealed (bm.h): the module it compiles is current meanwhile, and a
// predicate there named like a library one must not stand in for the library's. Then
// its registered predicates, and reads its start-up sources; false when the module
// table is full. An image keeps a linked module's procedures but not their code, which
// moves from process to process: when the image was saved after the module came in,
// its initialiser gives the code back at once.
static bool make_module(Embedded &m) {
  int module = P.curmod;
  m.index = _Pbmsetmod(_Pmfindas(m.name));
  P.curmod = module;
  if (m.index < 0) return false;
  seal_module(m.index);
  if (m.linked && came_in(m)) bring_in(m);
  P.curmod = m.index;
  for (size_t i = 0; i < m.registered_count; ++i)
    set_prop_public(_Pmprocdef(_Pmfindas(m.registered[i].name), m.registered[i].arity), true);
  P.curmod = module;
  _Ppautoload = read_rest;
  if (m.start_sources) read_sources(m.index, m.start_sources, m.start_names);
  return true;
}

static void register_compiler() {
  if (!make_module(orv)) return;
  auto status = P.status;
  CELL name = make_atom(_Pmfindas("$pEsession"));
  CELL value = make_atom(_Pmfindas(session_toplevel ? "toplevel" : "goal"));
  _2setval(&name, &value);
  P.status = status;
}

void _Ppinterface_compiler() { make_module(orvcz); }

void _Ppcompiler(bool toplevel) {
  session_toplevel = toplevel;
  _Ppversion_hook = register_compiler;
}
