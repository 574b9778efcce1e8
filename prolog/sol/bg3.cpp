// bg3.cpp: enumeration and property builtins of the clause store. The enumerations are
// cursors: a position goes in, the position of the next hit comes out, and the hit is
// kept here for the companion builtin that reads it out. Positions count the records
// of the property pools in chain order, or atom numbers. The kept hit lives outside the
// memory block, so a memory image does not carry it.
#include "bg3.h"

#include <cstdio>

#include "bf1.h"
#include "bg0.h"
#include "bg2.h"
#include "bm.h"
#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "s.h"
#include "u.h"

// ---- the last hits ----

static CELL cnatomid;      // atom of the last $cn/2 hit, 0 before the first
static unsigned cnarity;
static CELL cmatomid;      // atom of the last $cm/2 hit, 0 before the first
static unsigned cnprec;
static unsigned cnxfx, cnfx, cnxf;

// Type codes of the operator fields as atoms; code 0 is [].
static CELL type_atom(unsigned code, unsigned which) {
  static CELL *const infix[] = {&_P_nil, &_P_xfx, &_P_yfx, &_P_xfy};
  static CELL *const prefix[] = {&_P_nil, &_P_fx, &_P_fy};
  static CELL *const postfix[] = {&_P_nil, &_P_xf, &_P_yf};
  switch (which) {
    case 0: return code < 4 ? *infix[code] : _P_nil;
    case 1: return code < 3 ? *prefix[code] : _P_nil;
    default: return code < 3 ? *postfix[code] : _P_nil;
  }
}

// ---- walking the pools ----

// A record of the pools; its position counts every record handed out before it.
struct PoolRecord {
  CELL *record;
  long position;
};

// The record at position `from` or the first one after it; none past the last block.
static PoolRecord pool_record(long from) {
  long base = 0;
  for (CELL *block = P.propblocks; block; block = reinterpret_cast<CELL *>(block[0])) {
    long used = long(block[1]);
    if (from < base + used) {
      long i = from < base ? 0 : from - base;
      return {block + 2 + PROP_CELLS * i, base + i};
    }
    base += used;
  }
  return {nullptr, base};
}

// Atom and property records share the pools: an atom record starts with its name box,
// a property record with the next record of its chain (or 0).
static bool is_atom_record(const CELL *record) {
  CELL first = record[0];
  return first != 0 && tag_of(*reinterpret_cast<const CELL *>(first)) == T_STRING;
}

// The atom on whose chain a property record hangs; 0 when none holds it.
static CELL atom_holding(const proprec *r) {
  for (long a = 1; a < P.atomprime; ++a) {
    if (!P.atomtab[a]) continue;
    atomrec *rec = atom_record(CELL(a));
    if (!rec) continue;
    for (proprec *q = rec->props; q; q = q->next)
      if (q == r) return CELL(a);
  }
  return 0;
}

static bool hidden_name(CELL atom) {
  const CELL *name = atom_name(atom);
  return upayload(*name) > 0 && string_code(name, 0) == '$' &&
         _Pmem[MEM_DOLLAR] != make_int('$');
}

// A small-integer position argument; false after the error has been raised.
static bool position_arg(CELL *cell, long *position, int *raised) {
  CELL c = *deref(cell);
  if (!is_int(c)) {
    *raised = _Pbureterr(ERR_ARGUMENT, 0);
    return false;
  }
  *position = long(int_of(c));
  return true;
}

// ---- procedures: $cn/2 and $cp/3 ----

static void warn_undefined_public(const proprec *r) {
  CELL atom = atom_holding(r);
  if (!atom) return;
  char arity[24];
  snprintf(arity, sizeof arity, "/%u\n", unsigned(r->arity));
  _Piputas(STREAM_USER_OUT, "\t[W] public, but not defined: ");
  _Piputas(STREAM_USER_OUT, _Pustrtoas(atom_name(atom)));
  _Piputas(STREAM_USER_OUT, arity);
}

// $cn/2
int _2_cn(CELL *position, CELL *next) {
  P.status = STATUS_SUCCESS;
  long from;
  int raised;
  if (!position_arg(position, &from, &raised)) return raised;
  bool compiling = _Pmem[MEM_CONSULT] == make_atom(_P_compiled);
  for (PoolRecord at = pool_record(from < 0 ? 0 : from + 1); at.record;
       at = pool_record(at.position + 1)) {
    if (is_atom_record(at.record)) continue;
    proprec *r = reinterpret_cast<proprec *>(at.record);
    unsigned kind = prop_kind(r);
    if (prop_module(r) != unsigned(P.curmod)) continue;
    if (kind == K_INTERPRETED && !r->value) {
      if (compiling && (r->flags & PF_PUBLIC)) warn_undefined_public(r);
      continue;
    }
    if ((kind != K_INTERPRETED && kind != K_COMPILED && kind != K_EXTERN) || !r->value)
      continue;
    CELL atom = kind == K_INTERPRETED
                    ? atom_of(*static_cast<horn *>(r->value)->head)
                    : atom_holding(r);
    if (!atom || hidden_name(atom)) continue;
    cnatomid = atom;
    cnarity = r->arity;
    return _Pbuint(next, at.position);
  }
  P.status = STATUS_FAIL;
  return 0;
}

