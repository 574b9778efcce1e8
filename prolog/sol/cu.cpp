// cu.cpp: the runtime that compiled modules call: the constant cells of the register
// block, module registration, and the unification, construction, switch and fact-table
// routines that generated code does not write inline. Only _cUXl and _cUXf check the
// global stack; every other push relies on the ENTRY_MARGIN cells of the clause's entry.
// Terms may refer to a module's constant table K wherever it lies in memory.
#include "prolog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bc_order.h"
#include "bf_cname.h"
#include "bg0.h"
#include "bm.h"
#include "cu_arith.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "u.h"
#include "vlong.h"

void _cUinit() {
  P._A_zero = make_int(0);
  P._A_one = make_int(1);
  P._A_nil = make_atom(_P_nil);
  P._A_dot = make_functor(_P_dot);
  P._A_comma = make_functor(_P_comma);
}

// ---- module registration ----

enum ModuleRow : uint8_t {
  ROW_END = 0, ROW_PREDICATE = 1, ROW_CELL = 2, ROW_SWITCH = 3, ROW_COPY = 4, ROW_KEY = 5,
  ROW_SOURCE = 6, ROW_DYNAMIC = 7, ROW_CLAUSE = 8
};

// The atom whose name a table text spells: UTF-8, each sequence one 16-bit code.
static CELL table_atom(const char *text) {
  static std::vector<uint16_t> codes;
  codes.clear();
  for (const unsigned char *b = reinterpret_cast<const unsigned char *>(text); *b;) {
    unsigned c = *b++;
    if (c >= 0xE0 && b[0] && b[1]) {
      c = ((c & 0x0F) << 12) | ((b[0] & 0x3F) << 6) | (b[1] & 0x3F);
      b += 2;
    } else if (c >= 0xC0 && b[0]) {
      c = ((c & 0x1F) << 6) | (b[0] & 0x3F);
      b += 1;
    }
    codes.push_back(uint16_t(c));
  }
  return _Pmfindks(codes.data(), long(codes.size()));
}

// A module whose source file has changed since the module was compiled may no longer
// do what the source says: loading it says so.
static void check_source(const ATOMS *row, const char *module) {
  struct stat st {};
  if (stat(row->name, &st) != 0) return;
  int64_t now = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (now == int64_t(reinterpret_cast<intptr_t>(row->value))) return;
  // A file below the current directory is named from there.
  const char *shown = row->name;
  if (char *dir = getcwd(nullptr, 0)) {
    size_t n = strlen(dir);
    if (strncmp(shown, dir, n) == 0 && shown[n] == '/') shown += n + 1;
    free(dir);
  }
  fflush(stdout);
  fprintf(stderr, "Warning: module %s is older than its source %s\n", module, shown);
  fflush(stderr);
}

// Kinds 2 to 5 and 8 carry a K index in the value field.
static intptr_t k_index(const ATOMS *row) { return reinterpret_cast<intptr_t>(row->value); }

// Replaces the payload of a cell and keeps its tag byte.
static void set_payload(CELL *c, CELL payload) { *c = (payload << 8) | tag_of(*c); }

// The flag of a predicate row that is not public.
constexpr uint8_t ROW_FLAG_LOCAL = 2;

// A predicate that is not public becomes a procedure of its module only, so that a
// meta-call made inside the module reaches it before a public one of the same name;
// module public registers no such rows.
static void register_predicate(const ATOMS *row, int m) {
  bool local = row->flag == ROW_FLAG_LOCAL;
  if (local && m == 0) return;
  proprec *r = _Pmprocdef(table_atom(row->name), row->count);
  unsigned kind = m != 0          ? K_COMPILED
                  : row->flag == 1 ? K_PUBLIC_COMPILED5
                                   : K_PUBLIC_COMPILED6;
  set_binding(r, kind, unsigned(m), !local);
  r->value = reinterpret_cast<void *>(row->value);
}

