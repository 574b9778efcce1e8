// bh.cpp: term inspection and term-text builtins. Lists are walked by loops, and compound
// terms with their pending arguments on work stacks, so neither length nor depth costs
// C stack.
// The sink state (bhbuf, bhbufsize, bhdeCount) is live only inside one _Pbhdecode or
// _Pbhidecode call; the encode source (_Pbhlist, _Pbhstate) only inside one encode parse.
#include "bh.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bc.h"
#include "bf0.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- common ----

static int fail() {
  P.status = STATUS_FAIL;
  return 0;
}

static int result(bool ok) {
  P.status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return int(P.status);
}

static bool is_nil(const CELL *t) { return *t == make_atom(_P_nil); }

// ---- type tests ----

static unsigned tag_at(CELL *x) { return tag_of(*deref(x)); }

extern "C" {

int _1var(CELL *x) { return result(*deref(x) == T_VAR); }
int _1nonvar(CELL *x) { return result(*deref(x) != T_VAR); }
int _1atom(CELL *x) { return result(tag_at(x) == T_ATOM); }

int _1atomic(CELL *x) {
  switch (tag_at(x)) {
    case T_ATOM:
    case T_INT:
    case T_LONG:
    case T_REAL:
    case T_STRING:
    case T_ADDR: return result(true);
    default: return result(false);
  }
}

int _1integer(CELL *x) {
  unsigned t = tag_at(x);
  return result(t == T_INT || t == T_LONG);
}

int _1float(CELL *x) { return result(tag_at(x) == T_REAL); }

int _1number(CELL *x) {
  unsigned t = tag_at(x);
  return result(t == T_INT || t == T_LONG || t == T_REAL);
}

}  // extern "C"

// ---- unify_with_occurs_check/2 ----

// 0 when the unbound cell var occurs in term, else 1.
static std::vector<ArgRun> occur_store;

static int check_occur(CELL *var, CELL *term) {
  WorkStack<ArgRun> pending(occur_store);
  do {
    for (;;) {
      term = deref(term);
      if (term == var) return 0;
      if (!is_functor(*term)) break;
      unsigned n = arity_of_word(term[1]);
      if (n == 0) break;
      if (n > 1) pending.push({term + 3, n - 1});
      term += 2;
    }
  } while (next_arg(pending, term));
  return 1;
}

// The pairs of arguments are unified from the first to the last, depth first; in which
// order the pairs are taken changes neither success nor the bindings made.
static std::vector<ArgPairs> checked_store;

static bool unify_checked(CELL *a, CELL *b) {
  WorkStack<ArgPairs> pending(checked_store);
  do {
    for (;;) {
      a = deref(a);
      b = deref(b);
      bool done;
      if (*a == T_VAR && *b == T_VAR) done = _Ppunify(a, b);
      else if (*a == T_VAR) done = check_occur(a, b) && _Ppunify(a, b);
      else if (*b == T_VAR) done = check_occur(b, a) && _Ppunify(b, a);
      else if (!is_functor(*a)) done = _Ppunify(a, b);
      else if (*a != *b) return false;
      else {
        unsigned n = arity_of_word(a[1]);
        if (n != arity_of_word(b[1])) return false;
        if (n == 0) break;
        if (n > 1) pending.push({a + 3, b + 3, n - 1});
        a += 2;
        b += 2;
        continue;
      }
      if (!done) return false;
      break;
    }
  } while (next_pair(pending, a, b));
  return true;
}

extern "C" int _2unify_with_occurs_check(CELL *a, CELL *b) {
  P.status = STATUS_SUCCESS;
  return result(unify_checked(a, b));
}

// ---- length/2 and nth/3 ----

