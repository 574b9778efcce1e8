// bm.cpp: the module table, the current module, and the builtins that name modules and
// make procedures public or local. The table lives on the heap so memory images keep
// it; a full table refuses a new name and leaves the current module as it was.
#include "bm.h"

#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"

// ---- the module table ----

void _Pbminit() {
  P.modtbl = _Pmhalloc(MODTBL_SIZE);
  for (int i = 0; i < MODTBL_SIZE; ++i) P.modtbl[i] = 0;
  P.modtbl[0] = _P_public;
  P.curmod = 0;
}

// Slots fill from 0 upwards and are never freed, so the first free slot ends a search.
int module_number(CELL atom) {
  for (int i = 0; i < MODTBL_SIZE && P.modtbl[i]; ++i)
    if (P.modtbl[i] == atom) return i;
  return -1;
}

CELL module_name(long m) { return m >= 0 && m < MODTBL_SIZE ? P.modtbl[m] : 0; }

// Start-up seals the compiler's modules anew in every process, an image's too.
static bool sealed[MODTBL_SIZE];

void seal_module(int m) {
  if (m >= 0 && m < MODTBL_SIZE) sealed[m] = true;
}

bool module_sealed(unsigned m) { return m < unsigned(MODTBL_SIZE) && sealed[m]; }

int _Pbmsetmod(CELL atom) {
  int i = 0;
  while (i < MODTBL_SIZE && P.modtbl[i] && P.modtbl[i] != atom) ++i;
  if (i == MODTBL_SIZE) return -1;
  P.modtbl[i] = atom;
  P.curmod = i;
  return i;
}

// ---- module/1 and $mn/2 ----

int _1module(CELL *module) {
  P.status = STATUS_SUCCESS;
  CELL *m = deref(module);
  if (*m == T_VAR) return _Pbuatom(m, module_name(P.curmod));
  if (!is_atom(*m)) return _Pbureterr(ERR_ARGUMENT, 1);
  if (_Pbmsetmod(atom_of(*m)) < 0) return _Pbureterr(ERR_ARGUMENT, 2);
  return int(P.status);
}

// $mn/2
int _2_mn(CELL *name, CELL *number) {
  P.status = STATUS_SUCCESS;
  CELL *a = deref(name);
  if (!is_atom(*a)) return _Pbureterr(ERR_ARGUMENT, 1);
  int m = module_number(atom_of(*a));
  if (m < 0) return 0;
  return _Pbuint(number, m);
}

// ---- public and local procedures ----

// Name/Arity of $mp/2 and $ml/2: an atom and a small integer that a procedure's arity
// field can hold.
static bool procedure_spec(CELL *name, CELL *arity, CELL &atom, unsigned &n) {
  CELL *a = deref(name), *k = deref(arity);
  if (!is_atom(*a) || !is_int(*k)) return false;
  intptr_t v = int_of(*k);
  if (v < 0 || v > intptr_t(max_arity)) return false;
  atom = atom_of(*a);
  n = unsigned(v);
  return true;
}

// True when a module other than the current one has a public procedure atom/n.
static bool public_elsewhere(CELL atom, unsigned n) {
  atomrec *rec = atom_record(atom);
  if (!rec) return false;
  for (proprec *r = rec->props; r; r = r->next)
    if (is_procedure(r) && r->arity == n && (r->flags & PF_PUBLIC) &&
        prop_module(r) != unsigned(P.curmod))
      return true;
  return false;
}

// $mp/2
int _2_mp(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned n;
  if (!procedure_spec(name, arity, atom, n)) return _Pbureterr(ERR_ARGUMENT, 1);
  // "$" predicates may override: then a public name of another module may be reused.
  if (_Pmem[MEM_DOLLAR] != make_int('$') && public_elsewhere(atom, n))
    return _Pbureterr(ERR_DEFINITION, 0);
  proprec *r = _Pmprocref(atom, n);
  if (!r) {
    r = _Pmprocdef(atom, n);
    set_prop_kind(r, K_INTERPRETED);
  }
  set_prop_public(r, true);
  return 1;
}

// $ml/2
int _2_ml(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned n;
  if (!procedure_spec(name, arity, atom, n)) return _Pbureterr(ERR_ARGUMENT, 1);
  if (proprec *r = _Pmprocref(atom, n)) set_prop_public(r, false);
  return 1;
}

// ---- enumeration of modules ----

// $cmn(N, Next): the number after N, when that slot names a module.
int _2_cmn(CELL *n, CELL *next) {
  P.status = STATUS_SUCCESS;
  int64_t k = _Pbugint(n);
  if (k < 0 || k + 1 >= MODTBL_SIZE || !P.modtbl[k + 1]) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return _Pbuint(next, k + 1);
}

// $cmv(N, Name): the name of module N; fails for an empty slot.
int _2_cmv(CELL *n, CELL *name) {
  P.status = STATUS_SUCCESS;
  CELL atom = module_name(long(_Pbugint(n)));
  if (!atom) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return _Pbuatom(name, atom);
}
