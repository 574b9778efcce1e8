// syn.cpp: the term interface of foreign C code: tests, accessors, texts and
// constructors of terms, heap copies that outlive backtracking, the runs of a
// predicate's entry step (PcallP) and of a goal given as text (Pexecute), and
// cz_return_value/1. A run started from C while no step loop is live gets a root frame,
// a root choice point and guards of its own, so an error or abort inside it ends the
// run instead of jumping into a loop that has already returned; a term-interface call
// made there gets a guard too. Terms built there are given back a run at a time (see
// "the outermost level").
#include "syn.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bf_cname.h"
#include "bh.h"
#include "bu0.h"
#include "bu1.h"
#include "bg2.h"
#include "ba.h"
#include "cxmain.h"
#include "cz.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- the outermost level ----

// While no run is live, every cell of the global stack belongs to the C program, and no
// collection may move or free it. Its terms are given back a run at a time instead: the
// first term the program builds after a run from there has returned (Patom, the
// Pfunctor and Plistn families, a C-interface call's cells) puts the global stack and
// the trail back where its first term began. The goal of a run and the answers it
// leaves stay readable until then, and a program that builds a goal, runs it and reads
// its answer in a loop runs in bounded memory. Code that holds global-stack addresses
// while it builds (_Pmghold) starts nothing afresh.
static CELL *outer_gstack = nullptr, *outer_trail = nullptr;
static bool outer_run_ended = false;

void _Pforeign_forget() {
  outer_gstack = nullptr;
  outer_run_ended = false;
}

static void outer_term_begins() {
  if (_Pinloop() || _Pmghold) return;
  if (!outer_gstack) {
    outer_gstack = P.gstack;
    outer_trail = P.trail;
  } else if (outer_run_ended) {
    P.gstack = outer_gstack;
    P.trail = outer_trail;
  }
  outer_run_ended = false;
}

// A term-interface call while no run is live: an error it raises is reported and a
// stack or heap overflow aborts, and either ends the call with its failure value
// instead of the process. Inside a run the run's own guards serve them.
template <typename R, typename F> static R outside_runs(R failure, F body) {
  if (_Pinloop() || _Pguarded) return body();
  jmp_buf outer;
  memcpy(outer, P.abortjb, sizeof outer);
  R volatile result = failure;
  if (setjmp(P.abortjb) == 0) {
    _Pguarded = 1;
    result = body();
  }
  _Pguarded = 0;
  memcpy(P.abortjb, outer, sizeof outer);
  return result;
}

// ---- tests ----