// $cp/3
int _3_cp(CELL *, CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  if (!cnatomid) {
    P.status = STATUS_FAIL;
    return 0;
  }
  if (!_Pbuatom(name, cnatomid)) return 0;
  return _Pbuint(arity, cnarity);
}

// ---- operators: $cm/2 and $cr/5 ----

// $cm/2
int _2_cm(CELL *position, CELL *next) {
  P.status = STATUS_SUCCESS;
  long from;
  int raised;
  if (!position_arg(position, &from, &raised)) return raised;
  for (PoolRecord at = pool_record(from < 0 ? 0 : from + 1); at.record;
       at = pool_record(at.position + 1)) {
    if (!is_atom_record(at.record)) continue;
    atomrec *rec = reinterpret_cast<atomrec *>(at.record);
    if (rec->oppri == 0) continue;
    const CELL *name = rec->name;
    CELL n = upayload(*name);
    static uint16_t codes[2048];
    if (n > sizeof codes / sizeof codes[0]) continue;
    for (CELL i = 0; i < n; ++i) codes[i] = uint16_t(string_code(name, i));
    cmatomid = _Pmfindks(codes, long(n));
    cnprec = rec->oppri;
    cnxfx = rec->opinfix;
    cnfx = rec->opprepost & 0x0F;
    cnxf = rec->opprepost >> 4;
    return _Pbuint(next, at.position);
  }
  P.status = STATUS_FAIL;
  return 0;
}

// $cr/5
int _5_cr(CELL *priority, CELL *infix, CELL *prefix, CELL *postfix, CELL *atom) {
  P.status = STATUS_SUCCESS;
  if (!cmatomid) {
    P.status = STATUS_FAIL;
    return 0;
  }
  if (!_Pbuint(priority, cnprec)) return 0;
  if (!_Pbuatom(infix, type_atom(cnxfx, 0))) return 0;
  if (!_Pbuatom(prefix, type_atom(cnfx, 1))) return 0;
  if (!_Pbuatom(postfix, type_atom(cnxf, 2))) return 0;
  return _Pbuatom(atom, cmatomid);
}

// ---- global values: $crn/2 and $crv/3 ----

// $crn/2
int _2_crn(CELL *n, CELL *next) {
  P.status = STATUS_SUCCESS;
  long from;
  int raised;
  if (!position_arg(n, &from, &raised)) return raised;
  for (long a = from < 0 ? 1 : from + 1; a < P.atomprime; ++a) {
    if (!P.atomtab[a] || !atom_record(CELL(a))) continue;
    const CELL *name = atom_name(CELL(a));
    if (upayload(*name) > 0 && string_code(name, 0) == '$') continue;
    proprec *r = _Pmxof(CELL(a), K_GLOBAL);
    if (r && r->value) return _Pbuint(next, a);
  }
  P.status = STATUS_FAIL;
  return 0;
}

// $crv/3: the value comes as a fresh copy, as getval/2 gives it, so that no live term
// points into a block that the next setval/2 frees.
int _3_crv(CELL *n, CELL *name, CELL *value) {
  P.status = STATUS_SUCCESS;
  long a;
  int raised;
  if (!position_arg(n, &a, &raised)) return raised;
  if (a < 1 || a >= P.atomprime || !P.atomtab[a]) {
    P.status = STATUS_FAIL;
    return 0;
  }
  proprec *r = _Pmxof(CELL(a), K_GLOBAL);
  if (!r || !r->value || !_Pbuatom(name, CELL(a))) {
    P.status = STATUS_FAIL;
    return 0;
  }
  CELL key = make_atom(CELL(a));
  return _2getval(&key, value);
}

// ---- describing a procedure: $pred/6 and $psize/2 ----

// The procedure a call of the head would reach; none for a head without record.
static proprec *visible_procedure(const CELL *h) {
  unsigned arity = is_functor(*h) ? arity_of_word(h[1]) : 0;
  if (!atom_record(atom_of(*h))) return nullptr;
  return _Pmprocof(atom_of(*h), arity, unsigned(P.curmod));
}

static long clause_count(const proprec *r) {
  long n = 0;
  for (const horn *c = static_cast<const horn *>(r->value); c; c = c->next) ++n;
  return n;
}