// A dynamic predicate of the module answers from the clause store: it is declared
// there, public when its row says so, and a load of the module starts it anew with the
// clauses of the source, which its clause rows give in order.
static void register_dynamic(const ATOMS *row) {
  proprec *r = _Pmprocdef(table_atom(row->name), row->count);
  _Pabolish(r);
  r->flags |= PF_DYNAMIC;
  set_prop_public(r, row->flag == 1);
}

int _cUmodule(CELL *K, const ATOMS *A, const char *name) {
  int m = _Pbmsetmod(table_atom(name));
  if (m < 0) return -1;  // a full table: no number fits the procedures' module field
  for (const ATOMS *row = A; row->kind != ROW_END; ++row) {
    switch (row->kind) {
      case ROW_PREDICATE:
        if (row->name) register_predicate(row, m);
        break;
      case ROW_CELL:
      case ROW_KEY:
        if (row->name) set_payload(K + k_index(row), table_atom(row->name));
        break;
      case ROW_SOURCE:
        check_source(row, name);
        break;
      case ROW_COPY:
        set_payload(K + k_index(row), upayload(K[row->count]));
        break;
      default:
        break;
    }
  }
  // Keys and the atoms of clause terms hold real atom numbers only now, so the switch
  // tables are sorted and the clauses stored last.
  for (const ATOMS *row = A; row->kind != ROW_END; ++row) {
    if (row->kind == ROW_SWITCH) qsort(K + k_index(row), row->count, 2 * sizeof(CELL), index_comp);
    if (row->kind == ROW_DYNAMIC) register_dynamic(row);
    if (row->kind == ROW_CLAUSE) _1assertz(K + k_index(row));
  }
  P.curmod = 0;
  return m;
}

// Cells are 64-bit: a difference of keys does not fit the int result, so keys compare.
int index_comp(const void *a, const void *b) {
  const CELL *x = static_cast<const CELL *>(a), *y = static_cast<const CELL *>(b);
  for (int i = 0; i < 2; ++i) {
    intptr_t u = intptr_t(x[i]), v = intptr_t(y[i]);
    if (u != v) return u < v ? -1 : 1;
  }
  return 0;
}

// ---- term access ----

// The local stack and the trail lie between the bottom of the block and the global top;
// everything else (global stack, heap, constant tables of modules) outlives a frame.
static bool is_local(const CELL *t) { return t >= P.lbottom && t < P.gstack; }

DEREF _cUXderef(CELL *cell) {
  CELL *v = deref(cell);
  DEREF d;
  d.value = is_immediate(*v) && !is_var(*v) ? *v : ref_to(v);
  d.tag = tag_of(*v);
  return d;
}

CELL *_cUXassign(CELL value, CELL *slot) {
  *slot = T_VAR;  // a reference chain that reaches the slot ends there
  CELL copy = value;
  CELL *t = deref(&copy);
  if (t == &copy) {  // not a reference: an immediate, copied
    if (is_immediate(copy)) *slot = copy;
    return slot;
  }
  if (*t == T_VAR) {
    if (t > slot) *slot = ref_to(t);
    else if (t < slot) bind(t, ref_to(slot));
    return slot;
  }
  *slot = cell_for(t);
  return slot;
}

CELL *_cUXglobalize(CELL *cell) {
  CELL *t = deref(cell);
  if (!is_local(t) || !is_immediate(*t)) return t;
  CELL *g = --P.gstack;
  if (*t == T_VAR) {
    // The local cell may belong to a frame older than a choice point made since: the
    // binding is trailed, or backtracking to that choice point would leave the cell
    // bound to a global cell it gives back.
    *g = T_VAR;
    bind(t, ref_to(g));
  } else {
    *g = *t;
  }
  return g;
}

// ---- unification and equality ----

// Boxes with equal headers: compare what follows.
// Live terms and constant tables hold no frame variables, and a term anywhere may be
// referred to, so nothing is copied.
int _cUXpp(CELL *a, CELL *b) { return unify_in_place(a, b); }

int _cUXeq(CELL *a, CELL *b) { return _Pbc_equ(a, b); }

// ---- constants ----

int _cUXa(CELL *cell, CELL c) {
  CELL *v = deref(cell);
  if (*v == c) return 1;
  if (*v != T_VAR) return 0;
  bind(v, c);
  return 1;
}