extern "C" {

int _2length(CELL *list, CELL *n) {
  P.status = STATUS_SUCCESS;
  int64_t count = 0;
  CELL *t = deref(list);
  while (is_list_cell(t)) {
    _Pppoll();  // a cyclic list is walked for ever
    ++count;
    t = deref(t + 3);
  }
  if (!is_nil(t)) return fail();  // an unbound tail or no list: no list is built
  return _Pbuint(n, count);
}

int _3nth(CELL *list, CELL *n, CELL *element) {
  P.status = STATUS_SUCCESS;
  int64_t k;
  int raised;
  if (!integer_argument(n, &k, &raised)) return raised;
  if (k <= 0) return fail();
  CELL *t = deref(list);
  for (int64_t step = 1; step < k; ++step) {
    if (!is_list_cell(t)) return fail();
    t = deref(t + 3);
  }
  if (is_nil(t)) return _Pbuatom(element, _P_nil);
  if (is_list_cell(t)) return _Pbunify(element, t + 2);
  return fail();
}

}  // extern "C"

// ---- name/2 ----

// Unifies codes with a code list built from n codes that code(i) gives.
template <typename Code> static int unify_code_list(CELL *codes, long n, Code code) {
  CELL list = make_atom(_P_nil);
  if (n > 0) {
    CELL *first = _Pmgfalloc(3 * n + 1);
    CELL *cell = first;
    for (long i = 0; i < n; ++i) cell = _Pukaddls(cell, code(i));
    list = ref_to(first);
  }
  return _Pbunify(codes, &list);
}

static int unify_text_codes(CELL *codes, const char *text) {
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
  return unify_code_list(codes, long(strlen(text)), [bytes](long i) { return bytes[i]; });
}

// X unbound: the atom of a proper list of small integers, each taken as 16 bits. The
// codes are gathered in cells taken from the global stack and given back at once.
// A character is a 16-bit code: any other element of the list is an argument error.
static bool is_char_code(CELL c) { return is_int(c) && int_of(c) >= 0 && int_of(c) <= 0xFFFF; }

static int name_to_atom(CELL *x, CELL *codes) {
  long n = 0;
  CELL *t = deref(codes);
  for (; is_list_cell(t); t = deref(t + 3), ++n)
    if (!is_char_code(*deref(t + 2))) return _Pbureterr(ERR_ARGUMENT, 0);
  if (!is_nil(t)) return _Pbureterr(ERR_ARGUMENT, 2);
  long cells = (n + 3) / 4 + 1;
  CELL *area = _Pmgfalloc(cells);
  uint16_t *name = reinterpret_cast<uint16_t *>(area);
  t = deref(codes);
  for (long i = 0; i < n; ++i, t = deref(t + 3)) name[i] = uint16_t(int_of(*deref(t + 2)));
  CELL atom = _Pmfindks(name, n);
  P.gstack = area + cells;
  return _Pbuatom(x, atom);
}

extern "C" int _2name(CELL *x, CELL *codes) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(x);
  if (*t == T_VAR) return name_to_atom(x, codes);
  if (is_atom(*t)) {
    const CELL *box = atom_name(atom_of(*t));
    return unify_code_list(codes, long(upayload(box[0])),
                           [box](long i) { return string_code(box, CELL(i)); });
  }
  if (is_int(*t)) {
    char text[32];
    snprintf(text, sizeof text, "%" PRIdPTR, int_of(*t));
    return unify_text_codes(codes, text);
  }
  if (tag_of(*t) == T_LONG) return unify_text_codes(codes, vlong_text(t, nullptr));
  if (*t == real_header) return unify_text_codes(codes, _Puftoa(_Prvalof8(t)));
  return _Pbureterr(ERR_ARGUMENT, 2);
}

// ---- $uv/1 ----

// Table is '$uv'(V1, N1, ..., Vn, Nn): each Vi still unbound takes its name Ni.
extern "C" int _1_uv(CELL *table) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(table);
  if (is_functor(*t)) {
    unsigned n = arity_of_word(t[1]);
    for (unsigned i = 0; i + 1 < n; i += 2) {
      CELL *v = deref(t + 2 + i);
      if (*v == T_VAR) _Ppunify(v, t + 3 + i);
    }
  }
  return 1;
}

// ---- the term-to-text sink ----

static char *bhbuf = nullptr;
static long bhbufsize = 0;
static long bhdeCount = 0;
static bool bhcut = false;  // a code did not fit: every later one is dropped too