extern "C" {

int PisVar(CELL *t) { return *deref(t) == T_VAR; }
int PisCompound(CELL *t) { return is_functor(*deref(t)); }

int PisList(CELL *t) {
  CELL *v = deref(t);
  return is_functor(*v) && atom_of(*v) == _P_dot && arity_of_word(v[1]) == 2;
}

int PisEndList(CELL *t) { return *deref(t) == make_atom(_P_nil); }
int PisLong(CELL *t) { return tag_of(*deref(t)) == T_LONG; }
int PisAddr(CELL *t) { return tag_of(*deref(t)) == T_ADDR; }

// ---- access ----

long PvalueOfInt(CELL *t) {
  CELL *v = deref(t);
  if (is_int(*v)) return long(int_of(*v));
  return outside_runs(0L, [v] { return long(_Pbuevali(v)); });
}

double PvalueOfReal(CELL *t) {
  CELL *v = deref(t);
  if (*v == real_header) return _Prvalof8(v);
  return outside_runs(0.0, [v] { return _Pbuevalf(v); });
}

CELL *PargOfCompound(CELL *t, int i) { return deref(t) + 2 + i; }

int ParityOfCompound(CELL *t) {
  CELL *v = deref(t);
  return is_functor(*v) ? int(arity_of_word(v[1])) : 0;
}

long PlistLength(CELL *t) {
  long n = 0;
  CELL *v = deref(t);
  for (; PisList(v); v = deref(v + 3)) ++n;
  return *v == make_atom(_P_nil) ? n : -1;
}

CELL *PlistCar(CELL *t) { return deref(deref(t) + 2); }
CELL *PlistCdr(CELL *t) { return deref(deref(t) + 3); }

// ---- texts ----

char *PascOfAtom(CELL *t) { return _Pbugetasc(t); }
char *PkanjiOfAtom(CELL *t) { return _Pbugetkanji(t); }

// Dereferencing costs nothing when t is dereferenced already, and a caller that passes
// an argument slot gets its name rather than a wild read.
char *PascOfFunc(CELL *t) {
  CELL *v = deref(t);
  if (!is_atom(*v) && !is_functor(*v)) return nullptr;
  CELL name = make_atom(atom_of(*v));
  return _Puasofatom(&name);
}

// Any other term is written as text, quoted or not, into the shared code buffer.
static char *term_text(CELL *t, bool kanji) {
  if (char *text = kanji ? _Pbugetkanji(t) : _Pbugetasc(t)) return text;
  _Pkbuf_init();
  char *buffer = reinterpret_cast<char *>(_Pkbuf);
  return kanji ? _Pbhdecode(t, buffer, _Pksize) : _Pbhidecode(t, buffer, _Pksize);
}

char *PnameToAsc(CELL *t) { return term_text(t, false); }
char *PnameToKanji(CELL *t) { return term_text(t, true); }

// The longest integer text, sign included, that the work buffer holds with its NUL.
constexpr long MAX_NUMBER_TEXT = sizeof _Puwork1 - 2;

static char *number_text(CELL *t) {
  CELL *v = deref(t);
  // Only an atom that names an evaluable constant evaluates; any other gives no number.
  if (*v == T_VAR || (is_atom(*v) && !_Pmfuncof(atom_of(*v), 0))) return nullptr;
  CELL *result = _Pmgfalloc(1);
  *result = T_VAR;
  if (!_Pais(result, v)) return nullptr;
  CELL *r = deref(result);
  if (is_int(*r)) {
    snprintf(_Puwork1, sizeof _Puwork1, "%+ld", long(int_of(*r)));
    return _Puwork1;
  }
  if (tag_of(*r) == T_LONG) {
    if (!Pvl_toas(r, MAX_NUMBER_TEXT + 1, _Puwork1 + 1)) return nullptr;
    if (_Puwork1[1] == '-') memmove(_Puwork1, _Puwork1 + 1, strlen(_Puwork1 + 1) + 1);
    else _Puwork1[0] = '+';
    return _Puwork1;
  }
  if (*r == real_header) return _Puftoa(_Prvalof8(r));
  return nullptr;
}

char *PnumberToStr(CELL *t) {
  return outside_runs(static_cast<char *>(nullptr), [t] { return number_text(t); });
}

int PnameToTerm(const char *text, CELL *t) {
  if (!text) return 0;
  if (*text == '+') ++text;
  return outside_runs(0, [text, t] {
    CELL codes = _Pukstols(text);
    P.status = STATUS_SUCCESS;
    return _2encode(&codes, t);
  });
}

// ---- construction ----

CELL *Patom(const char *text) {
  return outside_runs(static_cast<CELL *>(nullptr), [text] {
    outer_term_begins();
    CELL a = make_atom(_Pmfindas(text));
    CELL *c = _Pmgfalloc(1);
    *c = a;
    return c;
  });
}

int PuAtom(CELL *t, const char *text) {
  CELL a = make_atom(_Pmfindas(text));
  CELL *v = deref(t);
  if (*v == a) return 1;
  if (*v == T_VAR) {
    bind(v, a);
    return 1;
  }
  P.status = STATUS_FAIL;
  return 0;
}

static CELL *compound_cells(CELL atom, int n) {
  if (n <= 0) {
    CELL *c = _Pmgfalloc(1);
    *c = make_atom(atom);
    return c;
  }
  CELL *f = _Pmgfalloc(2 + n);
  f[0] = make_functor(atom);
  f[1] = make_arity_word(unsigned(n), 0);
  for (int i = 0; i < n; ++i) f[2 + i] = T_VAR;
  return f;
}

CELL *Pafunctorn(CELL atom, int n) {
  return outside_runs(static_cast<CELL *>(nullptr), [atom, n] {
    outer_term_begins();
    return compound_cells(atom, n);
  });
}

CELL *Pfunctorn(CELL *a, int n) { return Pafunctorn(atom_of(*deref(a)), n); }

// An argument of the new compound f: an unbound variable older than f (the stacks grow
// towards each other, so every older cell lies higher up or on the local stack) is
// bound to the slot, since bindings point from younger cells to older ones.
static void fill_slot(CELL *slot, CELL *arg, const CELL *f) {
  CELL *v = deref(arg);
  if (*v == T_VAR && v <= f) {
    *slot = T_VAR;
    bind(v, ref_to(slot));
  } else {
    *slot = cell_for(v);
  }
}

static CELL *compound_of(CELL *a, int n, CELL **args) {
  return outside_runs(static_cast<CELL *>(nullptr), [a, n, args] {
    outer_term_begins();
    CELL *f = compound_cells(atom_of(*deref(a)), n);
    for (int i = 0; i < n; ++i) fill_slot(f + 2 + i, args[i], f);
    return f;
  });
}

CELL *Pfunctor(CELL *a, int n, ...) {
  if (n <= 0) return Pfunctorn(a, 0);
  CELL *args[MAX_BUILTIN_ARGS];
  if (n > int(MAX_BUILTIN_ARGS)) n = int(MAX_BUILTIN_ARGS);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) args[i] = va_arg(ap, CELL *);
  va_end(ap);
  return compound_of(a, n, args);
}

