// m1.cpp: atoms and property records.
// The atom table is open-addressed with a prime size: home slot |count + sum of codes|
// mod size (0 becomes 2), probe step = home slot, so every slot 1..size-1 is visited once
// before the sequence reaches 0, which means the table is full. Records are pooled,
// never freed, and new ones go to the front of their atom's chain.
#include "m1.h"

#include <cstdio>
#include <cstdlib>

#include "cxmain.h"
#include "i.h"
#include "m0.h"
#include "op.h"
#include "s.h"

static_assert(MODULE_LIMIT <= PROP_MODULE_MASK + 1, "a property record holds every module number");

// ---- atom table ----

// An atom table entry points at the name box or at the atom record; the word pointed
// to tells them apart (a name box starts with a string header).
static bool entry_is_name(CELL entry) {
  return tag_of(*reinterpret_cast<CELL *>(entry)) == T_STRING;
}

atomrec *atom_record(CELL atom) {
  CELL entry = P.atomtab[atom];
  return entry_is_name(entry) ? nullptr : reinterpret_cast<atomrec *>(entry);
}

CELL *atom_name(CELL atom) {
  CELL entry = P.atomtab[atom];
  return entry_is_name(entry) ? reinterpret_cast<CELL *>(entry)
                              : reinterpret_cast<atomrec *>(entry)->name;
}

static bool name_equals(const CELL *box, const uint16_t *codes, long count) {
  if (upayload(box[0]) != CELL(count)) return false;
  for (long i = 0; i < count; ++i)
    if (string_code(box, i) != codes[i]) return false;
  return true;
}

static long home_slot(const uint16_t *codes, long count) {
  int32_t h = int32_t(count);
  for (long i = 0; i < count; ++i) h = int32_t(uint32_t(h) + codes[i]);
  long home = labs(long(h)) % P.atomprime;
  return home == 0 ? 2 : home;
}

CELL _Pmfindks(const uint16_t *codes, long count) {
  long step = home_slot(codes, count);
  for (long slot = step; slot != 0; slot = (slot + step) % P.atomprime) {
    CELL entry = P.atomtab[slot];
    if (entry == 0) {
      P.atomtab[slot] = ref_to(_Pustrof(codes, count, _Pmhalloc));
      P.atomcount++;
      return CELL(slot);
    }
    if (name_equals(atom_name(CELL(slot)), codes, count)) return CELL(slot);
  }
  fputs("Too many atoms.\n", stderr);
  _Ppkill(0);
  return 0;
}

CELL _Pmfindas(const char *text) {
  const uint16_t *codes = _Puastoks(text);
  return _Pmfindks(codes, _Pukslen);
}

// ---- records ----

CELL *new_propblock() {
  CELL *block = _Pmhalloc(PROPBLOCK_CELLS);
  block[0] = 0;
  block[1] = 0;
  return block;
}

// The next free record of the current pool block; a full block gets a successor.
static CELL *getprop() {
  CELL *block = P.propcur;
  if (long(block[1]) == PROPS_PER_BLOCK) {
    CELL *fresh = new_propblock();
    block[0] = ref_to(fresh);
    P.propcur = block = fresh;
  }
  return block + 2 + PROP_CELLS * long(block[1]++);
}

atomrec *_Pmprop(CELL atom) {
  if (atomrec *rec = atom_record(atom)) return rec;
  atomrec *rec = reinterpret_cast<atomrec *>(getprop());
  rec->name = atom_name(atom);
  rec->oppri = 0;
  rec->opprepost = 0;
  rec->opinfix = 0;
  rec->file = uint32_t(_Picurrent_file());
  rec->props = nullptr;
  P.atomtab[atom] = ref_to(reinterpret_cast<CELL *>(rec));
  return rec;
}

static proprec *new_record(atomrec *rec) {
  proprec *r = reinterpret_cast<proprec *>(getprop());
  r->next = rec->props;
  rec->props = r;
  procedures_changed();
  return r;
}

// ---- the procedure generation ----

uint64_t proc_generation = 1;