static void sink(int, unsigned code) { _Pbhkputbuf(code); }

// Runs one conversion through the given writer; returns the buffer.
static char *decode(CELL *term, char *buffer, long size, int (*write)(CELL *)) {
  void (*outer)(int, unsigned) = _Pisink;
  _Pisink = sink;
  bhbuf = buffer;
  bhbufsize = size;
  bhdeCount = 0;
  bhcut = false;
  write(term);
  char *text = bhbuf;
  if (text && bhbufsize > 0) text[bhdeCount] = 0;
  bhbuf = nullptr;
  _Pisink = outer;
  return text;
}

extern "C" {

void _Pbhkputbuf(unsigned code) {
  if (!bhbuf || bhcut) return;
  unsigned char bytes[4];
  long n = _Pktosjis(code, bytes);
  if (bhdeCount + n + 1 > bhbufsize && bhbuf == reinterpret_cast<char *>(_Pkbuf)) {
    // The work buffer holds 2 x (_Pksize + 2048) bytes, so _Pksize of them are safe.
    _Po_srealloc();
    bhbuf = reinterpret_cast<char *>(_Pkbuf);
    bhbufsize = _Pksize;
  }
  if (bhdeCount + n + 1 > bhbufsize) {
    bhcut = true;
    return;
  }
  memcpy(bhbuf + bhdeCount, bytes, size_t(n));
  bhdeCount += n;
}

char *_Pbhdecode(CELL *term, char *buffer, long size) {
  return decode(term, buffer, size, _Pbfkwrite);
}

char *_Pbhidecode(CELL *term, char *buffer, long size) {
  return decode(term, buffer, size, _Pbfiwrite);
}

void _Pbhsense(long *count, char **buffer, long *size) {
  *count = bhdeCount;
  *buffer = bhbuf;
  *size = bhbufsize;
}

}  // extern "C"

// ---- encode/2 and encode/3 ----

CELL *_Pbhlist = nullptr;
int _Pbhstate = 0;

extern "C" unsigned _Pbhchar(int) {
  switch (_Pbhstate) {
    case 0: {
      CELL *t = deref(_Pbhlist);
      if (is_list_cell(t)) {
        CELL *head = deref(t + 2);
        if (is_int(*head)) {
          _Pbhlist = t + 3;
          return unsigned(int_of(*head) & 0xFFFF);
        }
      }
      _Pbhstate = 1;
      return ' ';
    }
    case 1: _Pbhstate = 2; return '.';
    case 2: _Pbhstate = 3; return ' ';
    default: return 0;
  }
}

static int encode(CELL *text, CELL *term, CELL *vars) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(text);
  if (*t == T_VAR) {
    char bytes[2048];
    _Pbhdecode(term, bytes, sizeof bytes);
    CELL list = _Pukstols(bytes);
    return _Pbunify(text, &list);
  }
  if (is_nil(t)) return _Pbuatom(term, _P_null);
  CELL *l = t;
  for (; is_list_cell(l); l = deref(l + 3))
    if (!is_int(*deref(l + 2))) return _Pbureterr(ERR_ARGUMENT, 0);
  if (!is_nil(l)) return _Pbureterr(ERR_ARGUMENT, 0);
  // The source keeps the address of the list's next cell: nothing collects until the
  // parse is over.
  _Pmgreserve(2000);
  _Pbhlist = deref(text);
  _Pbhstate = 0;
  // A syntax error in a text is a quiet failure: it leaves no pending stream error.
  int pending = _Pierr;
  parse_pair *r = _Poparse(_Pbhchar, 0);
  _Pmgrelease();
  _Pierr = pending;
  P.status = STATUS_SUCCESS;
  if (!r->term) return fail();
  CELL *read = r->term, *names = r->names;
  if (!_Pbunify(term, read)) return 0;
  if (vars) return _Pbunify(vars, names);
  return int(P.status);
}

extern "C" {

int _2encode(CELL *text, CELL *term) { return encode(text, term, nullptr); }
int _3encode(CELL *text, CELL *term, CELL *vars) { return encode(text, term, vars); }

}  // extern "C"