int _cUXpx(CELL *cell, const CELL *c) { return _cUXa(cell, *c); }

int _cUXl(CELL *cell, int64_t n) {
  CELL *v = deref(cell);
  if (*v != T_VAR)
    return (fits_small(n) && *v == make_int(n)) ||
           (*v == make_long_header(0) && int64_t(v[1]) == n);
  if (fits_small(n)) {
    bind(v, make_int(n));
    return 1;
  }
  CELL *box = _Pmgfalloc(2);
  box[0] = make_long_header(0);
  box[1] = CELL(n);
  bind(deref(cell), ref_to(box));  // the allocation may have run the collector
  return 1;
}

int _cUXf(CELL *cell, double x) {
  CELL *v = deref(cell);
  if (*v != T_VAR) return *v == real_header && _Prvalof8(v) == x;
  CELL *box = make_real(x);
  bind(deref(cell), ref_to(box));
  return 1;
}

// ---- construction ----

// Fills an argument slot of a compound just pushed at term: immediates are copied,
// boxes and compounds referred to; an unbound variable older than the compound (on
// the local stack) is bound to the slot, since bindings point from lower to higher.
static void fill_arg(CELL *slot, CELL *arg, const CELL *term) {
  CELL *t = deref(arg);
  if (*t == T_VAR && t <= term) {
    *slot = T_VAR;
    bind(t, ref_to(slot));
  } else {
    *slot = cell_for(t);
  }
}

// The name may be given as a compound header or as the atom cell of the name (the form
// in which generated code keeps a functor's name in its constant table).
static CELL *push_compound(CELL name, unsigned n) {
  CELL *f = P.gstack -= 2 + n;
  f[0] = make_functor(upayload(name));
  f[1] = make_arity_word(n, 0);
  return f;
}

CELL *_cUXlist(CELL *cell, CELL *head, CELL *tail) {
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    CELL *l = push_compound(make_functor(_P_dot), 2);
    bind(v, ref_to(l));  // first, so that head or tail naming the cell see the list
    fill_arg(l + 2, head, l);
    fill_arg(l + 3, tail, l);
    return l;
  }
  if (*v != make_functor(_P_dot) || arity_of_word(v[1]) != 2) return nullptr;
  if (!_cUXpp(v + 2, head) || !_cUXpp(v + 3, tail)) return nullptr;
  return v;
}

int _cUXstruct(CELL *cell, const CELL *header, long n, CELL *a1, CELL *a2, CELL *a3) {
  CELL *args[3] = {a1, a2, a3};
  CELL *v = deref(cell);
  if (*v == T_VAR) {
    CELL *f = push_compound(*header, unsigned(n));
    bind(v, ref_to(f));  // first, so that an argument naming the cell sees the compound
    for (long i = 0; i < n; ++i) {
      if (args[i]) fill_arg(f + 2 + i, args[i], f);
      else f[2 + i] = T_VAR;
    }
    return 1;
  }
  if (*v != make_functor(upayload(*header)) || arity_of_word(v[1]) != unsigned(n)) return 0;
  for (long i = 0; i < n; ++i)
    if (args[i] && !_cUXpp(v + 2 + i, args[i])) return 0;
  return 1;
}

CELL *_cUfunc1(const CELL *header, CELL *a1) {
  CELL *f = push_compound(*header, 1);
  fill_arg(f + 2, a1, f);
  return f;
}

CELL *_cUfunc2(const CELL *header, CELL *a1, CELL *a2) {
  CELL *f = push_compound(*header, 2);
  fill_arg(f + 2, a1, f);
  fill_arg(f + 3, a2, f);
  return f;
}

CELL *_cUfunc3(const CELL *header, CELL *a1, CELL *a2, CELL *a3) {
  CELL *f = push_compound(*header, 3);
  fill_arg(f + 2, a1, f);
  fill_arg(f + 3, a2, f);
  fill_arg(f + 4, a3, f);
  return f;
}

// ---- counting ----