void set_binding(proprec *r, unsigned kind, unsigned module, bool is_public) {
  uint16_t kindmod = uint16_t((kind << 12) | (module & PROP_MODULE_MASK));
  uint32_t flags = is_public ? r->flags | PF_PUBLIC : r->flags & ~PF_PUBLIC;
  if (r->kindmod == kindmod && r->flags == flags) return;
  r->kindmod = kindmod;
  r->flags = flags;
  procedures_changed();
}

// ---- procedures ----

// The first record on the atom's chain that match accepts; none for a bare name.
template <typename Match> static proprec *first_record(CELL atom, Match match) {
  atomrec *rec = atom_record(atom);
  if (!rec) return nullptr;
  for (proprec *r = rec->props; r; r = r->next)
    if (match(r)) return r;
  return nullptr;
}

proprec *_Pmprocof(CELL atom, unsigned arity, unsigned module) {
  atomrec *rec = atom_record(atom);
  if (!rec) return nullptr;
  proprec *in_current = nullptr, *first_public = nullptr;
  for (proprec *r = rec->props; r; r = r->next) {
    if (!is_procedure(r) || r->arity != arity) continue;
    if (module != 0 && prop_module(r) == module) return r;
    if (!in_current && prop_module(r) == unsigned(P.curmod)) in_current = r;
    if (!first_public && (r->flags & PF_PUBLIC)) first_public = r;
  }
  return in_current ? in_current : first_public;
}

proprec *_Pmpubproc(CELL atom, unsigned arity) {
  return first_record(atom, [arity](const proprec *r) {
    return is_procedure(r) && r->arity == arity && (r->flags & PF_PUBLIC);
  });
}

proprec *_Pmprocref(CELL atom, unsigned arity) {
  atomrec *rec = _Pmprop(atom);
  for (proprec *r = rec->props; r; r = r->next)
    if (is_procedure(r) && r->arity == arity && prop_module(r) == unsigned(P.curmod)) return r;
  return nullptr;
}

proprec *_Pmprocdef(CELL atom, unsigned arity) {
  if (proprec *r = _Pmprocref(atom, arity)) return r;
  atomrec *rec = _Pmprop(atom);
  proprec *r = new_record(rec);
  r->arity = uint16_t(arity);
  r->kindmod = uint16_t((K_UNDEFINED << 12) | (unsigned(P.curmod) & PROP_MODULE_MASK));
  r->flags = P.curmod == 0 ? PF_PUBLIC : 0;
  if (rec->file != 0 && (rec->file == _Pinfcb->name || rec->file == _Pinfcb->fname))
    r->flags |= PF_INFILE;
  r->value = nullptr;
  r->last = nullptr;
  return r;
}

proprec *_Pmxof(CELL atom, unsigned kind) {
  return first_record(atom, [kind](const proprec *r) { return prop_kind(r) == kind; });
}

proprec *_Pmxdef(CELL atom, unsigned kind) {
  if (proprec *r = _Pmxof(atom, kind)) return r;
  proprec *r = new_record(_Pmprop(atom));
  r->arity = 0;
  r->kindmod = uint16_t(kind << 12);
  r->flags = PF_PUBLIC;
  r->value = nullptr;
  r->last = nullptr;
  return r;
}

proprec *_Pmfuncof(CELL atom, unsigned arity) {
  return first_record(atom, [arity](const proprec *r) {
    return prop_kind(r) == K_EVALUABLE && r->arity == arity;
  });
}

// ---- the predefined table ----

void setatbl(int install) {
  for (long i = 0; i < atomtbl_size; ++i) {
    const atomtbl_row &row = atomtbl[i];
    CELL atom = _Pmfindas(row.name);
    switch (row.kind) {
      case ROW_ATOM:
        *row.global = atom;
        break;
      case ROW_BUILTIN:
      case ROW_EVALUABLE:
      case ROW_STEP: {
        if (!install) break;
        static const unsigned kinds[] = {0, K_BUILTIN, K_EVALUABLE, 0, K_PUBLIC_COMPILED5};
        proprec *r = _Pmprocdef(atom, unsigned(row.arg));
        set_prop_kind(r, kinds[row.kind]);
        r->value = reinterpret_cast<void *>(row.function);
        break;
      }
      case ROW_OPERATOR:
        if (install) _Posetop(atom, *row.global, row.arg);
        break;
    }
  }
}
