// op.cpp: operator definitions and the writer's bracket classes.
// An operator lives in its atom record: one priority (0..2000, 0 = no operator) shared
// by up to three types, one infix, one prefix and one postfix. Priority 0 clears all
// three, so an atom is an operator exactly when its priority is nonzero.
#include "op.h"

#include <cmath>

#include "bf1.h"
#include "cxmain.h"
#include "m1.h"
#include "u.h"

// ---- operator fields ----

static unsigned priority_of(CELL atom) {
  const atomrec *rec = atom_record(atom);
  return rec ? rec->oppri : 0;
}

// The priority that an argument presents to the operator around it.
static unsigned argument_priority(CELL *arg, bool right) {
  CELL *t = deref(arg);
  CELL c = *t;
  if (is_atom(c) || is_functor(c)) return priority_of(atom_of(c));
  if (!right) return 0;
  // A negative number is written with a leading "-": on the right of an operator it
  // reads like the prefix minus and needs the same brackets.
  bool negative = false;
  if (is_int(c)) {
    negative = int_of(c) < 0;
  } else if (tag_of(c) == T_LONG) {
    negative = upayload(c) == 0 ? int64_t(t[1]) < 0 : intptr_t(t[1 + upayload(c)]) < 0;
  } else if (tag_of(c) == T_REAL) {
    negative = std::signbit(_Prvalof8(t));
  }
  return negative ? priority_of(_P_minus) : 0;
}

extern "C" {

// ---- definition ----

int _Posetop(CELL atom, CELL type, long priority) {
  if (priority < 0 || priority > 2000) return 0;
  atomrec *rec = _Pmprop(atom);
  if (type == _P_xfx) rec->opinfix = 1;
  else if (type == _P_yfx) rec->opinfix = 2;
  else if (type == _P_xfy) rec->opinfix = 3;
  else if (type == _P_xf) rec->opprepost = uint8_t((rec->opprepost & 0x0F) | 0x10);
  else if (type == _P_yf) rec->opprepost = uint8_t((rec->opprepost & 0x0F) | 0x20);
  else if (type == _P_fx) rec->opprepost = uint8_t((rec->opprepost & 0xF0) | 0x01);
  else if (type == _P_fy) rec->opprepost = uint8_t((rec->opprepost & 0xF0) | 0x02);
  else return 0;
  rec->oppri = uint16_t(priority);
  if (priority == 0) {
    rec->opinfix = 0;
    rec->opprepost = 0;
  }
  return 1;
}

int _3op(CELL *priority, CELL *type, CELL *name) {
  P.status = STATUS_SUCCESS;
  CELL pri = *deref(priority), typ = *deref(type), nam = *deref(name);
  if (!is_int(pri) || !is_atom(typ) || !is_atom(nam)) return _Pbureterr(ERR_ARGUMENT, 0);
  if (!_Posetop(atom_of(nam), atom_of(typ), long(int_of(pri)))) return _Pbureterr(ERR_ARGUMENT, 2);
  return 1;
}

// ---- bracket classes ----

int _Poptyp(CELL *term) {
  CELL *t = deref(term);
  if (!is_functor(*t)) return -1;
  const atomrec *rec = atom_record(atom_of(*t));
  unsigned arity = arity_of_word(t[1]);
  if (!rec || rec->oppri == 0 || arity > 2 || arity == 0) return -1;
  unsigned p = rec->oppri;
  unsigned a1 = argument_priority(t + 2, false);

  if (arity == 1) {
    unsigned post = rec->opprepost >> 4, pre = rec->opprepost & 0x0F;
    if (post == 1) return p > a1 ? 21 : 22;
    if (post == 2) return p >= a1 ? 21 : 22;
    if (pre == 1) return p > a1 ? 11 : 12;
    if (pre == 2) return p >= a1 ? 11 : 12;
    return -1;
  }

  unsigned a2 = argument_priority(t + 3, true);
  bool left, right;
  switch (rec->opinfix) {
    case 1: left = p > a1; right = p > a2; break;   // xfx
    case 2: left = p >= a1; right = p > a2; break;  // yfx
    case 3: left = p > a1; right = p >= a2; break;  // xfy
    default: return -1;
  }
  if (left && right) return 1;
  if (right) return 2;
  if (left) return 3;
  return 40;
}

}  // extern "C"