// $pred/6
int _6_pred(CELL *head, CELL *module, CELL *kind, CELL *count, CELL *modes, CELL *file) {
  P.status = STATUS_SUCCESS;
  CELL *h = deref(head);
  if (!is_atom(*h) && !is_functor(*h)) return _Pbureterr(ERR_ARGUMENT, 0);
  proprec *r = visible_procedure(h);
  if (!r) {
    P.status = STATUS_FAIL;
    return 0;
  }
  CELL type;
  long n = 0;
  switch (prop_kind(r)) {
    case K_INTERPRETED:
      type = (r->flags & PF_PUBLIC) ? _P_public : _P_local;
      n = clause_count(r);
      break;
    case K_SYSTEM: type = _P_system; break;
    case K_BUILTIN: type = _P_builtin; break;
    case K_COMPILED: type = _P_compiled; break;
    case K_PUBLIC_COMPILED5: type = _P_builtin; n = 1; break;
    case K_PUBLIC_COMPILED6: type = _P_builtin; n = 2; break;
    case K_EXTERN: type = _P_extern; break;
    default:
      P.status = STATUS_FAIL;
      return 0;
  }
  if (type == _P_builtin && atom_of(*h) == _P_call) n = 2;
  CELL where = _P_nil;
  atomrec *rec = atom_record(atom_of(*h));
  if (prop_kind(r) == K_INTERPRETED && (r->flags & PF_INFILE) && rec->file) where = rec->file;
  if (!_Pbuatom(module, module_name(prop_module(r)))) return 0;
  if (!_Pbuatom(kind, type)) return 0;
  if (!_Pbuint(count, n)) return 0;
  if (!_Pbuint(modes, r->flags & MODE_BITS)) return 0;
  return _Pbuatom(file, where);
}

// Cells of a heap copy: its recorded size, or the size computed from the copy.
static long copy_size(CELL *t) {
  if (is_functor(*t)) {
    long size = size_of_word(t[1]);
    return size ? size : _Puevalsize(t);
  }
  return _Pusize(t);
}

// $psize/2: only clause chains are measured; a procedure of any other kind has no
// clauses to measure.
int _2_psize(CELL *head, CELL *size) {
  P.status = STATUS_SUCCESS;
  CELL *h = deref(head);
  proprec *r = is_callable_tag(*h) ? visible_procedure(h) : nullptr;
  if (!r || prop_kind(r) == K_UNDEFINED || prop_kind(r) > K_EXTERN) {
    P.status = STATUS_FAIL;
    return 0;
  }
  long largest = 0;
  if (prop_kind(r) == K_INTERPRETED || prop_kind(r) == K_SYSTEM) {
    for (horn *c = static_cast<horn *>(r->value); c; c = c->next) {
      long s = copy_size(c->head);
      if (c->body && is_functor(*c->body)) s += copy_size(c->body);
      if (s > largest) largest = s;
    }
  }
  return _Pbuint(size, largest + 2048);
}

// ---- declarations: $extern/2, $dyn/2 and $isdyn/2 ----

// Name/Arity of a declaration: an atom and an integer that an arity can be; else the
// error has been raised.
static bool declared(CELL *name, CELL *arity, CELL *atom, unsigned *n, int *raised) {
  CELL *a = deref(name), *k = deref(arity);
  if (!is_atom(*a) || !is_int(*k) || int_of(*k) < 0 || int_of(*k) > intptr_t(max_arity)) {
    *raised = _Pbureterr(ERR_ARGUMENT, 0);
    return false;
  }
  *atom = atom_of(*a);
  *n = unsigned(int_of(*k));
  return true;
}

// The code of an extern that nothing has defined yet: it succeeds.
static PF extern_placeholder(Q *p, CELL *) { return p->cont; }

// $extern/2
int _2_extern(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned n;
  int raised;
  if (!declared(name, arity, &atom, &n, &raised)) return raised;
  proprec *r = _Pmprocdef(atom, n);
  if (!r->value) {
    set_prop_kind(r, K_EXTERN);
    r->value = reinterpret_cast<void *>(as_step(extern_placeholder));
  }
  return 1;
}

// $dyn/2
int _2_dyn(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned n;
  int raised;
  if (!declared(name, arity, &atom, &n, &raised)) return raised;
  _Pmprocdef(atom, n)->flags |= PF_DYNAMIC;
  return 1;
}

// $isdyn/2
int _2_isdyn(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned n;
  int raised;
  if (!declared(name, arity, &atom, &n, &raised)) return raised;
  proprec *r = _Pmprocof(atom, n, unsigned(P.curmod));
  if (!r || !(r->flags & PF_DYNAMIC)) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return 1;
}