static int unify_step(CELL *cell, CELL *value, bool up) {
  CELL *v = deref(value);
  if (is_int(*v)) return _cUXl(cell, int_of(*v) + (up ? 1 : -1));
  if (tag_of(*v) != T_LONG) return 0;
  CELL *box = up ? Pvl_add1(v) : Pvl_sub1(v);
  CELL term = vlong_term(box);
  return is_int(term) ? _cUXa(cell, term) : _cUXpp(cell, box);
}

int _cUXadd1(CELL *cell, CELL *value) { return unify_step(cell, value, true); }
int _cUXsub1(CELL *cell, CELL *value) { return unify_step(cell, value, false); }

int _cUXfor(CELL *cell, intptr_t start, intptr_t limit) {
  if (*cell == T_VAR) {
    if (!fits_small(start)) return 0;
    *cell = make_int(start);
    return 1;
  }
  if (!is_int(*cell)) return 0;
  intptr_t v = int_of(*cell);
  if (v >= limit || v >= ORV_SMALL_MAX) return 0;
  *cell = make_int(v + 1);
  return 1;
}

// ---- generated clauses ----

// The entry check of a deterministic predicate, the global stack's usual check: the
// collect-on-demand setting collects here as at every other check.
void _cPXmargin(Q *, long n) { _Pmgcheck(n); }

// The n arguments pushed at lstack become the goal's, which is then called as call/1
// calls it, so a predicate of any module, compiled or interpreted, is found by name; a
// compiled one is entered over the pushed arguments at once.
PF _cPXextcall(Q *p, const char *cname, unsigned n, const CELL *skeleton, CELL *cf) {
  CELL atom = _Pbf_cname_atom(cname, n, false);
  if (!atom) return p->fail;  // no atom has that name: no predicate can have it either
  if (PF step = _cPXcallcompiled(p, atom, n)) return step;
  CELL *goal;
  if (n == 0) {
    goal = --p->gstack;
    *goal = make_atom(atom);
  } else {
    goal = Pafunctorn(atom, int(n));
    for (unsigned i = 0; i < n; ++i) fill_arg(goal + 2 + i, p->lstack + i, goal);
  }
  p->lstack += n;
  if (skeleton && _Pundefined_reported(atom, n)) _Pa_undefined_call(goal, skeleton, cf);
  return _cPXexec(goal, 0);
}

// ---- self-recursive last calls ----

// The frame is reused in place when the newest choice point is older than it: nothing
// that backtracking resumes reads its cells or the cells below them then, so the local
// top goes back to the clause's locals. Otherwise the frame with its locals is copied
// below the local top. The unbound cells of the old region first become global
// variables (bound with trail entries, which the choice point undoes), so that the
// variables stay shared between the old cells and the copy, and no copied cell refers
// into the old region. Temporaries of the clause may hold global addresses here, so
// nothing collects: too little room is an overflow.
CELL *_cPXtroframe(Q *p, CELL *cf, long nv) {
  CELL *low = cf - nv, *high = frame_end(cf);
  if (cf < choice_frame(p->bf)) {
    p->lstack = low;
    return cf;
  }
  long size = long(high - low);
  CELL *copy = p->lstack - size;
  if (copy <= p->llimit) _cPlocalovfl();
  ++_Pmghold;
  _Pmgcheck(size);
  --_Pmghold;
  for (CELL *c = low; c < high; ++c) {
    if (c >= cf && c < cf + FRAME_WORDS) continue;
    if (*c == T_VAR) {
      CELL *g = --p->gstack;
      *g = T_VAR;
      bind(c, ref_to(g));
    }
  }
  for (long i = 0; i < size; ++i) {
    CELL *c = low + i;
    copy[i] = c >= cf && c < cf + FRAME_WORDS ? *c : cell_for(deref(c));
  }
  CELL *nf = copy + nv;
  p->frame = nf;
  p->lstack = copy;
  return nf;
}

// ---- calls of C builtins ----

// The C builtin that compiled code is calling: its C name and argument cells. While it
// runs, the register goal names call_mark, so that the report of an error it raises
// takes its culprit from here; an unbound cell, since no other reader of the register
// takes it for a goal.
struct BuiltinCall {
  const char *cname;
  CELL *args;
  unsigned n;
};
static BuiltinCall current_call;
static CELL call_mark = T_VAR;