CELL *Pfunctor1(CELL *a, CELL *x1) { return compound_of(a, 1, &x1); }

CELL *Pfunctor2(CELL *a, CELL *x1, CELL *x2) {
  CELL *args[] = {x1, x2};
  return compound_of(a, 2, args);
}

CELL *Pfunctor3(CELL *a, CELL *x1, CELL *x2, CELL *x3) {
  CELL *args[] = {x1, x2, x3};
  return compound_of(a, 3, args);
}

CELL *Pfunctor4(CELL *a, CELL *x1, CELL *x2, CELL *x3, CELL *x4) {
  CELL *args[] = {x1, x2, x3, x4};
  return compound_of(a, 4, args);
}

// Each list cell is '.'/2, its arity word and its head; its tail is the next list cell,
// stored in place, and the last tail is [].
CELL *Plistn(int n) {
  if (n < 0) n = 0;
  return outside_runs(static_cast<CELL *>(nullptr), [n] {
    outer_term_begins();
    CELL *l = _Pmgfalloc(3 * long(n) + 1);
    for (long i = 0; i < n; ++i) {
      l[3 * i] = make_functor(_P_dot);
      l[3 * i + 1] = make_arity_word(2, 0);
      l[3 * i + 2] = T_VAR;
    }
    l[3 * long(n)] = make_atom(_P_nil);
    return l;
  });
}

// ---- heap copies ----

CELL PcopyTerm(CELL *t) {
  return outside_runs(CELL(0), [t] {
    CELL handle = 0;
    _Pbgcopyh(t, &handle);
    return handle;
  });
}

int PfreeTerm(CELL handle) {
  if (!is_immediate(handle) && handle) _Puhfree(ref_target(handle));
  return 1;
}

}  // extern "C"

// ---- runs from C ----

// What a run outside every step loop does, once its root frame and guards stand: the
// builtin $syrun/0 calls it inside a loop of its own.
struct ForeignRun {
  int (*body)(void *);
  void *context;
  int result;
};
static ForeignRun *current_run = nullptr;

extern "C" int _0_syrun() {
  P.status = STATUS_SUCCESS;
  if (!current_run) return 0;
  current_run->result = current_run->body(current_run->context);
  P.status = STATUS_SUCCESS;
  return 1;
}

// Runs body inside a step loop: at once when one is live, else under a root frame and
// root choice point, pushed as the start goal's are, with PcallX's abort guard; an
// error that the report does not turn into success gives abandoned, an abort 0. The
// frame and local stack are given back afterwards; keep_global keeps what the run built
// on the global stack when it has bound cells older than the run (bindings the caller
// reads), else that is given back too.
static int run_from_c(int (*body)(void *), void *context, bool keep_global, int abandoned = 0) {
  if (_Pinloop()) return body(context);
  static CELL root_vector[2] = {T_VAR, 0};
  CELL *frame = P.frame, *bf = P.bf, *lstack = P.lstack, *gstack = P.gstack, *trail = P.trail;
  CELL *f = P.lstack -= FRAME_WORDS;
  f[0] = make_frame_header(0, 0, FRAME_INTERP);
  frame_parent(f) = f;
  set_frame_module(f, 0);
  frame_cont(f) = P.cp;
  frame_codep(f) = root_vector;
  P.frame = f;
  CELL *b = _Pmgfalloc(CHOICE_WORDS);
  choice_prev(b) = b;
  choice_frame(b) = f;
  choice_trail(b) = P.trail;
  choice_retry(b) = P.bp;
  choice_alt(b) = ref_to(root_vector);
  P.bf = b;
  CELL *goal = --P.lstack;
  *goal = make_atom(_Pmfindas("$syrun"));
  ForeignRun run{body, context, abandoned};
  ForeignRun *outer = current_run;
  current_run = &run;
  int ended = _Pguardedrun(goal);
  current_run = outer;
  if (!ended) return 0;  // an abort: the stacks are empty
  outer_run_ended = true;
  if (keep_global && P.trail > choice_trail(b)) {
    P.trail = choice_trail(b);
  } else {
    untrail_to(trail);
    P.gstack = gstack;
  }
  P.frame = frame;
  P.bf = bf;
  P.lstack = lstack;
  return run.result;
}

