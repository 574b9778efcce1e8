// cm.cpp: mode codes of procedures, $mode/1, and the run-time mode check of compiled
// code. The code of argument i sits in bits 7i to 7i + 6 of the record's flags; a
// change of the codes recomputes the first-argument hash of every stored clause.
#include "cm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bf1.h"
#include "bg0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"

// ---- codes in property records ----

void _Pcmoddef(proprec *record, int i, int code) {
  if (i < 0 || i >= MODE_ARGS) return;
  unsigned shift = 7u * unsigned(i);
  record->flags = (record->flags & ~(0x7Fu << shift)) | (uint32_t(code & 0x7F) << shift);
}

int _Pcmodof(const proprec *record, int i) {
  if (i < 0 || i >= MODE_ARGS) return MODE_NONE;
  return int((record->flags >> (7u * unsigned(i))) & 0x7F);
}

// ---- $mode/1 ----

// The mode an atom names; anything else names none.
static int mode_of(CELL *t) {
  CELL c = *deref(t);
  if (c == make_atom(_P_sharp)) return MODE_HASH;
  if (c == make_atom(_P_plus)) return MODE_IN;
  if (c == make_atom(_P_minus)) return MODE_OUT;
  return MODE_NONE;
}

// $mode/1
int _1_mode(CELL *spec) {
  P.status = STATUS_SUCCESS;
  CELL *s = deref(spec);
  if (!is_functor(*s)) return _Pbureterr(ERR_ARGUMENT, 0);
  unsigned n = arity_of_word(s[1]);
  proprec *r = _Pmprocdef(atom_of(*s), n);
  // A compiled predicate of a named module gives way to an interpreted one without clauses.
  if (prop_kind(r) == K_COMPILED) _Pabolish(r);
  if (prop_kind(r) > K_INTERPRETED) return _Pbureterr(ERR_ARGUMENT, 1);
  for (int i = int(std::min(n, unsigned(MODE_ARGS))) - 1; i >= 0; --i) {
    CELL *a = deref(s + 2 + i);
    int code;
    if (is_atom(*a)) {
      code = mode_of(a);
    } else if (is_functor(*a)) {
      unsigned m = std::min(arity_of_word(a[1]), 3u);
      code = MODE_STRUCTURED;
      for (unsigned j = 0; j < m; ++j) code += mode_of(a + 2 + j) << (2 * j);
    } else {
      return _Pbureterr(ERR_ARGUMENT, 0);
    }
    _Pcmoddef(r, i, code);
  }
  _Pbgmall(r);
  return 1;
}

// ---- run-time check ----

[[noreturn]] static void violation(const char *name, int arity) {
  // Written in pieces: the name may be longer than any fixed buffer.
  char tail[32];
  snprintf(tail, sizeof tail, "/%d\n", arity);
  _Pierrmess("Mode declaration violation - ");
  _Pierrmess(name ? name : "");
  _Pierrmess(tail);
  _0abort();
  abort();
}

void _Pcmodecheck(CELL *argument, int code, const char *name, int arity) {
  CELL *v = deref(argument);
  bool structured = (code & MODE_STRUCTURED) != 0;
  int mode = code & 3;
  if (*v == T_VAR) {
    if (structured || mode == MODE_IN || mode == MODE_HASH) violation(name, arity);
    return;
  }
  if (is_functor(*v)) {
    if (!structured) return;
    unsigned n = arity_of_word(v[1]);
    for (unsigned j = 0; j < std::min(n, 3u); ++j) {
      int sub = (code >> (2 * j)) & 3;
      bool bound = *deref(v + 2 + j) != T_VAR;
      if (bound ? sub == MODE_OUT : (sub == MODE_IN || sub == MODE_HASH))
        violation(name, int(n));
    }
    return;
  }
  if (!structured && mode == MODE_OUT) violation(name, arity);
}