int _cPXbuiltin(Q *p, void (*f)(void), const char *cname, unsigned n) {
  BuiltinCall outer = current_call;
  CELL *args = p->lstack;
  current_call = {cname, args, n};
  p->goal = &call_mark;
  int r = call_c_builtin(reinterpret_cast<void *>(f), args, n);
  p->goal = nullptr;
  current_call = outer;
  p->lstack = args + n;
  // The interpreter serves a pending action at the next predicate entry, which compiled
  // code may not reach for long.
  if (p->pending) [[unlikely]]
    _Ppendexec();
  return r;
}

CELL *_cPXbgoal() {
  if (P.goal != &call_mark) return nullptr;
  CELL atom = _Pbf_cname_atom(current_call.cname, current_call.n, false);
  if (!atom) return nullptr;
  unsigned n = current_call.n;
  if (n == 0) {
    CELL *g = _Pmgfalloc(1);
    *g = make_atom(atom);
    return g;
  }
  CELL *g = _Pmgfalloc(2 + n);
  g[0] = make_functor(atom);
  g[1] = make_arity_word(n, 0);
  for (unsigned i = 0; i < n; ++i) g[2 + i] = ref_to(current_call.args + i);
  return g;
}

// ---- switches and fact tables ----

CELL _cUXswitch(CELL *term, int k, const CELL *table, int n) {
  CELL *t = deref(term);
  if (k > 0) {
    // Not a compound with k arguments: index 0 skips no clause.
    if (!is_functor(*t) || arity_of_word(t[1]) < unsigned(k)) return make_int(0);
    t = deref(t + 1 + k);
  }
  CELL key = *t;
  if (key == T_VAR) return make_int(0);
  if (is_functor(key)) key = make_atom(atom_of(key));
  long low = 0, high = long(n) - 1;
  while (low <= high) {
    long mid = low + (high - low) / 2;
    intptr_t at = intptr_t(table[2 * mid]);
    if (intptr_t(key) < at) {
      high = mid - 1;
    } else if (intptr_t(key) > at) {
      low = mid + 1;
    } else {
      while (mid > 0 && table[2 * (mid - 1)] == key) --mid;
      return table[2 * mid + 1];
    }
  }
  return make_int(n);
}

// Matches the n arguments against one row of a fact table: an atom (a fact without
// arguments) or a compound whose arguments are the columns.
static bool match_row(CELL *rowcell, int n, CELL *args) {
  CELL *r = deref(rowcell);
  if (!is_functor(*r)) return n == 0;
  if (arity_of_word(r[1]) < unsigned(n)) return false;
  for (int i = 0; i < n; ++i) {
    CELL *col = r + 2 + i;
    if (is_immediate(*col)) {
      CELL *a = deref(args + i);
      if (*a == T_VAR) bind(a, *col);
      else if (*a != *col) return false;
    } else if (!_cUXpp(args + i, col)) {
      return false;
    }
  }
  return true;
}

// Only this routine and the generated retry code (which counts it up to the number of
// rows) write the row cell, so its value never lies past the terminating 0. The rows are
// tried under a choice point of the routine's own, so that every binding a failed row
// made is on the trail (only bindings older than the newest choice point are trailed).
PFV _cUXtabindex(CELL *table, CELL *row, int n, CELL *args) {
  _Pmgreserve(CHOICE_WORDS);  // b and its trail mark stay put while the rows are tried
  CELL *b = _cPXenter(&P, 0, P.fail);
  intptr_t i = is_int(*row) && int_of(*row) > 0 ? int_of(*row) : 0;
  bool found = false;
  for (; table[i]; ++i) {
    if (match_row(table + i, n, args)) {
      *row = make_int(i);
      found = true;
      break;
    }
    untrail_to(choice_trail(b));
    P.gstack = b;
  }
  P.bf = choice_prev(b);
  if (P.gstack == b) P.gstack = b + CHOICE_WORDS;
  _Pmgrelease();
  return step_value(found ? P.cont : P.cutfail);
}