struct EntryCall {
  PF entry;
  int n;
  CELL *args[4];
};

// The arguments go on the local stack as a call's outgoing arguments, argument 1 lowest.
// A builtin that runs as a clause's last goal must not have its caller's frame dropped
// by the call's frame push, so the last-call mark waits until the call is over.
static int call_entry(void *context) {
  auto *c = static_cast<EntryCall *>(context);
  intptr_t lastcall = P.lastcall;
  P.lastcall = 0;
  P.lstack -= c->n;
  for (int i = 0; i < c->n; ++i) P.lstack[i] = cell_for(deref(c->args[i]));
  int r = _Psyexec(&P, unsigned(c->n), 0, c->entry);
  P.lastcall = lastcall;
  return r;
}

// A goal as text: read on the global stack, run once when a procedure of its name and
// arity is visible from the current module. The goal's cell and the text's codes lie in
// local cells while they are read, where the stack collector finds them.
static int execute_text(void *context) {
  const char *text = static_cast<const char *>(context);
  CELL *cell = --P.lstack;
  *cell = T_VAR;
  CELL *codes = --P.lstack;
  *codes = T_VAR;
  *codes = _Pukstols(text);
  P.status = STATUS_SUCCESS;
  int read = _2encode(codes, cell);
  P.lstack = cell;
  if (!read) return 0;
  CELL *g = deref(cell);
  unsigned arity;
  if (is_atom(*g)) arity = 0;
  else if (is_functor(*g)) arity = arity_of_word(g[1]);
  else return 0;
  if (!_Pmprocof(atom_of(*g), arity, unsigned(P.curmod))) return 0;
  return PcallF(cell);
}

static int call_goal(void *context) { return PcallF(static_cast<CELL *>(context)); }

static int call_goal_to_end(void *context) {
  PcallF(static_cast<CELL *>(context));
  return 1;
}

extern "C" {

int PcallP(PF entry, int n, CELL *a1, CELL *a2, CELL *a3, CELL *a4) {
  if (n < 0 || n > 4 || !entry) return 0;
  EntryCall c{entry, n, {a1, a2, a3, a4}};
  return run_from_c(call_entry, &c, true);
}

int Pexecute(const char *text) {
  if (!text) return 0;
  return run_from_c(execute_text, const_cast<char *>(text), false);
}

int _Pcallfromc(CELL *goal) { return run_from_c(call_goal, goal, true); }

// PcallX outside every loop: 1 whether the goal succeeded, failed or ended in an error.
int _Pcallxfromc(CELL *goal) { return run_from_c(call_goal_to_end, goal, true, 1); }

// ---- calls from generated C-interface code ----

void _Pczenv(CELL *cf, int n) {
  outer_term_begins();
  if (cf - n <= P.llimit) _cPlocalovfl();  // checked before the cells are written
  P.lstack = cf - n;
  for (int i = 0; i < n; ++i) P.lstack[i] = T_VAR;
}

}  // extern "C"

extern "C" {

// The function builds on the local-stack top, which lies inside the local stack once
// the engine has started, in a call from Prolog to C or between runs of a C program.
int _Pczenter(const char *function) {
  if (P.trailbase && P.lstack > P.llimit && P.lstack <= P.trailbase) return 1;
  fprintf(stderr, "%s: the engine has not been started, so Prolog is not run\n", function);
  fflush(stderr);
  return 0;
}

// The blocks that the run leaves in the pool were taken for C functions that have
// returned: they are freed when it ends.
int _Pczcall(const char *cname, int arity, CELL *args) {
  CELL atom = _Pbf_cname_atom(cname, unsigned(arity), true);
  if (!atom) {
    _Pbupool_stores_begin();
    return 0;
  }
  CELL *goal = compound_cells(atom, arity);
  for (int i = 0; i < arity; ++i) fill_slot(goal + 2 + i, args + i, goal);
  CELL cell = ref_to(goal);
  BupoolMark mark = _Pbupool_open();
  int r = run_from_c(call_goal, &cell, true);
  _Pbufree();
  _Pbupool_close(mark);
  _Pbupool_stores_begin();
  return r;
}

CELL _Pczderef(CELL *cell) {
  CELL *end = deref(cell);
  return end == cell ? *cell : cell_for(end);
}

// ---- builtins ----

int _1cz_return_value(CELL *v) {
  P.status = STATUS_SUCCESS;
  return _Pbuint(v, P.retstate);
}

}  // extern "C"
