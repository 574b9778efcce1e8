// bss.cpp: the renumbering reader. Between $crstart/0 and $crend/0 every atom "$N" (a
// "$" and decimal digits) in a term read by $crread/2 becomes "$M" with M = N plus the
// instance counter at $crstart/0, and $crend/0 moves the counter past the highest M.
// Making a generated instance name is refused meanwhile, so the counter stays put.
#include "bss.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bf1.h"
#include "bs2.h"
#include "bu0.h"
#include "cxmain.h"
#include "i_builtins.h"
#include "m0.h"
#include "m1.h"
#include "mg.h"
#include "u.h"

// ---- renumbering state ----

static int32_t base_instance_count;  // the instance counter when the read began
static int32_t max_value;            // the highest number given so far
static int32_t last_value;           // the number and atom of the last name recognised:
static CELL last_atomix;             // a name met again is not scanned again

// ---- renaming ----

// Recognises a renamable atom and records the number it gets. A number that does not
// fit 32 bits, before or after the shift, leaves the atom as it is: it cannot be a name
// that a run generated.
static bool bssToChange(CELL atom) {
  if (atom == last_atomix) return true;
  CELL *name = atom_name(atom);
  CELL n = upayload(*name);
  if (n < 2 || string_code(name, 0) != '$') return false;
  int64_t value = 0;
  for (CELL i = 1; i < n; ++i) {
    unsigned c = string_code(name, i);
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return false;
  }
  value += base_instance_count;
  if (value > INT32_MAX) return false;
  last_value = int32_t(value);
  last_atomix = atom;
  if (last_value > max_value) max_value = last_value;
  return true;
}

// The atom that replaces the last recognised one.
static CELL bssChange() {
  char text[16];
  snprintf(text, sizeof text, "$%d", int(last_value));
  return _Pmfindas(text);
}

static std::vector<ArgRun> renaming_store;

// Renames in place the atoms and compound names of a term that the reader has just
// built, so that no other term shares its cells.
static void bssconvert(CELL *t) {
  WorkStack<ArgRun> pending(renaming_store);
  do {
    t = deref(t);
    CELL c = *t;
    if (is_atom(c)) {
      if (bssToChange(atom_of(c))) *t = make_atom(bssChange());
    } else if (is_functor(c)) {
      if (bssToChange(atom_of(c))) *t = make_functor(bssChange());
      unsigned n = arity_of_word(t[1]);
      if (n > 0) pending.push({t + 2, n});
    }
  } while (next_arg(pending, t));
}

// ---- $crstart/0, $crread/2, $crend/0 ----

// The cell $crread/2 reads into: the read allocates, so the collector keeps it up to date.
static CELL *reading = nullptr;
static bool reading_rooted = _Pmgstatic_root(&reading);

extern "C" {

int _0_crstart() {
  P.status = STATUS_SUCCESS;
  _Pbs1is = 1;
  base_instance_count = max_value = _Pbs1ic;
  last_atomix = _P_null;
  return 1;
}

// The term is read into a fresh variable and renamed before it meets Term, so a Term
// that holds names already is compared with the renamed names and never changed.
int _2_crread(CELL *term, CELL *vars) {
  P.status = STATUS_SUCCESS;
  if (!_Pbs1is) return _Pbureterr(ERR_KEY, 1);
  reading = _Pmgfalloc(1);
  *reading = T_VAR;
  int read = _2read(reading, vars);
  CELL *fresh = reading;
  reading = nullptr;
  if (!read) return 0;
  bssconvert(fresh);
  return _Pbunify(term, fresh);
}

int _0_crend() {
  P.status = STATUS_SUCCESS;
  _Pbs1ic = max_value;
  _Pbs1is = 0;
  return 1;
}

}  // extern "C"
