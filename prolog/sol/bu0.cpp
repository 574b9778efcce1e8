// bu0.cpp: the argument helpers of C builtins. A builtin sets status to 1 at its start;
// the unifying helpers clear it when they fail and never set it back, so the builtin
// returns status. The getters raise (6, 0) on a wrong type.
#include "bu0.h"

#include "bf1.h"
#include "cxmain.h"
#include "m0.h"
#include "u.h"
#include "vlong.h"

// ---- unifying helpers ----

static int refuse() {
  P.status = STATUS_FAIL;
  return 0;
}

int _Pbuatom(CELL *cell, CELL atom) {
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    bind(v, make_atom(atom));
    return 1;
  }
  return *v == make_atom(atom) || tag_of(*v) == T_SKELVAR ? 1 : refuse();
}

int _Pbuint(CELL *cell, int64_t n) {
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    CELL value = make_integer(n);
    bind(deref(cell), value);  // the box's allocation may have run the collector
    return 1;
  }
  if (tag_of(*v) == T_SKELVAR) return 1;
  if (fits_small(n)) return *v == make_int(n) ? 1 : refuse();
  return *v == make_long_header(0) && int64_t(v[1]) == n ? 1 : refuse();
}

int _Pbureal(CELL *cell, double x) {
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    CELL *box = make_real(x);
    bind(deref(cell), ref_to(box));
    return 1;
  }
  if (tag_of(*v) == T_SKELVAR) return 1;
  return *v == real_header && _Prvalof8(v) == x ? 1 : refuse();
}

int _Pbuaddr(CELL *cell, void *address) {
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    CELL *box = _Pmgfalloc(2);
    box[0] = addr_header;
    box[1] = CELL(address);
    bind(deref(cell), ref_to(box));
    return 1;
  }
  if (tag_of(*v) == T_SKELVAR) return 1;
  return *v == addr_header && v[1] == CELL(address) ? 1 : refuse();
}

int _Pbunify(CELL *a, CELL *b) {
  P.status = P.status && _Ppunify(a, b);
  return int(P.status);
}

CELL *_Pbderef(CELL *cell) { return deref(cell); }

// ---- getters ----

CELL _Pbugatomid(CELL *cell) {
  CELL *v = deref(cell);
  if (is_atom(*v)) return atom_of(*v);
  return CELL(_Pbureterr(ERR_ARGUMENT, 0));
}

intptr_t _Pbugshort(CELL *cell) {
  CELL *v = deref(cell);
  if (is_int(*v)) return int_of(*v);
  return _Pbureterr(ERR_ARGUMENT, 0);
}

// A multi-limb integer does not fit the result: it is refused like any other type.
int64_t _Pbugint(CELL *cell) {
  CELL *v = deref(cell);
  if (is_int(*v)) return int_of(*v);
  if (*v == make_long_header(0)) return int64_t(v[1]);
  return _Pbureterr(ERR_ARGUMENT, 0);
}

double _Pbugfloat(CELL *cell) {
  CELL *v = deref(cell);
  if (*v == real_header) return _Prvalof8(v);
  _Pbureterr(ERR_ARGUMENT, 0);
  return 0.0;
}

void *_Pbugaddr(CELL *cell) {
  CELL *v = deref(cell);
  if (*v == addr_header) return reinterpret_cast<void *>(v[1]);
  return reinterpret_cast<void *>(intptr_t(_Pbureterr(ERR_ARGUMENT, 0)));
}
