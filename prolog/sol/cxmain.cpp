// cxmain.cpp: the machine. Frames on the local stack, choice points on the global stack,
// the trail, the step loop with its nested runs, and the interpreter steps. No step calls
// the next goal: each returns the next step to the loop (`for (;;) step = step(p, frame)`),
// and only long jumps end or redirect a loop (the JUMP_* codes of prolog.h).
//
// What every step relies on. Both stacks grow down (the local stack from trailbase, the
// global stack from gbase), so on either one a lower address is younger; the trail grows
// up from trailbase.
// - frame (cf) is the running call's frame: four header cells, then the argument slots
//   above them; an interpreted clause's variables lie just below it. Every frame lies
//   below its parent; the root frame of _Proot is its own parent.
// - bf is the newest choice point. It records the frame and the trail top of its moment,
//   and its own address is the global-stack top to go back to. The chain ends in a
//   choice point that is its own predecessor (the root's), which no cut removes.
// - The frame of bf and every local cell above it must stay while bf lives; a frame
//   below it is younger than bf, and its cells may be given back when its call ends.
// - lstack is the lowest local cell in use, gstack the lowest global cell in use, trail
//   the next free trail cell. A binding is trailed when its variable is older than bf
//   (bind, older_than_choice): a global cell at or above bf, or a local cell at or above
//   the frame of an interpreter choice point (any local cell under another choice point);
//   younger cells are given back by the backtracking that would undo them. The moves of
//   a dropped frame's cells to the global stack at a last call and the loop counters of
//   _cUXfor write untrailed.
// - lbase is lstack when the loop began: a frame or choice point at or above it belongs
//   to an outer run, and reaching one by return or by backtracking ends the loop.
// - A procedure record that a call resolved to is kept (resolve) only with the procedure
//   generation of m1.h it was found in, and used only while that generation is current.
// - Every argument slot of an interpreter frame refers to the end of its chain (the
//   slots are filled so), so no slot is an unbound cell nor a link of another chain.
//
// How the registers move:
// - A call: call_goal lowers lstack by the goal's arity and fills the slots; penter or
//   _cPXcall pushes the header below them and makes it frame; an interpreted procedure
//   pushes a choice point whose frame is the new frame when a later clause's first-
//   argument key admits the call; try lowers lstack by the clause's variables. The cut,
//   =/2, and is/2 and the comparisons on small integers, run inside call_goal instead, with
//   no slots and no frame. gstack drops by the choice point and the goal's
//   copied arguments; trail grows by the bindings that unifying the head makes. A stored
//   goal of an interpreted procedure or of a control construct is entered by call_goal itself
//   (call_interpreted, call_system; a plain goal from its call record, call_recorded),
//   and try_clause goes on with the clause that selects, so a chain of such calls stays
//   in one step; any other goal is entered by the next step with the procedure call_goal
//   found. An interpreted clause's if-then-else, disjunction and negation run in its own
//   frame (run_control): no frame is pushed for them, so a call that ends a branch of
//   the clause's last goal is a last call.
// - A retry (bp, _cPXredo): the trail is reset to the choice point's mark, gstack is the
//   choice point, frame and lstack are its frame (try reserves the variables again).
// - A cut to f (_Pcut): the choice points pushed since f was called go; gstack gets
//   their cells back only while they lie at its top; frame, lstack and trail stay.
// - A last call (lastcall set: the goal is the caller's last and the caller's frame is
//   younger than bf's): the caller's frame is dropped before the callee's is pushed, so
//   the callee takes the caller's parent, continuation and return point; outgoing
//   arguments that lie in the given-back cells move to the global stack. From call_goal the
//   arguments are made in the caller's last cells at once when they fit in its header
//   and slots.
// - A return (ret, cont): frame becomes the parent; the finished frame's cells are given
//   back only when it is younger than the newest choice point's frame.
// - With the debugger on (debugon), entry gives every call a debugger frame with a
//   choice point of its own (no last call, no preselection), and entry, ret and bp ask
//   the ports of cxmain_debug.cpp, which may send the goal to fail or to be called again.
#include "cxmain.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ba_inplace.h"
#include "bc_control.h"
#include "bc_order.h"
#include "bf1.h"
#include "bm.h"
#include "bg0.h"
#include "bc.h"
#include "bg_head.h"
#include "bg_index.h"
#include "bh.h"
#include "bu0.h"
#include "builtin.h"
#include "cu_arith.h"
#include "cxmain_debug.h"
#include "cxmain_signal.h"
#include "cxmain_start.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "mg.h"
#include "s.h"
#include "syn.h"
#include "u.h"

Q P;
CELL _Pmem[64];
int _Pguarded = 0;

// Steps of this file, in the order the register block names them.
static PF cont(Q *p, CELL *cf);
static PF fail(Q *p, CELL *cf);
static PF cut(Q *p, CELL *cf);
static PF cutfail(Q *p, CELL *cf);
static PF entry(Q *p, CELL *cf);
static PF try_clause(Q *p, CELL *cf);
static PF bp(Q *p, CELL *cf);
static PF cp(Q *p, CELL *cf);
static PF ret(Q *p, CELL *cf);
static PF escape(Q *p, CELL *cf);
static PF psytrap(Q *p, CELL *cf);

// encode/2 (term text); its own header comes with the term-text builtins.
extern "C" int _2encode(CELL *text, CELL *term);

static PF retry_of_newest(Q *p) { return choice_retry(p->bf); }

// The step loop's depth: errors can only be reported inside one.
static int loop_depth = 0;

// Error reports in progress; the loop resumes at entry only once every report has been
// left, so a resumption clears it, and so does an abort.
static int reports_running = 0;

// The goal of the undefined call whose report runs, or 0, and its argument slots:
// $ercall/1 may put another goal in its place (replacing_goal). Both goals are collector
// roots: the report's run starts with a check of the global stack that may collect
// before its floor is set.
static CELL *undefined_goal = nullptr;
static CELL *undefined_args = nullptr;
static CELL *replacing_goal = nullptr;
static bool undefined_goal_rooted = _Pmgstatic_root(&undefined_goal);
static bool replacing_goal_rooted = _Pmgstatic_root(&replacing_goal);

// ---- frames ----

// The pieces of the call path (call_goal, prepare_goal, penter, drop_frame, push_frame,
// preselect, call_key) are forced inline: a call then goes from its goal to the clause's
// head in the two steps entry and try_clause, with no function called in between.

// The unbound local cell v, in a region a dropped frame gives back, moved to the global
// stack: v refers to the new cell, and so does the result.
[[gnu::always_inline]] static inline CELL moved_to_global(Q *p, CELL *v) {
  CELL *g = --p->gstack;
  *g = *v;
  *v = ref_to(g);
  return ref_to(g);
}

// The slot for an outgoing argument w of a dropped frame whose given-back cells are
// [low, high): a value held in the slot itself moves to the global stack, as does a cell
// of that region that the argument refers to; anything else is referred to at the end
// of its chain.
[[gnu::always_inline]] static inline CELL outgoing_argument(Q *p, CELL w, CELL *low,
                                                            CELL *high) {
  if (!is_ref(w)) {
    CELL *g = --p->gstack;
    *g = w;
    return ref_to(g);
  }
  CELL *v = deref(ref_target(w));
  return v >= low && v < high ? moved_to_global(p, v) : ref_to(v);
}

// The last call: drops the frame cf before the callee's frame is pushed, keeping the n
// outgoing arguments at lstack alive by moving what lies in the given-back region to
// the global stack. The arguments then take the place of cf's last cells, so cf's own
// words are read first.
struct DroppedFrame {
  CELL *parent;
  PF cont;
  CELL *codep;
};

[[gnu::always_inline]] static inline DroppedFrame drop_frame(Q *p, CELL *cf, unsigned n) {
  DroppedFrame d{frame_parent(cf), frame_cont(cf), frame_codep(cf)};
  CELL *end = frame_end(cf);
  CELL *args = p->lstack;
  for (long i = long(n) - 1; i >= 0; --i) args[i] = outgoing_argument(p, args[i], args, end);
  // The arguments move up, never down: copied from the last, none is overwritten first.
  CELL *moved = end - n;
  for (long i = long(n) - 1; i >= 0; --i) moved[i] = args[i];
  p->lstack = moved;
  return d;
}

[[gnu::always_inline]] static inline CELL *push_frame(Q *p, unsigned n, unsigned module,
                                                      unsigned tag, PF continuation,
                                                      CELL *saved_codep) {
  p->lstack -= FRAME_WORDS;
  CELL *f = p->lstack;
  f[0] = make_frame_header(n, 0, tag);
  frame_parent(f) = p->frame ? p->frame : f;  // the first root frame has none above it
  set_frame_module(f, module);
  frame_cont(f) = continuation;
  frame_codep(f) = saved_codep;
  p->frame = f;
  return f;
}

CELL *_cPXcall(Q *p, CELL *cf, unsigned n, unsigned module) {
  if (p->lastcall == 1) {
    p->lastcall = 0;
    DroppedFrame d = drop_frame(p, cf, n);
    p->frame = d.parent;
    p->codep = d.codep;
    p->next = d.cont;
  }
  CELL *f = push_frame(p, n, module, FRAME_COMPILED, p->next, p->codep);
  if (f <= p->llimit) _cPlocalovfl();
  return f;
}

// drop_frame for a frame cf of the interpreter whose n outgoing arguments fit in its
// header and argument slots, in one loop. The interpreter fills every argument slot with
// a reference to the end of its chain (prepare_goal), so no slot is an unbound cell nor
// a link of another slot's chain: the cells the arguments move into, cf's header and
// slots, are read by no later argument, and the arguments below lstack lie below cf.
[[gnu::always_inline]] static inline DroppedFrame drop_interpreter_frame(Q *p, CELL *cf,
                                                                         unsigned n) {
  DroppedFrame d{frame_parent(cf), frame_cont(cf), frame_codep(cf)};
  CELL *args = p->lstack;
  CELL *moved = frame_end(cf) - n;
  for (long i = long(n) - 1; i >= 0; --i) moved[i] = outgoing_argument(p, args[i], args, cf);
  p->lstack = moved;
  return d;
}

// The interpreter's call of an interpreted or system procedure.
[[gnu::always_inline]] static inline CELL *penter(Q *p, proprec *proc) {
  CELL *f = p->frame;
  if (p->lastcall && frame_tag(f) == FRAME_INTERP) {
    DroppedFrame d = proc->arity <= frame_argc(f) + FRAME_WORDS
                         ? drop_interpreter_frame(p, f, proc->arity)
                         : drop_frame(p, f, proc->arity);
    p->frame = d.parent;
    p->codep = d.codep - 1;
  }
  p->lastcall = 0;
  CELL *nf = push_frame(p, proc->arity, prop_module(proc), FRAME_INTERP, p->cp, p->codep + 1);
  p->tryclause = static_cast<horn *>(proc->value);
  return nf;
}

// The module of the nearest frame, from f upward, whose module is not 0 (the root's when
// none is).
static unsigned inherited_module(CELL *f) { return frame_inherited_module(f); }

[[noreturn]] void _cPlocalovfl() { _Pmresovfl("Local stack overflow."); }

// ---- choice points and cut ----

static CELL *push_choice(Q *p, PF retry, CELL alternative) {
  return _cPXchoice(p, retry, alternative);
}

// The check of the global stack, its common case (room, no collection on demand) inline.
[[gnu::always_inline]] static inline void ensure_global(long n) {
  if (global_free() > n && !_Pmgevery) [[likely]]
    return;
  _Pmgcheck(n);
}

CELL *_cPXenter(Q *p, long n, PF retry) {
  ensure_global(n);
  return push_choice(p, retry, T_VAR);
}

// Compiled code's retry: goes back to bf and keeps it; removing a last alternative's
// choice point is the retry step's business.
CELL *_cPXredo(Q *p) { return _cPXback(p); }

// Drops the newest choice point once the first-argument dispatch of compiled code has
// found its clause the last one that can match; its cells on the global stack go with
// it when nothing lies above them.
void _cPXonly(Q *p) {
  CELL *b = p->bf;
  if (p->gstack == b) p->gstack += CHOICE_WORDS;
  p->bf = choice_prev(b);
}

CELL *_Pbframe(CELL *f) {
  CELL *b = P.bf;
  while (choice_frame(b) < f && choice_prev(b) != b) b = choice_prev(b);
  return b;
}

// f is the running frame or one of its ancestors, so the choice points pushed since f
// was called are exactly the newest ones whose frame is f or younger: the walk drops
// them and stops at the first older one (or at the root, never dropped).
void _Pcut(Q *p, CELL *f) {
  CELL *b = p->bf;
  while (choice_frame(b) <= f && choice_prev(b) != b) {
    if (b == p->gstack) p->gstack += CHOICE_WORDS;
    b = choice_prev(b);
  }
  p->bf = b;
}

void _Pcut1(Q *p, CELL *f) { _Pcut(p, f); }

// The mark of an if-then's condition in compiled code is a choice point of the clause's
// frame with this retry step: failing into it drops it and fails on. The choice points
// that the condition's calls make belong to frames below the local top of the mark's
// moment, and so below cf; those made before the mark are older than it in the chain.
static PF condition_failed(Q *p, CELL *) {
  p->bf = choice_prev(p->bf);
  return next_step(retry_of_newest(p)(p, nullptr));
}

// The clause's entry keeps ENTRY_MARGIN cells free, so the mark's words need no check
// (which might collect while the clause's code holds global-stack addresses).
void _cPXcond(Q *p, CELL *cf) {
  CELL *b = push_choice(p, as_step(condition_failed), T_VAR);
  choice_frame(b) = cf;
}

// Drops the choice points younger than cf's, which the condition's calls made.
static CELL *drop_younger(Q *p, CELL *cf) {
  CELL *b = p->bf;
  while (choice_frame(b) < cf && choice_prev(b) != b) {
    if (b == p->gstack) p->gstack += CHOICE_WORDS;
    b = choice_prev(b);
  }
  return b;
}

// Drops the choice points younger than cf's, then the newest mark of cf; should the
// mark be gone, the choice points of cf and older stay.
void _cPXcommit(Q *p, CELL *cf) {
  CELL *b = drop_younger(p, cf);
  if (choice_frame(b) == cf && choice_retry(b) == as_step(condition_failed)) {
    if (b == p->gstack) p->gstack += CHOICE_WORDS;
    b = choice_prev(b);
  }
  p->bf = b;
}

// A cut inside a condition is the condition's own: back to its mark, which stays.
void _cPXcondcut(Q *p, CELL *cf) { p->bf = drop_younger(p, cf); }

static CELL *running_condition(CELL *b, CELL *f);
static void cut_to_mark(Q *p, CELL *mark, bool through);
static bool is_condition_mark(CELL *b);

// A cut passes cut-transparent frames on to their parents; one that reaches a frame
// whose condition is running belongs to that condition and stops at its mark.
void _Pcut0(Q *p, CELL *f) {
  // Most cuts find no choice point of f or younger, or only the alternatives of f's own
  // clause: the walks below would drop just those.
  if (!(f[0] & FRAME_CUT_TRANSPARENT)) {
    CELL *b = p->bf;
    if (choice_frame(b) > f) return;
    CELL *prev = choice_prev(b);
    if (choice_frame(b) == f && choice_frame(prev) > f && prev != b && !is_condition_mark(b) &&
        choice_retry(b) != as_step(condition_failed)) {
      if (b == p->gstack) p->gstack += CHOICE_WORDS;
      p->bf = prev;
      return;
    }
  }
  for (;;) {
    CELL *b = drop_younger(p, f);
    p->bf = b;
    if (choice_frame(b) == f && choice_retry(b) == as_step(condition_failed)) return;
    if (CELL *mark = running_condition(b, f)) {
      cut_to_mark(p, mark, false);
      return;
    }
    if (!(f[0] & FRAME_CUT_TRANSPARENT)) break;
    f = frame_parent(f);
  }
  _Pcut(p, f);
}

int _Ppcut() {
  _Pcut0(&P, P.frame);
  return 1;
}

int _Pcutt() {
  P.frame[0] |= FRAME_CUT_TRANSPARENT;
  return 1;
}

static PF repeat_retry(Q *p, CELL *) {
  _cPXredo(p);
  return p->cont;
}

PF _0repeat(Q *p, CELL *) {
  _cPXenter(p, ENTRY_MARGIN + 4, as_step(repeat_retry));  // four cells beyond the margin
  return p->cont;
}

// ---- resolving a call ----

bool (*_Ppautoload)(CELL atom, unsigned arity) = nullptr;

// Whether r is a predicate of the library or the boot file: system clauses, or compiled
// and registered in public.
static bool library_procedure(const proprec *r) {
  unsigned k = prop_kind(r);
  return (r->flags & PF_PUBLIC) &&
         (k == K_SYSTEM || k == K_PUBLIC_COMPILED5 || k == K_PUBLIC_COMPILED6);
}

// The procedure a call of atom/arity reaches from a frame of module m: m's own, else the
// current module's, else the first public one; from a sealed module (bm.h) one of the
// library before the current module's.
static proprec *select_procedure(atomrec *rec, unsigned arity, unsigned m) {
  proprec *candidate = nullptr, *library = nullptr;
  for (proprec *r = rec->props; r; r = r->next) {
    if (r->arity != arity || prop_kind(r) < K_INTERPRETED || prop_kind(r) > K_EXTERN) continue;
    if (m != 0 && prop_module(r) == m) return r;
    if (!library && library_procedure(r)) library = r;
    if (prop_module(r) == unsigned(P.curmod)) candidate = r;
    else if (!candidate && (r->flags & PF_PUBLIC)) candidate = r;
  }
  return library && m != 0 && module_sealed(m) ? library : candidate;
}

// The lookups of select_procedure, cached by name, arity, frame module and current
// module; an entry holds the procedure generation it was made in (m1.h) and is valid only
// while that is the current one. Records lie in the heap, which no stack collection
// moves.
struct Resolved {
  CELL atom;
  uint64_t rest;  // arity, frame module and current module
  uint64_t generation;
  proprec *proc;
};
constexpr unsigned RESOLVED_BITS = 10;
static Resolved resolved[1u << RESOLVED_BITS];

[[gnu::noinline]] static proprec *resolve_anew(Resolved &e, CELL atom, unsigned arity,
                                               unsigned m, uint64_t rest) {
  atomrec *rec = atom_record(atom);
  proprec *proc = rec ? select_procedure(rec, arity, m) : nullptr;
  if (proc) e = Resolved{atom, rest, proc_generation, proc};
  return proc;
}

[[gnu::always_inline]] static inline proprec *resolve(CELL atom, unsigned arity, unsigned m) {
  uint64_t rest = (uint64_t(arity) << 32) | (uint64_t(m) << 16) | uint16_t(P.curmod);
  Resolved &e = resolved[(uint32_t(atom) * 0x9E3779B1u + arity) >> (32 - RESOLVED_BITS)];
  if (e.atom == atom && e.rest == rest && e.generation == proc_generation) [[likely]]
    return e.proc;
  return resolve_anew(e, atom, arity, m, rest);
}

// The codes of an undefined call (error class ERR_UNDEFINED).
enum UndefinedCode : long {
  UNDEF_INVALID_GOAL = 0,  // not callable, or a C builtin of more than 16 arguments
  UNDEF_NOT_FOUND = 1,     // no procedure of that name and arity is visible
  UNDEF_NO_CLAUSES = 3     // the procedure has no clauses or code
};

// Reports an undefined call; returns when the policy of cell 21 is to fail quietly.
static void pundef(UndefinedCode code) {
  P.status = STATUS_SUCCESS;
  if (code == UNDEF_INVALID_GOAL) _Pbureterr(ERR_UNDEFINED, code);
  CELL policy = _Pmem[MEM_UNKNOWN];
  if (is_atom(policy) && policy != make_atom(_P_fail)) _Pbureterr(ERR_UNDEFINED, code);
}

// Whether a call of atom/arity made now from the current frame would be reported
// undefined, as entry() decides it (the autoloader asked first).
bool _Pundefined_reported(CELL atom, unsigned arity) {
  CELL policy = _Pmem[MEM_UNKNOWN];
  if (!is_atom(policy) || policy == make_atom(_P_fail)) return false;
  unsigned m = inherited_module(P.frame);
  proprec *proc = resolve(atom, arity, m);
  if (!proc && _Ppautoload && _Ppautoload(atom, arity)) proc = resolve(atom, arity, m);
  return !proc || !proc->value;
}

// ---- goals run in place ----

// The procedure proc is the compiled library's predicate of that code (builtin.h); never
// while the library is read as text, when code is 0.
static bool is_library_code(const proprec *proc, void *code) {
  return proc && code && proc->value == code;
}

// The goals run in place as C builtins or as the compiled library's code: !, functor/3,
// arg/3, =../2 and each type test but compound/1 (TYPE_TESTS) by its number after
// IN_PLACE_TEST. A builtin's record keeps its function for good, and the library's code
// stays while the library is loaded, so what such a name stands for changes only with
// the generation.
enum InPlaceName : unsigned {
  IN_PLACE_CUT,
  IN_PLACE_FUNCTOR,
  IN_PLACE_ARG,
  IN_PLACE_UNIV,
  IN_PLACE_TEST,
  IN_PLACE_NAMES = IN_PLACE_TEST + TEST_COMPOUND
};

// The generation and modules (record_rest) at which each name of InPlaceName was last
// found to stand for its builtin; generation 0 is never valid. A goal's name is fixed by
// its operation, so while these hold the name needs no lookup.
struct StandsFor {
  uint64_t generation;
  uint64_t rest;
};
static StandsFor stands_for[IN_PLACE_NAMES];

[[gnu::always_inline]] inline uint64_t record_rest(unsigned m);

// Whether the name k of a goal of the clause of frame f still stands for its builtin:
// from stands_for, else by the test found, whose yes is kept.
template <typename Found>
[[gnu::always_inline]] static inline bool stands_for_builtin(InPlaceName k, CELL *f,
                                                             Found found) {
  uint64_t rest = record_rest(frame_module(f));
  StandsFor &e = stands_for[k];
  if (e.generation == proc_generation && e.rest == rest) [[likely]]
    return true;
  if (!found()) return false;
  e = StandsFor{proc_generation, rest};
  return true;
}

// 1 when proc is the one clause X = X, with no body, or the library's =/2 compiled from
// it: a call of it unifies its two arguments and does nothing else.
static bool unifies_its_arguments(const proprec *proc) {
  unsigned kind = prop_kind(proc);
  if (kind != K_SYSTEM && kind != K_INTERPRETED) return is_library_code(proc, library_unify_code);
  const horn *h = static_cast<const horn *>(proc->value);
  if (!h || h->next || h->goals[0] || !is_functor(*h->head)) return false;
  const CELL *head = h->head;
  return arity_of_word(head[1]) == 2 && tag_of(head[2]) == T_FRAMEVAR && head[2] == head[3];
}

// An argument of a stored goal for unification in place: a frame variable becomes its
// cell, and *stored tells whether the term is still a stored one. 0 for an anonymous
// variable, which unifies with anything.
static CELL *argument_in_place(CELL *t, CELL *frame, bool *stored) {
  t = deref(t);
  CELL c = *t;
  *stored = false;
  if (tag_of(c) == T_FRAMEVAR) return deref(framevar_cell(frame, c));
  if (tag_of(c) == T_SKELVAR || c == T_VAR) return nullptr;
  *stored = is_structure(c);
  return t;
}

// Unifies the two arguments of the stored goal g against the frame without copying the
// goal first; only what an unbound variable must take is copied. -1 when both are
// stored compounds, which the called clause unifies.
static int unify_in_frame(Q *p, CELL *g) {
  long size = size_of_word(g[1]);
  if (size == 0) size = _Puevalsize(g);
  _Pmgreserve(size);  // a and b and the unifier's pending pairs stay where they are
  bool stored_a, stored_b;
  CELL *a = argument_in_place(g + 2, p->frame, &stored_a);
  CELL *b = argument_in_place(g + 3, p->frame, &stored_b);
  int r;
  if (!a || !b) r = 1;
  else if (stored_a && stored_b) r = -1;
  else if (stored_a) r = _Ppunify0(b, a, p->frame);
  else if (stored_b) r = _Ppunify0(a, b, p->frame);
  else r = unify_in_place(a, b);
  _Pmgrelease();
  return r;
}

// The stored goal g, =/2, unified in place when =/2 is the one clause X = X
// (unify_in_frame): the next step, or 0 when it is called as usual.
static PF unify_goal(Q *p, CELL *g) {
  proprec *proc = resolve(_P_equal, 2, frame_module(p->frame));
  if (!proc || !unifies_its_arguments(proc)) return nullptr;
  int r = unify_in_frame(p, g);
  if (r < 0) return nullptr;
  return r ? p->cp : p->bp;
}

// The stored goal g, is/2 or a comparison, run in place on small integers
// (arithmetic_in_place): the next step, or 0 when it is called as usual.
static PF arithmetic_goal(Q *p, CELL *g) {
  int r = arithmetic_in_place(g, p->frame, resolve(atom_of(*g), 2, frame_module(p->frame)));
  if (r < 0) return nullptr;
  return r ? p->cp : p->bp;
}

// The first half of in_place_arguments, which makes nothing: the cells of the arguments
// into args, 0 for each anonymous variable, whose number goes to anonymous. False when
// an argument is another term. A builtin run in place that looks at its arguments before
// it decides to run takes them from here.
[[gnu::always_inline]] static inline bool argument_cells(Q *p, CELL *g, unsigned n, CELL **args,
                                                         unsigned *anonymous) {
  CELL *f = p->frame;
  unsigned fresh = 0;
  for (unsigned i = 0; i < n; ++i) {
    CELL *s = deref(g + 2 + i);
    CELL c = *s;
    if (tag_of(c) == T_FRAMEVAR) [[likely]] {  // the most common argument first
      args[i] = deref(framevar_cell(f, c));
      continue;
    }
    switch (tag_of(c)) {
      case T_ATOM:
      case T_INT: args[i] = s; break;
      case T_SKELVAR:
        args[i] = nullptr;
        ++fresh;
        break;
      default:
        if (c != T_VAR) return false;
        args[i] = nullptr;
        ++fresh;
    }
  }
  *anonymous = fresh;
  return true;
}

// The second half of in_place_arguments: the room check, and a new cell for each of
// the fresh anonymous arguments (a 0 in args). False, with nothing made, when the room
// is short.
static bool made_fresh(Q *p, CELL *g, unsigned n, CELL **args, unsigned fresh) {
  long size = size_of_word(g[1]);
  if (size == 0 || p->gstack - size <= p->trail) return false;
  for (unsigned i = 0; fresh != 0 && i < n; ++i) {
    if (args[i]) continue;
    --fresh;
    CELL *v = --p->gstack;
    *v = T_VAR;
    args[i] = v;
  }
  return true;
}

// The arguments of a stored goal g of n arguments of the clause of frame f, for a
// builtin run in place, into args: a clause variable is its cell, dereferenced; an atom
// or small integer is its stored cell, which is only read; an anonymous variable is a
// new unbound cell on the global stack, as the call's argument slot would have it, so
// the stacks look as after the builtin's call. False, with nothing made, when an
// argument is another term or the global stack is short of room (the call goes the usual
// way, which copies the term or makes the room, as the call's check of the global stack
// would at this point).
static bool in_place_arguments(Q *p, CELL *g, unsigned n, CELL **args) {
  unsigned fresh;
  return argument_cells(p, g, n, args, &fresh) && made_fresh(p, g, n, args, fresh);
}

// Unifies the argument a of in_place_arguments with the atom or small integer v.
static bool unify_constant(CELL *a, CELL v) {
  if (*a == T_VAR) {
    bind(a, v);
    return true;
  }
  return *a == v;
}

// The step after a builtin run in place that succeeded (ok) or failed, with the status
// word as the builtin leaves it.
static PF in_place_result(Q *p, bool ok) {
  p->status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return ok ? p->cp : p->bp;
}

// The builtin proc is the one that the name of a stored goal stood for when its clause
// was stored.
static bool is_builtin(const proprec *proc, void *function) {
  return proc && prop_kind(proc) == K_BUILTIN && proc->value == function;
}

// A term that functor/3 and arg/3 in place take apart: bound to a compound, an atom or
// a small integer. An unbound one or a box goes the usual way.
static bool decomposable(const CELL *t) {
  return is_functor(*t) || tag_of(*t) == T_ATOM || tag_of(*t) == T_INT;
}

// functor(T, N, A) of the stored goal g, for an unbound T, an atom N and a small
// integer A above 0, run in place: the compound is made on the global stack after the
// argument slots' fresh variables, where the builtin's call makes it, and T is bound to
// it. a holds the arguments' cells and fresh the number of anonymous ones
// (argument_cells). 0 for any other goal, or when the global stack is short of room (it
// is called).
static PF build_in_place(Q *p, CELL *g, CELL **a, unsigned fresh) {
  const CELL *name = a[1];
  const CELL *arity = a[2];
  if ((a[0] && *a[0] != T_VAR) || !name || tag_of(*name) != T_ATOM || !arity ||
      tag_of(*arity) != T_INT || payload(*arity) < 1 || payload(*arity) > intptr_t(max_arity))
    return nullptr;
  unsigned n = unsigned(payload(*arity));
  // Room for the compound and for the fresh variable of an anonymous T.
  if (p->gstack - (long(n) + 3) <= p->trail) return nullptr;
  if (!made_fresh(p, g, 3, a, fresh)) return nullptr;
  p->gstack -= long(n) + 2;
  fill_new_compound(p->gstack, atom_of(*name), n);
  bind(a[0], ref_to(p->gstack));
  p->status = STATUS_SUCCESS;
  return p->cp;
}

// functor(T, N, A) of the goal g run in place, its arguments' cells in a and fresh the
// number of anonymous ones (argument_cells): T decomposable, or T unbound and the goal
// builds (build_in_place). The next step, or 0 when it is called as usual.
[[gnu::always_inline]] static inline PF functor_in_place(Q *p, CELL *g, CELL **a,
                                                    unsigned fresh) {
  if (!a[0] || !decomposable(a[0])) return build_in_place(p, g, a, fresh);
  if (!made_fresh(p, g, 3, a, fresh)) return nullptr;
  bool compound = is_functor(*a[0]);
  CELL name = compound ? make_atom(atom_of(*a[0])) : *a[0];
  CELL arity = make_int(compound ? arity_of_word(a[0][1]) : 0);
  return in_place_result(p, unify_constant(a[2], arity) && unify_constant(a[1], name));
}

// The stored goal g, functor(T, N, A), run in place when functor/3 is the builtin
// (functor_in_place).
static PF functor_goal(Q *p, CELL *g) {
  if (!stands_for_builtin(IN_PLACE_FUNCTOR, p->frame, [p, g] {
        return is_builtin(resolve(atom_of(*g), 3, frame_module(p->frame)),
                          reinterpret_cast<void *>(_3functor));
      }))
    return nullptr;
  CELL *a[3];
  unsigned fresh;
  if (!argument_cells(p, g, 3, a, &fresh)) return nullptr;
  return functor_in_place(p, g, a, fresh);
}

// Unifies the dereferenced cells a and x as _Ppunify unifies them; an unbound one of the
// two is bound here, as the unifier binds it, and the unifier does the rest.
static bool unify_with_argument(CELL *a, CELL *x) {
  if (a == x) return true;
  if (*x == T_VAR) {
    if (*a == T_VAR && a < x) bind(a, ref_to(x));
    else bind(x, cell_for(a));
    return true;
  }
  if (*a == T_VAR && (is_immediate(*x) || on_stack(x))) {
    bind(a, cell_for(x));
    return true;
  }
  return _Ppunify(a, x);
}

// arg(N, T, A) of the goal g run in place, its arguments' cells in a and fresh the
// number of anonymous ones (argument_cells), when T is decomposable and N a small
// integer, or T no compound (it fails, as the builtin does, without a look at N): the
// next step, or 0 when it is called as usual.
[[gnu::always_inline]] static inline PF arg_in_place(Q *p, CELL *g, CELL **a, unsigned fresh) {
  const CELL *t = a[1];
  if (!t || !decomposable(t) || (is_functor(*t) && (!a[0] || tag_of(*a[0]) != T_INT)))
    return nullptr;
  if (!made_fresh(p, g, 3, a, fresh)) return nullptr;
  if (!is_functor(*a[1])) return in_place_result(p, false);
  intptr_t i = payload(*a[0]);
  if (i < 1 || i > intptr_t(arity_of_word(a[1][1]))) return in_place_result(p, false);
  CELL *x = deref(a[1] + 1 + i);
  // The third argument may be a clause variable bound to a compound outside the stacks
  // (a compiled module's constant): only an atom or small integer is one cell.
  if (tag_of(*a[2]) == T_ATOM || tag_of(*a[2]) == T_INT)
    return in_place_result(p, unify_constant(x, *a[2]));
  return in_place_result(p, unify_with_argument(a[2], x));
}

// The stored goal g, arg(N, T, A), run in place when arg/3 is the builtin (arg_in_place).
static PF arg_goal(Q *p, CELL *g) {
  if (!stands_for_builtin(IN_PLACE_ARG, p->frame, [p, g] {
        return is_builtin(resolve(atom_of(*g), 3, frame_module(p->frame)),
                          reinterpret_cast<void *>(_3arg));
      }))
    return nullptr;
  CELL *a[3];
  unsigned fresh;
  if (!argument_cells(p, g, 3, a, &fresh)) return nullptr;
  return arg_in_place(p, g, a, fresh);
}

// The cells of the n arguments of a goal g of a construct's copy into args, for a
// builtin run in place as for a stored goal (argument_cells), when none is a box: its
// unbound arguments are variables of the copy, none anonymous.
static bool copied_cells(CELL *g, unsigned n, CELL **args) {
  for (unsigned i = 0; i < n; ++i) {
    CELL *v = deref(g + 2 + i);
    if (is_structure(*v) && !is_functor(*v)) return false;
    args[i] = v;
  }
  return true;
}

// ---- =../2 in place ----

// T =.. L runs as the compiled library's =../2 runs it, and leaves the stacks as that
// call leaves them, when T is bound to a compound on the stacks, an atom or a small
// integer, or T is unbound and L a proper list that names a term. To take T apart its
// code builds L's first list cell when L is unbound, then a level of '$ap'/4 for each
// argument of T pushes a choice point and, while the list's tail is unbound, builds the
// next list cell below it; the attempt of the level past the last is undone, and the
// final cut gives a choice point's cells back only while they lie at the top. So each
// list cell that it builds for an argument lies below a dead hole of a choice point's
// cells, and a list given whole leaves nothing. To build T, functor/3 makes it below the
// choice point that length/2's disjunction leaves, which stays as a hole above it.

// What L is when the library's code meets it: unbound, a list cell whose tail is unbound
// (its arguments are built), or a proper list (its elements are unified).
enum UnivList { UNIV_UNBOUND, UNIV_OPEN, UNIV_PROPER };

// The global cells that the library's code keeps free on top of what it makes (its
// entries' margins are 2081 at most), and the local cells its frames take per level.
constexpr long UNIV_MARGIN = 4096;
constexpr long UNIV_LOCAL_PER_LEVEL = 16;

// The cell c of a term that may be stored (f: the frame of its clause) or on the stacks,
// dereferenced, a clause variable through the frame.
static CELL *univ_cell(CELL *c, CELL *f) {
  CELL *v = deref(c);
  if (tag_of(*v) == T_FRAMEVAR) v = deref(framevar_cell(f, *v));
  return v;
}

static bool unbound_cell(const CELL *v) { return *v == T_VAR || tag_of(*v) == T_SKELVAR; }

// A cell that lies on the stacks once the call has copied the list L of the stored goal
// g (when copied), or is one cell: unifying it makes nothing on the global stack.
static bool univ_operand(const CELL *v, const CELL *g, bool copied) {
  return is_immediate(*v) || on_stack(v) ||
         (copied && v > g && v < g + size_of_word(g[1]));
}

// The elements of the list whose first cell is l after its head, counted into *m while
// there are at most limit: false for a list that is longer, not proper, or holds a term
// that unifying it might copy (the library's code fails on those, raises the error or
// makes its copies below its choice points).
static bool univ_elements(CELL *l, CELL *f, unsigned limit, const CELL *g, bool copied,
                          unsigned *m) {
  unsigned k = 0;
  CELL *tail = univ_cell(l + 3, f);
  for (; is_list_cell(tail); tail = univ_cell(tail + 3, f))
    if (++k > limit || !univ_operand(tail, g, copied) ||
        !univ_operand(univ_cell(tail + 2, f), g, copied))
      return false;
  *m = k;
  return *tail == make_atom(_P_nil);
}

// The form of L (its cell l) for a T of arity n to take apart, as the library's code
// meets L once the call has copied it from the stored goal g (when copied): false for
// any other term, for a list outside the stacks, whose head would be bound, and for a
// proper list whose tail is not n long.
static bool univ_form(CELL *l, CELL *f, unsigned n, const CELL *g, bool copied,
                      UnivList *form) {
  if (unbound_cell(l)) {
    *form = UNIV_UNBOUND;
    return true;
  }
  if (!is_list_cell(l) || !univ_operand(l, g, copied)) return false;
  CELL *tail = univ_cell(l + 3, f);
  if (unbound_cell(tail)) {
    // The head takes T's name first: a tail that is the head's variable is bound by then,
    // and the library's code walks it as a bound list.
    *form = UNIV_OPEN;
    return tail != univ_cell(l + 2, f);
  }
  unsigned m;
  *form = UNIV_PROPER;
  return univ_elements(l, f, n, g, copied, &m) && m == n;
}

// A new list cell at the global stack's top, as the library's code makes one: both of
// its arguments unbound.
static CELL *new_list_cell(Q *p) {
  CELL *l = p->gstack -= 4;
  l[0] = P._A_dot;
  l[1] = 2;
  l[2] = T_VAR;
  l[3] = T_VAR;
  return l;
}

// Takes the term t of arity n apart into the list l of the given form, as the library's
// code does (see above).
static PF univ_apart(Q *p, CELL *t, unsigned n, CELL *l, UnivList form) {
  if (form == UNIV_UNBOUND) {
    CELL *cell = new_list_cell(p);
    bind(l, ref_to(cell));
    l = cell;
  }
  // functor/3: the list's head takes T's name (or T itself, when atomic).
  CELL name = n ? make_atom(atom_of(*t)) : *t;
  CELL *head = deref(l + 2);
  if (*head == T_VAR) bind(head, name);
  else if (*head != name) return in_place_result(p, false);
  CELL *tail = deref(l + 3);
  if (form == UNIV_PROPER) {
    for (unsigned i = 0; i < n; tail = deref(tail + 3), ++i)
      if (!_Ppunify(tail + 2, t + 2 + i)) return in_place_result(p, false);
    return in_place_result(p, true);
  }
  // Each cell is bound to the tail before, then its element takes its argument as
  // arg/3 binds a fresh variable (the argument may be the tail just bound).
  for (unsigned i = 0; i < n; ++i) {
    p->gstack -= CHOICE_WORDS;
    CELL *cell = new_list_cell(p);
    if (i == 0) bind(tail, ref_to(cell));
    else *tail = ref_to(cell);
    cell[2] = cell_for(deref(t + 2 + i));
    tail = cell + 3;
  }
  if (n == 0) bind(tail, make_atom(_P_nil));
  else *tail = make_atom(_P_nil);
  // The last builtin the library's code ran is the failed arg/3 past the last argument.
  p->status = STATUS_FAIL;
  return p->cp;
}

// Builds the unbound t from the proper list l of name head and m more elements, as the
// library's code does (see above).
static PF univ_build(Q *p, CELL *t, CELL *l, CELL *head, unsigned m) {
  if (m == 0) {
    bind(t, *head);
    return in_place_result(p, true);
  }
  p->gstack -= CHOICE_WORDS;
  CELL *s = p->gstack -= long(m) + 2;
  fill_new_compound(s, atom_of(*head), m);
  bind(t, ref_to(s));
  CELL *tail = deref(l + 3);
  for (unsigned i = 0; i < m; tail = deref(tail + 3), ++i)
    if (!_Ppunify(tail + 2, s + 2 + i)) return in_place_result(p, false);
  return in_place_result(p, true);
}

static CELL other_goal_argument(Q *p, CELL *a, CELL *f);

// The goal g, T =.. L, of the clause of frame p->frame (stored) or of a construct's copy
// (on the stacks), run in place as above; =../2 is known to be the compiled library's.
// The next step, or 0 when it is called as usual.
static PF univ_in_place(Q *p, CELL *g) {
  CELL *f = p->frame;
  bool stored = !on_stack(g);
  CELL *ts = deref(g + 2);
  // A stored compound or anonymous T would be copied or made by the call first.
  if (stored && tag_of(*ts) != T_FRAMEVAR && tag_of(*ts) != T_ATOM && tag_of(*ts) != T_INT)
    return nullptr;
  CELL *t = univ_cell(ts, f);
  CELL *ls = deref(g + 3);
  bool copied = stored && is_functor(*ls);  // a stored list, which the call copies
  if (stored && !copied && is_structure(*ls)) return nullptr;
  CELL *l = copied ? ls : univ_cell(ls, f);
  if (tag_of(*l) == T_SKELVAR || (copied && !is_list_cell(ls))) return nullptr;
  long copy = copied ? long(size_of_word(g[1])) : 0;
  if (stored && size_of_word(g[1]) == 0) return nullptr;
  unsigned n = 0;
  UnivList form = UNIV_PROPER;
  if (*t == T_VAR) {
    // The name: an atom, or for no arguments an atom or a small integer.
    if (!is_list_cell(l) || !univ_elements(l, f, max_arity, g, copied, &n)) return nullptr;
    unsigned name = tag_of(*univ_cell(l + 2, f));
    if (name != T_ATOM && (n || name != T_INT)) return nullptr;
  } else {
    if (is_functor(*t)) {
      if (!on_stack(t)) return nullptr;
      n = arity_of_word(t[1]);
      for (unsigned i = 0; i < n; ++i)
        if (!univ_operand(deref(t + 2 + i), g, false)) return nullptr;
    } else if (tag_of(*t) != T_ATOM && tag_of(*t) != T_INT) {
      return nullptr;
    }
    if (!univ_form(l, f, n, g, copied, &form)) return nullptr;
  }
  long made = copy + 4 + long(n + 1) * (CHOICE_WORDS + 4);
  if (p->gstack - made - UNIV_MARGIN <= p->trail ||
      p->lstack - long(n + 1) * UNIV_LOCAL_PER_LEVEL <= p->llimit)
    return nullptr;
  // The call's argument slot: a stored list is copied, as prepare_goal copies it. The
  // room is there, and t must stay where it is: a collection on demand waits.
  if (copied) {
    ++_Pmghold;
    l = ref_target(other_goal_argument(p, ls, f));
    --_Pmghold;
  }
  if (*t == T_VAR) return univ_build(p, t, l, univ_cell(l + 2, f), n);
  return univ_apart(p, t, n, l, form);
}

// The stored goal g, T =.. L, run in place (univ_in_place) when =../2 is the compiled
// library's.
static PF univ_goal(Q *p, CELL *g) {
  if (!stands_for_builtin(IN_PLACE_UNIV, p->frame, [p, g] {
        return is_library_code(resolve(atom_of(*g), 2, frame_module(p->frame)),
                               library_univ_code);
      }))
    return nullptr;
  return univ_in_place(p, g);
}

// compound/1 of the compiled library, nonvar(X), \+ atomic(X): its code tests and
// leaves nothing on the stacks.
static int library_compound(CELL *x) { return _1nonvar(x) && !_1atomic(x); }

// The type tests of BOP_TEST by their numbers (TYPE_TESTS): builtins, and the library's
// compound/1.
static int (*const type_tests[])(CELL *) = {_1var,     _1nonvar, _1atom,  _1atomic,
                                            _1integer, _1float,  _1number, library_compound};
static_assert(std::size(type_tests) == std::size(TYPE_TESTS));

// The procedure proc is what the name of a stored type test stood for when its clause was
// stored: its builtin, or the compiled library's compound/1.
static bool is_type_test(const proprec *proc, unsigned test) {
  if (test == TEST_COMPOUND) return is_library_code(proc, library_compound_code);
  return is_builtin(proc, reinterpret_cast<void *>(type_tests[test]));
}

// The stored goal g, a type test, run in place when its name still stands for its test.
static PF test_goal(Q *p, CELL *g, unsigned test) {
  auto found = [p, g, test] {
    return is_type_test(resolve(atom_of(*g), 1, frame_module(p->frame)), test);
  };
  // The library's compound/1 is looked up at every call: a load may give its record
  // other code.
  bool stands = test == TEST_COMPOUND
                    ? found()
                    : stands_for_builtin(InPlaceName(IN_PLACE_TEST + test), p->frame, found);
  if (!stands) return nullptr;
  CELL *a[1];
  if (!in_place_arguments(p, g, 1, a)) return nullptr;
  return type_tests[test](a[0]) ? p->cp : p->bp;
}

// The cut of a clause body, run in place when "!" is the builtin cut: the next step, or
// 0 when it is called as usual.
static PF cut_in_place(Q *p) {
  if (!stands_for_builtin(IN_PLACE_CUT, p->frame, [p] {
        return is_builtin(resolve(_P_cut, 0, frame_module(p->frame)),
                          reinterpret_cast<void *>(_Ppcut));
      }))
    return nullptr;
  _Pcut0(p, p->frame);
  return p->cp;
}

// ---- preparing a call ----

// The goal at codep, a frame variable resolved against frame.
static CELL *goal_at_codep(Q *p) {
  CELL *g = deref(p->codep);
  if (tag_of(*g) == T_FRAMEVAR) g = deref(framevar_cell(p->frame, *g));
  return g;
}

// A copy on the global stack of the stored compound s, a goal's argument, of a clause of
// frame f, when its arguments are frame variables, atoms and small integers; 0 for any
// other, which _Pcopy copies. An unbound variable is treated as _Pcopy treats it. The
// global stack has room for the whole stored goal that holds s already (prepare_goal and
// enterable make it).
static CELL *copy_flat(CELL *s, CELL *f) {
  if (!is_flat_compound(s)) return nullptr;
  unsigned n = arity_of_word(s[1]);
  P.gstack -= long(n) + 2;
  CELL *copy = P.gstack;
  copy[0] = s[0];
  copy[1] = s[1];
  for (unsigned j = 0; j < n; ++j) {
    CELL w = s[2 + j];
    CELL *into = copy + 2 + j;
    if (tag_of(w) != T_FRAMEVAR) {
      *into = w;
      continue;
    }
    CELL *cell = framevar_cell(f, w);
    CELL *v = deref(cell);
    if (*v != T_VAR) {
      *into = cell_for(v);
    } else if (v > into) {
      *into = ref_to(v);
    } else {
      *into = T_VAR;
      bind(v, ref_to(into));
    }
  }
  return copy;
}

// Prepares the goal g (the one at codep) for entry: reserves its argument slots below
// lstack (the lowest cell in use) and fills them with references; arguments of a stored
// goal are copied to the global stack first, and a frame variable is resolved against
// frame.
[[gnu::always_inline]] static inline PF prepare_goal(Q *p, CELL *g) {
  if (is_functor(*g) && !on_stack(g)) {
    long size = size_of_word(g[1]);
    if (size == 0) size = _Puevalsize(g);
    while (p->gstack - size <= p->trail) {
      _Pmovfl();
      g = goal_at_codep(p);
    }
  }
  p->goal = g;
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  p->lstack -= n;
  if (p->lstack <= p->llimit) _cPlocalovfl();
  CELL *slot = p->lstack;
  for (unsigned i = 0; i < n; ++i) {
    CELL *a = deref(g + 2 + i);
    CELL c = *a;
    if (tag_of(c) == T_FRAMEVAR) {  // only stored terms hold them
      slot[i] = ref_to(deref(framevar_cell(p->frame, c)));
    } else if (on_stack(a)) {
      slot[i] = ref_to(a);
    } else if (is_structure(c)) {
      // A term outside the stacks (a stored clause's, a compiled module's constant) is
      // copied, which may collect: the slots not filled yet must read as terms, and a
      // goal on the global stack moves (the collector moves goal, not g).
      for (unsigned j = i; j < n; ++j) slot[j] = T_VAR;
      CELL *copy = is_functor(c) ? copy_flat(a, p->frame) : nullptr;
      slot[i] = ref_to(copy ? copy : _Pcopy(a, p->frame));
      g = p->goal;
    } else if (tag_of(c) == T_SKELVAR || c == T_VAR) {
      CELL *v = --p->gstack;
      *v = T_VAR;
      slot[i] = ref_to(v);
    } else {
      slot[i] = ref_to(a);
    }
  }
  return p->entry;
}

[[gnu::always_inline]] static inline PF call_interpreted(Q *p, CELL *g, proprec *proc,
                                                           unsigned n);
[[gnu::always_inline]] static inline PF call_system(Q *p, CELL *g, proprec *proc, unsigned n);
static PF enter_resolved(Q *p, CELL *cf);

// The procedure call_goal resolved for the goal it prepared, which the step enter_resolved,
// the next to run, enters.
static proprec *resolved_for_entry = nullptr;

// The header of a frame of n arguments for the interpreted procedure proc, but for the
// module it inherits: the procedure's own module passes on, or, for a procedure of module
// 0, the one that callee_inherits takes from the parent's header.
constexpr CELL INHERITED_BITS = CELL(FRAME_MODULE_MASK) << FRAME_INHERITED_SHIFT;
// An interpreter frame's header of n arguments that has module m and passes it on.
inline CELL passing_header(unsigned n, unsigned m) {
  return make_frame_header(n, m, FRAME_INTERP) |
         ((CELL(m) << FRAME_INHERITED_SHIFT) & INHERITED_BITS);
}
inline CELL callee_header(const proprec *proc, unsigned n) {
  return passing_header(n, prop_module(proc)) | FRAME_RETURN;
}
inline CELL callee_inherits(const proprec *proc) {
  return prop_module(proc) != 0 ? 0 : INHERITED_BITS;
}

// What besides the generation a call record is valid for: the frame module m and the
// current module.
[[gnu::always_inline]] inline uint64_t record_rest(unsigned m) {
  return (uint64_t(m) << 16) | uint16_t(P.curmod);
}

// Keeps in the call record r of a goal of n arguments, called from a frame of module
// m, the interpreted procedure proc it resolved to.
static void remember(GoalRecord *r, proprec *proc, unsigned n, unsigned m) {
  r->generation = proc_generation;
  r->rest = record_rest(m);
  r->proc = proc;
  r->header = callee_header(proc, n);
  r->inherit = callee_inherits(proc);
}

[[gnu::always_inline]] static inline PF call_recorded(Q *p, GoalRecord *r, bool roomy);
static PF run_builtin(Q *p, proprec *proc);

// ---- the body operations: one per goal ----

// The call of the goal g by the procedure its name resolves to: an interpreted
// procedure's stored goal enters it here (call_interpreted), and the goal's call record,
// when it has one, keeps the procedure; a control construct of the boot file is entered
// here too (call_system); a C builtin runs here once its slots are prepared
// (run_builtin); a goal of another procedure is prepared and entered by the next step
// without looking the procedure up again. A goal that resolves to nothing goes to entry,
// which reports it.
[[gnu::always_inline]] static inline PF call_by_procedure(Q *p, CELL *g, GoalRecord *record) {
  CELL head = *g;
  proprec *proc = nullptr;
  if (is_callable_tag(head)) {
    unsigned n = is_functor(head) ? arity_of_word(g[1]) : 0;
    unsigned m = frame_module(p->frame);
    proc = resolve(atom_of(head), n, m);
    if (proc && !proc->value) proc = nullptr;
    if (proc && prop_kind(proc) == K_INTERPRETED) {
      if (record) remember(record, proc, n, m);
      if (PF step = call_interpreted(p, g, proc, n)) return step;
    } else if (proc && prop_kind(proc) == K_SYSTEM) {
      if (PF step = call_system(p, g, proc, n)) return step;
    }
  }
  PF step = prepare_goal(p, g);
  if (!proc) return step;
  if (prop_kind(proc) == K_BUILTIN && proc->arity <= MAX_BUILTIN_ARGS && !p->pending)
    return run_builtin(p, proc);
  resolved_for_entry = proc;
  return as_step(enter_resolved);
}

// Calls the goal at codep as entry calls any goal: the debugger's calls and every goal
// while the debugger runs or an action is pending, which entry shows or serves first.
[[gnu::noinline]] static PF call_again(Q *p) { return prepare_goal(p, goal_at_codep(p)); }

// Runs a control operation (ControlOp); 0 when a construct of the body is to be called.
[[gnu::noinline]] static PF run_control(Q *p, BodyOp *op);
[[gnu::noinline]] static PF call_noted(Q *p);

// The step after a goal run in place: when it succeeded and the clause is to go on
// (GoesOn), the goals after it are called at once.
template <bool GoesOn>
[[gnu::always_inline]] static inline PF went_on(Q *p, PF step) {
  return GoesOn && step == p->cp ? cp(p, p->frame) : step;
}

// The step that calls the goal at codep by its body operation (bg0.h), the one place
// where the debugger and pending words are tested before a call. Each operation that
// finds at the call that its goal means something else this time (a procedure defined
// anew, an expression not of small integers) calls the goal by its procedure. Only
// try_one, cp and ret come here, and each with codep at an entry of a stored clause's
// goal vector or of its constructs' code: the vectors of the step loop and of call/1
// hold one goal and end there, and a goal that the debugger calls again goes to
// call_again. roomy: the clause's head code made the room on the global stack that a
// last call of its only goal needs (a word read at the call, so that try_one holds one
// copy of this path, not one per value). GoesOn: a goal run in place that succeeds goes
// on to the next goal (went_on), for every caller but cp, which loops over them itself.
template <bool GoesOn = true>
[[gnu::always_inline]] static inline PF call_goal(Q *p, bool roomy) {
  if ((p->debugon | p->pending) != 0) [[unlikely]]
    return call_noted(p);
  BodyOp *op = body_op(p->codep);
  GoalRecord *record = nullptr;
  // A plain goal, the most common, is tested first: entered from the record while that
  // holds its procedure.
  if (op->code == BOP_RECORD) [[likely]] {
    record = reinterpret_cast<GoalRecord *>(op);
    if (PF step = call_recorded(p, record, roomy)) return step;
  }
  CELL *g = ref_target(op->goal_ref);
  switch (op->code) {
    case BOP_UNIFY:  // unified in place
      if (PF step = unify_goal(p, g)) return went_on<GoesOn>(p, step);
      break;
    case BOP_ARITH:  // evaluated in place
      if (PF step = arithmetic_goal(p, g)) return went_on<GoesOn>(p, step);
      break;
    case BOP_CUT:  // cuts the clause in place
      if (PF step = cut_in_place(p)) return went_on<GoesOn>(p, step);
      break;
    case BOP_FUNCTOR:  // the name and arity of a bound term, in place
      if (PF step = functor_goal(p, g)) return went_on<GoesOn>(p, step);
      break;
    case BOP_ARG:  // an argument of a compound, in place
      if (PF step = arg_goal(p, g)) return went_on<GoesOn>(p, step);
      break;
    case BOP_TEST:  // a type test, in place
      if (PF step = test_goal(p, g, op->test)) return went_on<GoesOn>(p, step);
      break;
    case BOP_UNIV:  // =../2, in place
      if (PF step = univ_goal(p, g)) return went_on<GoesOn>(p, step);
      break;
    case BOP_VARIABLE:  // the term bound to the variable; a bound cut cuts the clause
      g = deref(framevar_cell(p->frame, *g));
      if (*g == make_atom(_P_cut))
        if (PF step = cut_in_place(p)) return went_on<GoesOn>(p, step);
      break;
    case BOP_ITE:  // the control constructs and the code inside them
    case BOP_OR:
    case BOP_NOT:
    case BOP_CALLED:
    case BOP_COMMIT:
    case BOP_NOT_END:
    case BOP_JUMP:
      if (PF step = run_control(p, op)) return went_on<GoesOn>(p, step);
      break;
    default:  // BOP_CALL, and a BOP_RECORD whose record holds no procedure for the call
      break;
  }
  return call_by_procedure(p, g, record);
}

// ---- entering a procedure from a stored goal ----

// Calls the C builtin proc with pointers to its argument slots at lstack.
static int run_code(Q *p, proprec *proc) {
  return call_c_builtin(proc->value, p->lstack, proc->arity);
}

// The C builtin proc for the goal prepared at lstack, as enter runs it, but with the next
// step returned rather than taken: a goal after it is called by the caller's loop.
static PF run_builtin(Q *p, proprec *proc) {
  p->next = p->cp;
  CELL *args = p->lstack;
  int r = run_code(p, proc);
  if (r == BUILTIN_ENTRY) return p->entry;
  p->lstack = args + proc->arity;
  return r ? p->cp : p->bp;
}

static PF pcall_code(Q *p, proprec *proc) {
  CELL *args = p->lstack;
  int r = run_code(p, proc);
  if (r == BUILTIN_ENTRY) return p->entry;
  p->lstack = args + proc->arity;
  return r ? cp(p, p->frame) : bp(p, p->frame);
}

// The first clause from c on whose key admits a call with first-argument key key.
[[gnu::always_inline]] static inline horn *matching(horn *c, uint32_t key) {
  if (key == 0) return c;
  while (c && c->key != 0 && c->key != key) c = c->next;
  return c;
}

// select_clauses past the walk: by the index, or by the whole chain when proc has none.
[[gnu::noinline]] static horn *select_long(proprec *proc, horn *first, uint32_t key,
                                           horn **later) {
  if (horn *const *indexed = _Pbgindexed(proc, key)) {
    *later = indexed[0] ? indexed[1] : nullptr;
    return indexed[0];
  }
  horn *c = matching(first, key);
  *later = c ? matching(c->next, key) : nullptr;
  return c;
}

// The clauses walked for a call's key before the index of its procedure is asked, and
// those walked before a procedure of very many clauses (asks_index_first) asks it.
constexpr int WALKED_CLAUSES = 16;
constexpr int WALKED_BEFORE_ASKING = 4;

// matching, walking at most budget clauses that the key does not admit; budget goes
// down by those walked and is below 0 when the walk stopped short, at the clause
// returned.
[[gnu::always_inline]] static inline horn *matching_within(horn *c, uint32_t key, int &budget) {
  while (c && c->key != 0 && c->key != key) {
    if (--budget < 0) return c;
    c = c->next;
  }
  return c;
}

// The first clause after the live clause h whose key admits key: a few clauses are
// walked, then the index of h's procedure, when it has one, is asked.
static horn *matching_after(const horn *h, uint32_t key) {
  if (key == 0) return h->next;
  int budget = WALKED_CLAUSES;
  horn *c = matching_within(h->next, key, budget);
  if (budget >= 0) return c;
  bool known;
  horn *later = _Pbgindexed_after(h, key, &known);
  return known ? later : matching(c, key);
}

// Whether the clause c admits a call with first-argument key key (not 0).
[[gnu::always_inline]] static inline bool admits(const horn *c, uint32_t key) {
  return c->key == 0 || c->key == key;
}

// The first clause of proc from first (its first clause) on that the key admits (0:
// none), and the one after it (later): a few clauses are walked, then the index is
// asked; a procedure of very many clauses asks it sooner. first has a successor; two
// clauses, the most common case, are told apart without a walk.
[[gnu::always_inline]] static inline horn *select_clauses(proprec *proc, horn *first,
                                                          uint32_t key, horn **later) {
  if (key == 0) {
    *later = first->next;
    return first;
  }
  horn *second = first->next;
  if (!second->next) {
    bool first_admits = admits(first, key), second_admits = admits(second, key);
    *later = first_admits && second_admits ? second : nullptr;
    return first_admits ? first : second_admits ? second : nullptr;
  }
  int budget = WALKED_BEFORE_ASKING;
  horn *c = matching_within(first, key, budget);
  if (budget < 0) [[unlikely]] {
    if (asks_index_first(proc)) return select_long(proc, first, key, later);
    budget = WALKED_CLAUSES - WALKED_BEFORE_ASKING;
    c = matching_within(c, key, budget);
  } else {
    budget += WALKED_CLAUSES - WALKED_BEFORE_ASKING;
  }
  horn *next = budget >= 0 && c ? matching_within(c->next, key, budget) : nullptr;
  if (budget >= 0) [[likely]] {
    *later = next;
    return c;
  }
  return select_long(proc, first, key, later);
}

// The end of the chain of the argument slot a of an interpreter frame: the slot refers
// to the end its chain had when the slot was made, so only bindings made since are
// followed.
[[gnu::always_inline]] static inline CELL *slot_end(CELL *a) { return deref(ref_target(*a)); }

// The first-argument key of the call of frame f (0 for a call without arguments).
[[gnu::always_inline]] static inline uint32_t call_key(CELL *f) {
  return frame_argc(f) ? first_arg_key(slot_end(frame_args(f))) : 0;
}

// First-argument preselection and the choice point of an interpreted procedure: by the
// mode hash when the procedure has mode codes and the call can be hashed, else by the
// first argument's key. The choice point is pushed only when a later clause may match.
// Then the clause is tried at once, or, from a step that may run inside try_clause
// (Stepped), by the step that preselect returns, so no step calls itself. A caller that
// made the argument slots passes the first argument, dereferenced, or 0 for a call
// without arguments (Known).
template <bool Stepped = false, bool Known = false>
[[gnu::always_inline]] static inline PF preselect(Q *p, proprec *proc,
                                                  const CELL *first_argument = nullptr) {
  horn *first = p->tryclause;
  if (!first->next) return Stepped ? p->try_ : try_clause(p, p->frame);
  uint32_t modes = proc->flags & 0x0FFFFFFF;
  intptr_t h = modes ? _Pbgmhash(modes, proc->arity, frame_args(p->frame)) : 0;
  if (h == 0) {
    uint32_t key = !Known         ? call_key(p->frame)
                   : first_argument ? first_arg_key(first_argument)
                                    : 0;
    horn *later;
    horn *c = select_clauses(proc, first, key, &later);
    if (!c) return bp(p, p->frame);
    p->tryclause = c;
    if (later) {
      ensure_global(CHOICE_WORDS);
      push_choice(p, p->bp, ref_to(reinterpret_cast<CELL *>(later)));
    }
    return Stepped ? p->try_ : try_clause(p, p->frame);
  }
  horn *c = first;
  while (c && c->hash != h) c = c->next;
  if (!c) return bp(p, p->frame);
  p->tryclause = c;
  horn *later = c->next;
  while (later && later->hash != h) later = later->next;
  if (later) {
    ensure_global(CHOICE_WORDS);
    push_choice(p, p->bp, ref_to(reinterpret_cast<CELL *>(later)));
  }
  return Stepped ? p->try_ : try_clause(p, p->frame);
}

// goal_argument for an argument a (dereferenced) that is no frame variable: a compound
// or box is copied, an anonymous variable gets a new cell, a constant is referred to.
// Out of line, as the loop over the arguments meets it rarely.
[[gnu::noinline]] static CELL other_goal_argument(Q *p, CELL *a, CELL *f) {
  CELL c = *a;
  if (is_structure(c)) {
    CELL *copy = is_functor(c) ? copy_flat(a, f) : nullptr;
    return ref_to(copy ? copy : _Pcopy(a, f));
  }
  if (tag_of(c) == T_SKELVAR || c == T_VAR) {
    CELL *v = --p->gstack;
    *v = T_VAR;
    return ref_to(v);
  }
  return ref_to(a);
}

// The argument slot for the clause variable whose cell is cell, of the clause of frame
// f, as prepare_goal fills it. At a last call (Last) an unbound local cell, which the
// dropped frame may give back, moves to the global stack first, as drop_frame moves it;
// low is the local top.
template <bool Last>
[[gnu::always_inline]] static inline CELL variable_argument(Q *p, CELL *cell, CELL *f,
                                                            CELL *low) {
  CELL *v = deref(cell);
  // Global cells lie above the local stack: one test.
  if (Last && v < f && v >= low) return moved_to_global(p, v);
  return ref_to(v);
}

// The argument slot for argument a of a stored goal of the clause of frame f.
template <bool Last>
[[gnu::always_inline]] static inline CELL goal_argument(Q *p, CELL *a, CELL *f, CELL *low) {
  CELL c = *a;
  if (tag_of(c) != T_FRAMEVAR) {  // the common case is no reference, so it is tested first
    a = deref(a);
    c = *a;
  }
  if (tag_of(c) == T_FRAMEVAR) return variable_argument<Last>(p, framevar_cell(f, c), f, low);
  return other_goal_argument(p, a, f);
}

// Argument i of a stored goal whose arguments are a, or of a plain goal whose clause
// variables are at displacements disp from f, or of a goal of a construct's copy
// (Copied) whose arguments a are cells on the stacks or constants (copied_arguments).
template <bool Last, bool Plain, bool Copied = false>
[[gnu::always_inline]] static inline CELL argument_of(Q *p, CELL *a, unsigned i, CELL *f,
                                                      const int32_t *disp, CELL *low) {
  if (Plain) return variable_argument<Last>(p, head_var(f, CELL(intptr_t(disp[i]))), f, low);
  if (Copied) return variable_argument<Last>(p, a + i, f, low);
  return goal_argument<Last>(p, a + i, f, low);
}

// The n argument slots at slot for the arguments a of a stored goal of the clause of
// frame f, or, for a plain goal (Plain), for the clause variables at displacements disp
// from f; up to three without a loop. The local top is read once: the slots' stores
// could otherwise be taken for stores to it.
template <bool Last, bool Plain, bool Copied = false>
[[gnu::always_inline]] static inline void make_arguments(Q *p, CELL *slot, CELL *a, unsigned n,
                                                         CELL *f, const int32_t *disp) {
  CELL *low = p->lstack;
  if (n > 3) {
    for (unsigned i = 0; i < n; ++i)
      slot[i] = argument_of<Last, Plain, Copied>(p, a, i, f, disp, low);
    return;
  }
  if (n >= 1) slot[0] = argument_of<Last, Plain, Copied>(p, a, 0, f, disp, low);
  if (n >= 2) slot[1] = argument_of<Last, Plain, Copied>(p, a, 1, f, disp, low);
  if (n == 3) slot[2] = argument_of<Last, Plain, Copied>(p, a, 2, f, disp, low);
}

// The call of a stored goal g (of the running clause) of n arguments of the interpreted
// procedure proc, or of a goal on the stacks (Copied), without the entry step: what
// prepare_goal, entry and penter do, in one move; the global stack has room for the
// goal's copies. At a last call (last: no goal
// follows g) whose arguments fit in the caller's header and slots, they are made right
// where the dropped frame's last cells were, so nothing moves after: the caller's clause
// reads only its variables, which lie below its frame, and the new header is written
// once every argument is made. The new frame's header is header with the bits inherit
// of the parent's. 0 for a last call of more arguments.
template <bool Plain, bool Copied = false>
[[gnu::always_inline]] static inline PF enter_stored(Q *p, CELL *g, proprec *proc, unsigned n,
                                                     bool last, CELL header, CELL inherit,
                                                     const int32_t *disp = nullptr) {
  p->goal = g;
  CELL *f = p->frame;
  CELL *a = g + 2;
  // An interpreter frame that a cut does not skip: its tag and flag in one test.
  if (last && f < choice_frame(p->bf) &&
      (f[0] & (0xFF | FRAME_CUT_TRANSPARENT)) == FRAME_INTERP) {
    unsigned width = frame_argc(f);
    if (n > width + FRAME_WORDS) return nullptr;  // penter moves them up
    CELL *slot = frame_end(f) - n;
    if (slot - FRAME_WORDS <= p->llimit) _cPlocalovfl();
    if (n == width) {
      // A callee as wide as the caller (a recursion, mostly) has its frame where the
      // caller's is: the parent and return point words already hold what it takes, and
      // the registers are left as the general case leaves them.
      p->codep = frame_codep(f) - 1;
      make_arguments<true, Plain, Copied>(p, slot, a, n, f, disp);
      p->lastcall = 0;
      p->lstack = f;
      f[0] = header | (frame_parent(f)[0] & inherit);
      frame_cont(f) = p->cp;
      p->tryclause = static_cast<horn *>(proc->value);
      return preselect<true, true>(p, proc, n ? ref_target(frame_args(f)[0]) : nullptr);
    }
    // The callee takes the caller's parent and return point, read before the arguments
    // overwrite them; making the arguments reads neither register.
    p->frame = frame_parent(f);
    p->codep = frame_codep(f) - 1;
    make_arguments<true, Plain, Copied>(p, slot, a, n, f, disp);
    p->lstack = slot;
  } else {
    p->lstack -= n;
    if (p->lstack <= p->llimit) _cPlocalovfl();
    CELL *slot = p->lstack;
    make_arguments<false, Plain, Copied>(p, slot, a, n, f, disp);
  }
  p->lastcall = 0;
  // push_frame, with the parent known.
  CELL *parent = p->frame;
  CELL *nf = p->lstack -= FRAME_WORDS;
  nf[0] = header | (parent[0] & inherit);
  frame_parent(nf) = parent;
  frame_cont(nf) = p->cp;
  frame_codep(nf) = p->codep + 1;
  p->frame = nf;
  p->tryclause = static_cast<horn *>(proc->value);
  // Each argument slot refers to a dereferenced cell.
  return preselect<true, true>(p, proc, n ? ref_target(frame_args(nf)[0]) : nullptr);
}

// A goal g that enter_stored may call: it lies in a stored clause and the global stack
// has room for its copies.
[[gnu::always_inline]] static inline bool enterable(Q *p, CELL *g) {
  if (on_stack(g)) return false;
  if (!is_functor(*g)) return true;
  long size = size_of_word(g[1]);
  return size != 0 && p->gstack - size > p->trail;
}

// The goal g of n arguments, a term on the stacks (a goal of a construct's copy, or the
// term a variable goal is bound to), has arguments that its call takes as they stand:
// cells on the stacks, atoms and small integers, none to copy nor to make anew.
static bool copied_arguments(CELL *g, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    CELL *a = deref(g + 2 + i);
    if (!on_stack(a) && !is_atom(*a) && !is_int(*a)) return false;
  }
  return true;
}

// enter_stored for the goal g at codep, a term on the stacks, whose arguments are taken as
// they stand (copied_arguments), when the global stack has room for the cells a last call
// moves there (else 0).
[[gnu::always_inline]] static inline PF call_copied(Q *p, CELL *g, proprec *proc, unsigned n) {
  bool last = p->codep[1] == 0;
  if (!copied_arguments(g, n) || (last && p->gstack - long(n) <= p->trail)) return nullptr;
  return enter_stored<false, true>(p, g, proc, n, last, callee_header(proc, n),
                                   callee_inherits(proc));
}

// enter_stored for the goal g at codep, when it is enterable, or call_copied for one on
// the stacks (else 0).
[[gnu::always_inline]] static inline PF call_interpreted(Q *p, CELL *g, proprec *proc,
                                                           unsigned n) {
  if (on_stack(g)) return call_copied(p, g, proc, n);
  if (!enterable(p, g)) return nullptr;
  return enter_stored<false>(p, g, proc, n, p->codep[1] == 0, callee_header(proc, n),
                             callee_inherits(proc));
}

// The call of a stored goal g of n arguments of the system procedure proc (a control
// construct of the boot file), without the entry step, as entry makes it: no last call,
// and the frame's module, also the one it passes on, is the procedure's or, for one of
// module 0, the one the parent passes on. 0 for a goal that is not enterable.
[[gnu::always_inline]] static inline PF call_system(Q *p, CELL *g, proprec *proc, unsigned n) {
  if (!enterable(p, g)) return nullptr;
  unsigned m = prop_module(proc);
  if (m == 0) m = frame_inherited_module(p->frame);
  return enter_stored<false>(p, g, proc, n, false, passing_header(n, m), 0);
}

// The call of the plain goal at codep from its record r: 0 unless r holds, for this
// frame and current module, an interpreted procedure that has clauses, and the global
// stack has room for the arguments that a last call moves there (roomy: room made).
[[gnu::always_inline]] static inline PF call_recorded(Q *p, GoalRecord *r, bool roomy) {
  if (r->generation != proc_generation || r->rest != record_rest(frame_module(p->frame)))
    return nullptr;
  proprec *proc = r->proc;
  if (!proc->value) return nullptr;
  if (!roomy && r->op.last && p->gstack - r->arity <= p->trail) return nullptr;
  return enter_stored<true>(p, ref_target(r->op.goal_ref), proc, r->arity, r->op.last, r->header,
                            r->inherit, r->disp);
}

// ---- control constructs in the clause's frame ----

static PF else_branch(Q *p, CELL *);
static PF negation_failed(Q *p, CELL *);
static PF second_branch(Q *p, CELL *);

// A mark of a condition or of a negation's goal, which a cut inside them cuts back to.
static bool is_condition_mark(CELL *b) {
  PF r = choice_retry(b);
  return r == as_step(else_branch) || r == as_step(negation_failed);
}

// The mark of the condition or negation of frame f that runs now, from b on: the newest
// one of f, which encloses the running goal (a mark goes once its condition is done),
// or 0.
static CELL *running_condition(CELL *b, CELL *f) {
  for (; choice_frame(b) <= f && choice_prev(b) != b; b = choice_prev(b))
    if (choice_frame(b) == f && is_condition_mark(b)) return b;
  return nullptr;
}

// Drops the choice points younger than mark, and mark too when through; their cells
// come back while they lie at the global stack's top, as _Pcut gives them back.
static void cut_to_mark(Q *p, CELL *mark, bool through) {
  CELL *b = p->bf;
  while (b != mark) {
    if (b == p->gstack) p->gstack += CHOICE_WORDS;
    b = choice_prev(b);
  }
  if (through) {
    if (b == p->gstack) p->gstack += CHOICE_WORDS;
    b = choice_prev(b);
  }
  p->bf = b;
}

static ControlOp *control_of(BodyOp *op) { return reinterpret_cast<ControlOp *>(op); }

// The step that goes on at the entry at, or returns at the clause's end (at 0).
static PF go_to(Q *p, CELL *at) {
  if (!at) return p->ret;
  p->codep = at - 1;
  return p->cp;
}

// The goal of a BOP_CALLED in the copy its clause cell keeps.
static CELL *called_goal(Q *p, const ControlOp *op) {
  CELL *copy = deref(head_var(p->frame, CELL(intptr_t(op->holder))));
  return op->offset < 0 ? copy : deref(copy + op->offset);
}

// A procedure of a control construct as the boot file defines it.
static bool system_construct(CELL atom, unsigned n, unsigned m) {
  proprec *proc = resolve(atom, n, m);
  return proc && prop_kind(proc) == K_SYSTEM && prop_module(proc) == 0;
}

// The constructs of the running clause mean what they meant when it was stored, and
// its goals are resolved in the module that a construct's frame would pass on.
static bool constructs_in_frame(Q *p) {
  static CELL negation = 0;
  if (!negation) negation = _Pmfindas("\\+");
  unsigned m = frame_module(p->frame);
  if (frame_inherited_module(p->frame) != m) return false;
  return m == 0 || (system_construct(_P_semicolon, 2, m) && system_construct(_P_comma, 2, m) &&
                    system_construct(negation, 1, m));
}

// The copy of the argument a of a construct of the body, whose copy plan is plan, as
// goal_argument makes it.
static CELL construct_argument(Q *p, CELL *a, const uint32_t *plan) {
  if (!plan[0]) return goal_argument<false>(p, a, p->frame, p->lstack);
  return ref_to(copy_by_plan(deref(a), plan, p->frame));
}

// The copy plan of the first argument of the construct op of the goal vector; the
// second's follows it.
static const uint32_t *first_plan(const ControlOp *op) {
  return reinterpret_cast<const uint32_t *>(reinterpret_cast<const CELL *>(op) + op->plans);
}

// Whether the construct g of the goal vector runs in its clause's frame: it means what
// it meant when stored, and the global stack has room for its copies (else it is called).
static bool runs_in_frame(Q *p, CELL *g) { return constructs_in_frame(p) && enterable(p, g); }

// Starts the construct op of the goal vector, g, that runs in its frame: its arguments
// are copied into its clause cells, as the construct's call copies them.
static void copy_construct(Q *p, ControlOp *op, CELL *g) {
  const uint32_t *plan = first_plan(op);
  // Each copy is kept at once: the next one may collect.
  bind(head_var(p->frame, CELL(intptr_t(op->holder))), construct_argument(p, g + 2, plan));
  if (op->op.code != BOP_NOT) {
    plan += copy_plan_words(plan);
    bind(head_var(p->frame, CELL(intptr_t(op->holder2))), construct_argument(p, g + 3, plan));
  }
}

// Pushes the mark of construct op, with the step that retries it, and goes on at its
// first branch.
static PF enter_construct(Q *p, ControlOp *op, PF retry) {
  *head_var(p->frame, CELL(intptr_t(op->saved))) = make_int(intptr_t(p->trailbase - p->lstack));
  ensure_global(CHOICE_WORDS);
  push_choice(p, retry, ref_to(reinterpret_cast<CELL *>(op)));
  return go_to(p, op->first);
}

// The retry of a construct's mark: the mark goes, as a last alternative goes, and the
// construct goes on at its second entry with the local top of the mark's moment.
static PF resume_second(Q *p) {
  CELL *b = p->bf;
  const ControlOp *op = reinterpret_cast<const ControlOp *>(ref_target(choice_alt(b)));
  p->lstack = _Pchoice_local_top(b);
  untrail_to(choice_trail(b));
  p->bf = choice_prev(b);
  p->gstack = b + CHOICE_WORDS;
  p->frame = choice_frame(b);
  return go_to(p, op->second);
}

static bool is_construct_mark(CELL *b) {
  return is_condition_mark(b) || choice_retry(b) == as_step(second_branch);
}

CELL *_Pchoice_local_top(CELL *b) {
  if (!is_construct_mark(b)) return choice_frame(b);
  const ControlOp *op = reinterpret_cast<const ControlOp *>(ref_target(choice_alt(b)));
  return P.trailbase - payload(*head_var(choice_frame(b), CELL(intptr_t(op->saved))));
}

static PF else_branch(Q *p, CELL *) { return resume_second(p); }
static PF second_branch(Q *p, CELL *) { return resume_second(p); }
static PF negation_failed(Q *p, CELL *) { return resume_second(p); }

// An argument of a goal in a construct's copy that its call would take as it is: a
// cell on the stacks, or a constant.
static bool live_argument(const CELL *a) { return on_stack(a) || !is_structure(*a); }

// The procedure that the name atom of arity n of the goal of a BOP_CALLED run in place
// resolves to in the frame's module m, kept in the operation's call record r while the
// procedure generation and the modules are those it was resolved for.
[[gnu::always_inline]] static inline proprec *in_place_procedure(GoalRecord *r, CELL atom,
                                                                 unsigned n, unsigned m) {
  uint64_t rest = record_rest(m);
  if (r->generation == proc_generation && r->rest == rest) [[likely]]
    return r->proc;
  proprec *proc = resolve(atom, n, m);
  if (proc) {
    r->generation = proc_generation;
    r->rest = rest;
    r->proc = proc;
  }
  return proc;
}

// The goal g of the BOP_CALLED op, arithmetic, =/2, ==/2 or a type test (in_place,
// CalledInPlace), run in place while its name stands for its builtin: as its call would
// run it, with no argument slots made, as nothing in a copy needs them. 1 when it
// succeeded, 0 when it failed, -1 when it is called as usual; with binds_nothing, is/2
// and =/2 are called. g is the goal in the construct's copy, or with stored the goal as
// stored, whose clause variables are the frame's (then an argument that is a compound or
// an anonymous variable has it called).
[[gnu::always_inline]] static inline int run_in_place(Q *p, ControlOp *op, CELL *g,
                                                      unsigned in_place,
                                                      bool binds_nothing = false,
                                                      bool stored = false) {
  unsigned m = frame_module(p->frame);
  GoalRecord *r = called_record(op);
  if (in_place == CALLED_UNIFY) {
    if (binds_nothing) return -1;
    proprec *proc = in_place_procedure(r, _P_equal, 2, m);
    CELL *a = deref(g + 2), *b = deref(g + 3);
    if (!proc || !unifies_its_arguments(proc) || !live_argument(a) || !live_argument(b))
      return -1;
    return unify_in_place(a, b);
  }
  if (in_place == CALLED_ARITH)
    return arithmetic_in_place(g, stored ? p->frame : nullptr,
                               in_place_procedure(r, atom_of(*g), 2, m), binds_nothing);
  CELL *a[2] = {g + 2, g + 3};
  unsigned anonymous = 0;
  if (stored && (!argument_cells(p, g, in_place == CALLED_IDENTICAL ? 2 : 1, a, &anonymous) ||
                 anonymous))
    return -1;
  if (in_place == CALLED_IDENTICAL) {
    if (!is_builtin(in_place_procedure(r, atom_of(*g), 2, m),
                    reinterpret_cast<void *>(_2ZcLHcLH)))
      return -1;
    return _2ZcLHcLH(a[0], a[1]);
  }
  unsigned test = in_place - CALLED_TEST;
  if (!is_type_test(in_place_procedure(r, atom_of(*g), 1, m), test)) return -1;
  return type_tests[test](deref(a[0])) ? 1 : 0;
}

// The goal g of the BOP_CALLED op, =../2, functor/3 or arg/3, run in place while its name
// stands for the library's code or the builtin, as the goals of a clause run: the next
// step, or 0 when it is called as usual.
static PF builtin_in_place(Q *p, ControlOp *op, CELL *g) {
  unsigned m = frame_module(p->frame);
  GoalRecord *r = called_record(op);
  if (op->op.test == CALLED_UNIV) {
    if (!is_library_code(in_place_procedure(r, atom_of(*g), 2, m), library_univ_code))
      return nullptr;
    return univ_in_place(p, g);
  }
  bool functor = op->op.test == CALLED_FUNCTOR;
  if (!is_builtin(in_place_procedure(r, atom_of(*g), 3, m),
                  functor ? reinterpret_cast<void *>(_3functor) : reinterpret_cast<void *>(_3arg)))
    return nullptr;
  CELL *a[3];
  if (!copied_cells(g, 3, a)) return nullptr;
  return functor ? functor_in_place(p, g, a, 0) : arg_in_place(p, g, a, 0);
}

// run_in_place as the next step, or 0; builtin_in_place for the goals it runs.
static PF called_in_place(Q *p, ControlOp *op, CELL *g) {
  if (op->op.test >= CALLED_UNIV && op->op.test < CALLED_IDENTICAL)
    return builtin_in_place(p, op, g);
  int r = run_in_place(p, op, g, op->op.test);
  if (r < 0) return nullptr;
  return r ? p->cp : p->bp;
}

// The if-then-else or negation op whose condition is one test (TEST_CONDITION), decided
// without a mark when the test runs in place: a mark would have been dropped at once, as
// the test leaves no choice point, binds nothing and takes no cells. 0 when it is not.
static PF decide_condition(Q *p, ControlOp *op) {
  ControlOp *test = control_of(body_op(op->first));
  CELL *g = called_goal(p, test);
  if (!is_functor(*g)) return nullptr;
  int r = run_in_place(p, test, g, test->op.test, true);
  if (r < 0) return nullptr;
  if (op->op.code == BOP_NOT) return r ? p->bp : go_to(p, op->second);
  return go_to(p, r ? op->first + 2 : op->second);  // the then-branch follows the commit
}

// The construct op of the goal vector, g, that runs in its frame and whose condition or
// negated goal is one test (TEST_CONDITION), decided by the test as stored, on the
// frame's variables, before anything is copied, as decide_condition decides it on the
// copy (the test binds nothing and takes no cells). Only the argument that the branch
// taken runs from is copied; the other's room is taken with reserve_by_plan, so that the
// stacks hold what both copies would leave there for what runs next. 0, with nothing
// made, when the test does not run so or an argument has no copy plan.
static PF decide_before_copy(Q *p, ControlOp *op, CELL *g) {
  const uint32_t *plan = first_plan(op);
  const uint32_t *plan2 = op->op.code == BOP_NOT ? nullptr : plan + copy_plan_words(plan);
  if (!plan[0] || (plan2 && !plan2[0])) return nullptr;
  ControlOp *test = control_of(body_op(op->first));
  CELL *t = ref_target(test->op.goal_ref);
  if (!is_functor(*t)) return nullptr;
  int r = run_in_place(p, test, t, test->op.test, true, true);
  if (r < 0) return nullptr;
  CELL *frame = p->frame;
  if (!plan2) {  // a negation fails, or goes on with its goal's room taken
    if (r) return p->bp;
    reserve_by_plan(deref(g + 2), plan, frame);
    return go_to(p, op->second);
  }
  if (r) {  // the then-branch follows the commit
    bind(head_var(frame, CELL(intptr_t(op->holder))),
         ref_to(copy_by_plan(deref(g + 2), plan, frame)));
    reserve_by_plan(deref(g + 3), plan2, frame);
    return go_to(p, op->first + 2);
  }
  reserve_by_plan(deref(g + 2), plan, frame);
  bind(head_var(frame, CELL(intptr_t(op->holder2))),
       ref_to(copy_by_plan(deref(g + 3), plan2, frame)));
  return go_to(p, op->second);
}

// Starts the construct op with the step that retries its mark; 0 when it is called.
[[gnu::noinline]] static PF start_construct(Q *p, ControlOp *op, PF retry) {
  if (op->cells) {
    CELL *g = ref_target(op->op.goal_ref);
    if (!runs_in_frame(p, g)) return nullptr;
    if (op->op.test == TEST_CONDITION)
      if (PF step = decide_before_copy(p, op, g)) return step;
    copy_construct(p, op, g);
  }
  if (op->op.test == TEST_CONDITION)
    if (PF step = decide_condition(p, op)) return step;
  return enter_construct(p, op, retry);
}

// call_copied for the plain goal g of a construct's copy by the procedure its call record
// r keeps, without resolving it again: 0 unless r holds, for this frame and current
// module, an interpreted procedure that has clauses, and call_copied calls it.
[[gnu::noinline]] static PF call_from_record(Q *p, CELL *g, const GoalRecord *r) {
  if (r->generation != proc_generation || r->rest != record_rest(frame_module(p->frame)))
    return nullptr;
  proprec *proc = r->proc;
  if (!proc->value) return nullptr;
  return call_copied(p, g, proc, r->arity);
}

// The goal of a BOP_CALLED, called as the construct's call calls it; a cut cuts as there.
// A plain goal keeps the procedure it resolves to in its call record.
[[gnu::noinline]] static PF run_called(Q *p, ControlOp *op) {
  CELL *g = called_goal(p, op);
  GoalRecord *record = nullptr;
  if (op->op.test == CALLED_RECORD) {
    record = called_record(op);
    if (PF step = call_from_record(p, g, record)) return step;
  }
  if (*g == make_atom(_P_cut))
    if (PF step = cut_in_place(p)) return step;
  if (op->op.test > CALLED_RECORD && is_functor(*g))
    if (PF step = called_in_place(p, op, g)) return step;
  return call_by_procedure(p, g, record);
}

// The end of a condition or a negation's goal: its choice points and mark go.
[[gnu::noinline]] static void leave_condition(Q *p) {
  if (CELL *mark = running_condition(p->bf, p->frame)) cut_to_mark(p, mark, true);
}

// Each operation has a routine of its own, so that this dispatch saves no registers.
[[gnu::noinline]] static PF run_control(Q *p, BodyOp *body) {
  ControlOp *op = control_of(body);
  switch (body->code) {
    case BOP_ITE:  // marks its condition, whose failure goes to the else-branch
      return start_construct(p, op, as_step(else_branch));
    case BOP_OR:  // the second branch is the alternative of the first
      return start_construct(p, op, as_step(second_branch));
    case BOP_NOT:  // the goal's failure goes on after the negation
      return start_construct(p, op, as_step(negation_failed));
    case BOP_CALLED: return run_called(p, op);
    case BOP_COMMIT:  // the condition is done
      leave_condition(p);
      return p->cp;
    case BOP_NOT_END:  // the negated goal has succeeded: the negation fails
      leave_condition(p);
      return p->bp;
    default:  // BOP_JUMP
      return go_to(p, op->first);
  }
}

// call_goal while the debugger runs or an action is pending: a goal inside a construct
// is called from the copy, a construct's own entries run as ever, and any other goal is
// called again as entry calls it.
[[gnu::noinline]] static PF call_noted(Q *p) {
  BodyOp *op = body_op(p->codep);
  if (op->code == BOP_CALLED) return prepare_goal(p, called_goal(p, control_of(op)));
  if (op->code >= BOP_COMMIT) return run_control(p, op);
  return call_again(p);
}

// ---- the debugger's calls ----

// The ports of a C builtin: its call port before it runs and, once the call port was
// shown, its exit or fail port after it. The builtin's own choice point offers no r, f
// or ; (they are refused there); one carried out on an ancestor is followed.
static PF debug_builtin(Q *p, proprec *proc) {
  CELL *position = p->codep;
  Denter(p, proc);
  CELL *b = p->bf;
  int shown = callport(proc);
  if (shown == PORT_RETRY) return call_again(p);
  if (shown == PORT_FAIL) return p->bp;
  Dexit(p, b);
  CELL *args = p->lstack;
  int r = run_code(p, proc);
  if (r == BUILTIN_ENTRY) return p->entry;
  if (shown == PORT_SHOWN && p->debugon) {
    CELL *after = p->codep;
    p->lstack = args;
    p->codep = position;
    Denter(p, proc);
    CELL *again = p->bf;
    int port = r ? exitport(p->frame) : failport(again);
    if (port == PORT_RETRY) return call_again(p);
    if (port == PORT_FAIL) return p->bp;
    Dexit(p, again);
    p->codep = after;
  }
  p->lstack = args + proc->arity;
  return r ? cp(p, p->frame) : bp(p, p->frame);
}

// An interpreted or system procedure: its clauses are tried in order, each retry from
// the choice point of its debugger frame.
static PF debug_clauses(Q *p, proprec *proc) {
  Denter(p, proc);
  int r = callport(proc);
  if (r == PORT_RETRY) return call_again(p);
  if (r == PORT_FAIL) return p->bp;
  return try_clause(p, p->frame);
}

// The library compiled into the program is traced as the system's predicates are:
// its debugger frame stays over the compiled call, whose return reaches the exit port
// through ret, and its choice point, which offers no clause, the fail port. A redo at
// its exit is refused, as for every builtin.
static PF debug_library(Q *p, proprec *proc, CELL *f) {
  choice_alt(p->bf) = 0;
  unsigned n = proc->arity;
  p->lstack -= n;
  for (unsigned i = 0; i < n; ++i) p->lstack[i] = frame_args(f)[i];
  p->next = p->ret;
  p->lastcall = 0;
  CELL *cf = _cPXcall(p, f, n, prop_module(proc));
  return next_step(reinterpret_cast<PF>(proc->value)(p, cf));
}

// Compiled code of a module shows its call port only; its own choice point offers no r
// or f, but one carried out on an ancestor is followed (0 otherwise).
static PF debug_compiled(Q *p, proprec *proc) {
  CELL *f = Denter(p, proc);
  CELL *b = p->bf;
  int r = callport(proc);
  if (r == PORT_RETRY) return call_again(p);
  if (r == PORT_FAIL) return p->bp;
  if (prop_module(proc) == 0 && _Ppredtype(p->goal) == 3) return debug_library(p, proc, f);
  Dexit(p, b);
  return nullptr;
}

// ---- entry ----

// Enters proc, which has clauses or code, for the goal prepared at lstack.
[[gnu::always_inline]] static inline PF enter(Q *p, proprec *proc, unsigned n) {
  switch (prop_kind(proc)) {
    case K_BUILTIN:
      p->next = p->cp;
      if (n > MAX_BUILTIN_ARGS) {
        pundef(UNDEF_INVALID_GOAL);
        return retry_of_newest(p);
      }
      if (p->debugon) [[unlikely]]
        return debug_builtin(p, proc);
      return pcall_code(p, proc);
    case K_SYSTEM: {
      if (p->debugon) [[unlikely]]
        return debug_clauses(p, proc);
      CELL *f = penter(p, proc);
      set_frame_module(f, inherited_module(f));
      return preselect(p, proc);
    }
    case K_INTERPRETED: {
      if (p->debugon) [[unlikely]]
        return debug_clauses(p, proc);
      CELL *f = p->frame;
      p->lastcall = f < choice_frame(p->bf) && p->codep[1] == 0 &&
                    !(f[0] & FRAME_CUT_TRANSPARENT);
      CELL *nf = penter(p, proc);
      nf[0] |= FRAME_RETURN;
      return preselect(p, proc);
    }
    default: {  // compiled and extern
      if (p->debugon) [[unlikely]]
        if (PF step = debug_compiled(p, proc)) return step;
      p->next = p->cp;
      p->lastcall = 0;
      CELL *f = _cPXcall(p, p->frame, n, prop_module(proc));
      return next_step(reinterpret_cast<PF>(proc->value)(p, f));
    }
  }
}

static PF entry(Q *p, CELL *) {
  if (p->pending) [[unlikely]]
    _Ppendexec();
  CELL g = *p->goal;
  if (!is_callable_tag(g)) {
    pundef(UNDEF_INVALID_GOAL);
    return retry_of_newest(p);
  }
  unsigned n = is_functor(g) ? arity_of_word(p->goal[1]) : 0;
  proprec *proc = resolve(atom_of(g), n, frame_module(p->frame));
  if (!proc && _Ppautoload && _Ppautoload(atom_of(g), n))
    proc = resolve(atom_of(g), n, frame_module(p->frame));
  if (!proc) {
    pundef(UNDEF_NOT_FOUND);
    return retry_of_newest(p);
  }
  if (!proc->value) {
    pundef(UNDEF_NO_CLAUSES);
    return retry_of_newest(p);
  }
  return enter(p, proc, n);
}

static PF enter_resolved(Q *p, CELL *) {
  if (p->pending) [[unlikely]]
    return entry(p, nullptr);
  CELL g = *p->goal;
  return enter(p, resolved_for_entry, is_functor(g) ? arity_of_word(p->goal[1]) : 0);
}

// ---- the head code and trying a clause ----

// A later occurrence of a clause variable, whose cell is v, against the argument cell a
// of a call: an unbound one of the two takes the other, as the unifier binds it, and
// the unifier does the rest.
[[gnu::always_inline]] static inline bool match_var(CELL *v, CELL *a) {
  CELL *x = deref(v), *y = deref(a);
  if (x == y) return true;
  bool x_free = *x == T_VAR, y_free = *y == T_VAR;
  if (y_free && !x_free) {
    bind(y, cell_for(x));
    return true;
  }
  if (x_free && !y_free) {
    bind(x, cell_for(y));
    return true;
  }
  return unify_in_place(x, y);
}

// One operation that is no compound against the argument cell a of a call.
[[gnu::always_inline]] static inline bool match_op(const HeadOp *op, CELL *a, CELL *f) {
  switch (op->op) {
    case HOP_FIRST: *head_var(f, op->value) = cell_for(deref(a)); return true;
    case HOP_VAR: return match_var(head_var(f, op->value), a);
    case HOP_CONST: {
      a = deref(a);
      if (*a == op->value) return true;
      if (*a != T_VAR) return false;
      bind(a, op->value);
      return true;
    }
    case HOP_TERM: return _Ppunify0(a, reinterpret_cast<CELL *>(op->value), f);
    default: return true;
  }
}

static CELL *build_nested(Q *p, const HeadOp *op, CELL *f);
static bool match_nested(Q *p, const HeadOp *op, CELL *t, CELL *f);

// Argument cell into of a compound the head copies, from the operation sub.
[[gnu::always_inline]] static inline void build_argument(Q *p, const HeadOp *sub, CELL *into,
                                                         CELL *f) {
  if (sub->op == HOP_FIRST) [[likely]] {
    *into = T_VAR;
    *head_var(f, sub->value) = ref_to(into);
    return;
  }
  switch (head_opcode(sub->op)) {
    case HOP_VAR: {
      CELL *v = deref(head_var(f, sub->value));
      if (*v != T_VAR) {
        *into = cell_for(v);
      } else if (v > into) {
        *into = ref_to(v);
      } else {
        *into = T_VAR;
        bind(v, ref_to(into));
      }
      break;
    }
    case HOP_CONST: *into = sub->value; break;
    case HOP_STRUCT: *into = ref_to(build_nested(p, sub, f)); break;
    case HOP_TERM:  // the unifier copies the term to the new variable
      *into = T_VAR;
      _Ppunify0(into, reinterpret_cast<CELL *>(sub->value), f);
      break;
    default: *into = T_VAR;
  }
}

// A compound of the head against the cell a of the call: matched argument by argument
// when it is a compound of the same name and arity, copied when it is unbound.
[[gnu::always_inline]] static inline bool match_struct(Q *p, const HeadOp *op, CELL *a,
                                                       CELL *f) {
  CELL *t = deref(a);
  if (*t == T_VAR) {
    // Building the copy may bind t to a cell of it (a head variable that the call's
    // variable stands for occurs in it): the copy goes where t now ends.
    CELL *copy = build_nested(p, op, f);
    bind(deref(t), ref_to(copy));
    return true;
  }
  if (*t != op->value || arity_of_word(t[1]) != arity_of_word(op->word)) return false;
  return match_nested(p, op, t, f);
}

// The operation sub against argument cell x of a compound of the call.
[[gnu::always_inline]] static inline bool match_argument(Q *p, const HeadOp *sub, CELL *x,
                                                         CELL *f) {
  if (sub->op == HOP_FIRST) [[likely]] {
    *head_var(f, sub->value) = cell_for(deref(x));
    return true;
  }
  if (head_opcode(sub->op) == HOP_STRUCT) return match_struct(p, sub, x, f);
  return match_op(sub, x, f);
}

// The copy on the global stack of the compound of the HOP_STRUCT op with its arguments
// after it, as copy_flat makes it; the head code's room was made before the head ran.
// A nested compound is a block of its own. Recursive: a head nests only a few levels.
[[gnu::noinline]] static CELL *build_nested(Q *p, const HeadOp *op, CELL *f) {
  unsigned n = arity_of_word(op->word);
  p->gstack -= long(n) + 2;
  CELL *copy = p->gstack;
  copy[0] = op->value;
  copy[1] = op->word;
  const HeadOp *sub = op + 1;
  for (unsigned j = 0; j < n; ++j) {
    build_argument(p, sub, copy + 2 + j, f);
    sub += 1 + head_span(sub->op);
  }
  return copy;
}

// The arguments of the compound t of the call against those of the HOP_STRUCT op, whose
// name and arity t has.
[[gnu::noinline]] static bool match_nested(Q *p, const HeadOp *op, CELL *t, CELL *f) {
  // A pair (a key-value pair in a list, mostly): its operations follow it, one each.
  if (op->op == HOP_PAIR)
    return match_argument(p, op + 1, t + 2, f) && match_argument(p, op + 2, t + 3, f);
  unsigned n = arity_of_word(op->word);
  const HeadOp *sub = op + 1;
  for (unsigned j = 0; j < n; ++j) {
    if (!match_argument(p, sub, t + 2 + j, f)) return false;
    sub += 1 + head_span(sub->op);
  }
  return true;
}

// Runs the head code of a clause against the call's argument slots args of frame f. A
// compound of two simple arguments (a list cell, mostly) is done in line. A head with
// code has an argument, so it has an operation.
[[gnu::always_inline]] static inline bool run_head(Q *p, const CELL *code, CELL *args,
                                                   CELL *f) {
  const HeadOp *op = head_ops(code);
  const HeadOp *end = op + reinterpret_cast<const HeadCode *>(code)->ops;
  CELL *a = args;
  do {
    uint32_t code_op = op->op;
    if (code_op == HOP_FIRST) {
      *head_var(f, op->value) = cell_for(slot_end(a));
    } else if (code_op == HOP_PAIR) {
      CELL *t = slot_end(a);
      if (*t == T_VAR) {
        p->gstack -= 4;
        CELL *copy = p->gstack;
        copy[0] = op->value;
        copy[1] = op->word;
        build_argument(p, op + 1, copy + 2, f);
        build_argument(p, op + 2, copy + 3, f);
        bind(deref(t), ref_to(copy));  // as in match_struct
      } else if (*t != op->value || arity_of_word(t[1]) != 2 ||
                 !match_argument(p, op + 1, t + 2, f) || !match_argument(p, op + 2, t + 3, f)) {
        return false;
      }
      op += 2;
    } else if (head_opcode(code_op) == HOP_STRUCT) {
      if (!match_struct(p, op, a, f)) return false;
      op += head_span(code_op);
    } else if (code_op != HOP_ANY && !match_op(op, a, f)) {
      return false;
    }
    ++a;
    ++op;
  } while (op < end);
  return true;
}

// The head and the first goal of tryclause; the next step, or 0 when that is to try the
// clause that the goal or a retry has selected.
[[gnu::always_inline]] static inline PF try_one(Q *p) {
  horn *h = p->tryclause;
  CELL *f = p->frame;
  long vars = h->vars;
  bool unified = true;
  if (const CELL *code = h->hcode) {
    const HeadCode *c = reinterpret_cast<const HeadCode *>(code);
    // The unifier of a HOP_TERM keeps addresses of cells across its copies.
    if (c->unifies) [[unlikely]]
      _Pmgreserve(c->room);
    else
      ensure_global(c->room);
    p->lstack -= vars;
    if (p->lstack <= p->llimit) _cPlocalovfl();
    if (uint32_t count = c->clears) {
      const CELL *clears = head_clears(code);
      for (uint32_t k = 0; k < count; ++k) *head_var(f, clears[k]) = T_VAR;
    }
    unified = run_head(p, code, frame_args(f), f);
    if (c->unifies) [[unlikely]]
      _Pmgrelease();
  } else {  // a head without arguments
    p->lstack -= vars;
    if (p->lstack <= p->llimit) _cPlocalovfl();
    for (long k = 0; k < vars; ++k) p->lstack[k] = T_VAR;
  }
  PF step;
  if (!unified) {
    step = retry_of_newest(p);
    if (step == p->bp) step = bp(p, f);
  } else {
    p->codep = reinterpret_cast<CELL *>(h->goals);  // each goal pointer is a reference cell
    // A fact returns at once: ret, which runs no clause itself, goes on with the
    // caller's next goal and hands back the step that tries its clause.
    step = *p->codep ? call_goal(p, h->hcode != nullptr) : ret(p, f);
  }
  return step == p->try_ ? nullptr : step;
}

// Runs tryclause for the call of frame; assumes lstack is frame (just pushed or just
// retried), so the clause's variables land right below it where frame variables point.
// The clause's head code sets its head's variables as the code meets them and starts the
// others unbound; nothing in its head can collect, so its room is made first. When the
// clause's first goal enters an interpreted procedure, or a failed head retries another
// clause, or a fact returns to a caller whose next goal does, that clause is tried here
// too, so a run of calls takes no trip through the step loop; call_goal tests for
// pending actions and the debugger before each such call.
static PF try_clause(Q *p, CELL *) {
  for (;;)
    if (PF step = try_one(p)) return step;
}

// ---- the next goal, return and backtracking ----

// The clause goes on with its next goal. A goal run in place that succeeds has the
// clause go on too: the goals after it are called here, with no trip through the step
// loop between them.
// Calls the goal at codep and those after it while each runs in place and succeeds:
// the step of the first that does not, or 0 when they end the body.
[[gnu::always_inline]] static inline PF call_goals(Q *p) {
  do {
    PF step = call_goal<false>(p, false);
    if (step != p->cp) return step;
  } while (*++p->codep);
  return nullptr;
}

static PF cp(Q *p, CELL *cf) {
  if (*++p->codep)
    if (PF step = call_goals(p)) return step;
  return ret(p, cf);
}

// A clause has finished: frame is an interpreter frame whose body is done. Each
// interpreter frame saved the address of its caller's next goal cell, so a 0 there
// means the caller's body is done too and the return goes on up. The first compiled
// frame met hands over to cont; a parent at or above lbase ends the loop (success).
// The caller's next goal is called here, and while goals run in place and succeed, the
// ones after them; when they end the caller's body, the caller returns too.
static PF ret(Q *p, CELL *) {
  CELL *b = choice_frame(p->bf);
  CELL *f = p->frame;
  for (;;) {
    if (frame_tag(f) == FRAME_COMPILED) return cont(p, f);
    if (p->debugon) [[unlikely]] {
      p->frame = f;
      int r = exitport(f);
      if (r == PORT_FAIL) return p->bp;
      if (r == PORT_RETRY) return call_again(p);
      b = choice_frame(p->bf);
    }
    if (f < b) p->lstack = frame_end(f);
    CELL *saved = frame_codep(f);
    if (*saved == 0) {
      f = frame_parent(f);
      continue;
    }
    p->codep = saved;
    p->frame = frame_parent(f);
    if (p->frame >= p->lbase) return p->escape;
    if (PF step = call_goals(p)) return step;
    b = choice_frame(p->bf);
    f = p->frame;
  }
}

// The next live clause from h on: retracted clauses keep their successor links.
static horn *live_from(horn *h) {
  while (h && is_retracted(h)) h = h->next;
  return h;
}

// 1 when target is f or one of its ancestors (which lie above it).
static bool on_ancestors(CELL *target, CELL *f) {
  while (f < target && frame_parent(f) != f) f = frame_parent(f);
  return f == target;
}

// Backtracks into bf. The walk stops at a choice point whose alternative is not 0:
// every compiled and nested-run choice point holds T_VAR there and the root one its
// vector, so only interpreter choice points whose clauses are used up (or retracted) are
// passed. Another retry step gets the choice point as it is; an interpreter one resets
// the registers to it and retries the goal before its frame's saved code pointer with
// the next clause, dropping the choice point when that clause is the last (debugger
// off). A choice point whose frame is at or above lbase ends the loop after the reset:
// the loop's goal has failed.
static PF bp(Q *p, CELL *) {
  CELL *c = p->bf;
  for (;;) {
    if (choice_retry(c) == p->bp && choice_frame(c) < p->lbase)
      choice_alt(c) = ref_to(reinterpret_cast<CELL *>(live_from(reinterpret_cast<horn *>(choice_alt(c)))));
    if (choice_alt(c) != 0) break;
    if (p->debugon && choice_frame(c) < p->lbase) [[unlikely]] {
      // The goal of an exhausted choice point has failed: shown as it was called.
      p->bf = c;
      untrail_to(choice_trail(c));
      p->gstack = c;
      p->frame = p->lstack = choice_frame(c);
      int r = failport(c);
      if (r == PORT_FAIL) return p->bp;
      if (r == PORT_RETRY) return call_again(p);
    }
    c = choice_prev(c);
  }
  p->bf = c;
  if (choice_retry(c) != p->bp) return choice_retry(c);
  bool redo_shown =
      p->debugon && choice_frame(c) < p->lbase && on_ancestors(choice_frame(c), p->frame);
  // The bindings of the failed attempt are undone first, so the redo port shows the goal
  // as it is retried.
  untrail_to(choice_trail(c));
  if (redo_shown) [[unlikely]] {
    int r = redoport(c);
    if (r == PORT_FAIL) return p->bp;
    if (r == PORT_RETRY) return call_again(p);
  }
  p->gstack = c;
  CELL *f = p->frame = p->lstack = choice_frame(c);
  f[0] &= ~FRAME_CUT_TRANSPARENT;
  if (f >= p->lbase) return p->escape;
  horn *h = reinterpret_cast<horn *>(choice_alt(c));
  p->tryclause = h;
  // A clause whose first-argument key differs cannot match: the debugger shows every
  // clause tried, so it alone sees them all.
  horn *later = p->debugon ? h->next : matching_after(h, call_key(f));
  choice_alt(c) = ref_to(reinterpret_cast<CELL *>(later));
  p->codep = frame_codep(f) - 1;
  if (choice_alt(c) == 0 && !p->debugon) {
    p->bf = choice_prev(c);
    p->gstack = c + CHOICE_WORDS;
  }
  if (p->pending) [[unlikely]]
    _Ppendexec();
  return p->try_;
}

// A compiled call of frame cf has succeeded. Frames whose continuation is cont itself
// ended with that call too and are left in the same move; cells are given back only
// for frames younger than the newest choice point's frame.
static PF cont(Q *p, CELL *cf) {
  CELL *b = choice_frame(p->bf);
  CELL *f = cf;
  CELL *top = f < b ? frame_end(f) : p->lstack;
  while (frame_cont(f) == p->cont) {
    f = frame_parent(f);
    if (f < b) top = frame_end(f);
  }
  p->lstack = top;
  p->codep = frame_codep(f);
  p->next = frame_cont(f);
  p->frame = frame_parent(f);
  return p->next;
}

static PF fail(Q *p, CELL *) { return next_step(retry_of_newest(p)(p, nullptr)); }

static PF cut(Q *p, CELL *cf) {
  _Pcut(p, cf);
  return cont(p, cf);
}

static PF cutfail(Q *p, CELL *cf) {
  _Pcut(p, cf);
  return next_step(retry_of_newest(p)(p, nullptr));
}

static PF escape(Q *p, CELL *) { longjmp(p->escapejb, JUMP_ESCAPE); }

// ---- meta-calls ----

// The procedure of call/1 in module 0, looked up again in each procedure generation.
static proprec *call_proc() {
  static proprec *proc = nullptr;
  static uint64_t generation = 0;
  if (generation != proc_generation) {
    proc = _Pmprocof(_Pmfindas("call"), 1, 0);
    generation = proc_generation;
  }
  return proc;
}

PF _cPXexec(CELL *goal, long module) {
  if (module == 0) module = inherited_module(P.frame);
  goal = deref(goal);
  if (P.lstack - 3 <= P.llimit) _cPlocalovfl();
  P.lstack -= 3;
  CELL *w = P.lstack;
  w[0] = ref_to(w + 1);
  w[1] = ref_to(goal);
  w[2] = 0;
  if (module != -1 && P.next == P.cp && call_proc()) {
    set_frame_module(penter(&P, call_proc()), unsigned(module));
  } else {
    _cPXcall(&P, P.frame, 1, module == -1 ? 0 : unsigned(module));
  }
  P.codep = w + 1;
  return prepare_goal(&P, goal_at_codep(&P));
}

// The procedure that compiled code's call of atom/n reaches, when it is compiled code
// itself and the debugger is off: the call then enters it as entry would, with no frame
// of call/1 between, so nothing but the frames' chain tells the two apart. nullptr for
// every other call, which goes through _cPXexec.
static proprec *compiled_callee(Q *p, CELL atom, unsigned n) {
  if (p->debugon) return nullptr;
  proprec *proc = resolve(atom, n, inherited_module(p->frame));
  if (!proc || !proc->value || prop_kind(proc) < K_COMPILED || prop_kind(proc) > K_EXTERN)
    return nullptr;
  return proc;
}

// Enters the compiled procedure proc over the n arguments pushed at lstack, serving
// the pending signals and actions first, as entry serves them.
static PF enter_compiled(Q *p, proprec *proc, unsigned n) {
  if (p->pending) [[unlikely]]
    _Ppendexec();
  CELL *f = _cPXcall(p, p->frame, n, prop_module(proc));
  return next_step(reinterpret_cast<PF>(proc->value)(p, f));
}

PF _cPXexecgoal(Q *p, CELL *goal) {
  CELL *g = deref(goal);
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  proprec *proc =
      is_functor(*g) || is_atom(*g) ? compiled_callee(p, atom_of(*g), n) : nullptr;
  if (!proc) return _cPXexec(goal, 0);
  if (p->lstack - n <= p->llimit) _cPlocalovfl();
  p->lstack -= n;
  for (unsigned i = 0; i < n; ++i) p->lstack[i] = cell_for(deref(g + 2 + i));
  return enter_compiled(p, proc, n);
}

PF _cPXcallcompiled(Q *p, CELL atom, unsigned n) {
  proprec *proc = compiled_callee(p, atom, n);
  return proc ? enter_compiled(p, proc, n) : nullptr;
}

int _1call(CELL *goal) {
  _cPXexec(goal, frame_module(P.frame));
  return BUILTIN_ENTRY;
}

int _2_call(CELL *goal, CELL *module) {
  _cPXexec(goal, long(_Pbugint(module)));
  return BUILTIN_ENTRY;
}

int _Ppredtype(CELL *goal) {
  CELL *g = deref(goal);
  if (!is_callable_tag(*g)) return 0;
  CELL a = atom_of(*g);
  if (a == _P_comma || a == _P_semicolon || a == _P_curly || a == _P_call || a == _P_iff) return 1;
  const CELL *name = atom_name(a);
  if (upayload(*name) > 0 && string_code(name, 0) == '$') return 0;
  return 3;
}

// ---- the step loop ----

static void install_steps(Q *p) {
  p->cont = as_step(cont);
  p->fail = as_step(fail);
  p->cut = as_step(cut);
  p->cutfail = as_step(cutfail);
  p->entry = as_step(entry);
  p->try_ = as_step(try_clause);
  p->cp = as_step(cp);
  p->ret = as_step(ret);
  p->bp = as_step(bp);
  p->escape = as_step(escape);
  p->psytrap = as_step(psytrap);
}

void _Pinterpret(Q *p, CELL *goal) {
  // The loop's one-goal vector; frames of the goal return to its second cell, always 0.
  static CELL one_goal[2];
  install_steps(p);
  p->gcfloor = nullptr;
  ++loop_depth;
  // A loop of its own (a break level) may start while a report runs: its errors are
  // not the report's.
  int outer_reports = reports_running;
  reports_running = 0;
  if (setjmp(p->escapejb) == JUMP_ESCAPE) {
    --loop_depth;
    reports_running = outer_reports;
    return;
  }
  PF volatile first = p->cp;
  if (goal) {
    one_goal[0] = ref_to(goal);
    one_goal[1] = 0;
    p->codep = one_goal;
    first = prepare_goal(p, goal_at_codep(p));
  }
  p->lbase = p->lstack;
  PF step;
  switch (setjmp(p->errorjb)) {
    case JUMP_ERROR:
      reports_running = 0;
      undefined_goal = nullptr;
      replacing_goal = nullptr;
      step = p->entry;
      break;
    case JUMP_THROW: step = p->fail; break;
    default: step = first;
  }
  for (;;) step = next_step(step(p, p->frame));
}

int _Proot(const char *text) {
  static CELL root_vector[2] = {T_VAR, 0};
  install_steps(&P);  // the root frame and choice point name cp and bp
  CELL *f = push_frame(&P, 0, 0, FRAME_INTERP, P.cp, root_vector);
  frame_parent(f) = f;
  set_frame_module(f, 0);
  ensure_global(CHOICE_WORDS);
  CELL *b = push_choice(&P, P.bp, ref_to(root_vector));
  choice_prev(b) = b;
  CELL *cell = --P.lstack;
  *cell = T_VAR;
  // The text's codes lie in a local cell while they are read, where the stack collector
  // finds them.
  CELL *text_cell = --P.lstack;
  *text_cell = T_VAR;
  *text_cell = _Pukstols(text);
  P.status = STATUS_SUCCESS;
  int read = _2encode(text_cell, cell);
  P.lstack = cell;
  if (!read) return ROOT_UNREADABLE;
  _Pinterpret(&P, cell);
  P.trail = choice_trail(b);
  // Only a failure back into the root choice point resets the local top to the root
  // frame: every frame of the goal lies below it.
  return P.lstack == f ? ROOT_FAILED : ROOT_SUCCEEDED;
}

void empty_stacks() {
  reports_running = 0;
  P.gstack = P.gbase;
  P.lstack = P.trailbase;
  P.llimit = P.lbottom + FRAME_WORDS;
  *P.trailbase = ref_to(P.gstack);
  P.trail = P.trailbase + 1;
  P.frame = nullptr;
  P.bf = nullptr;
  _Pa_compiled_reset();  // an abort may have left a compiled arithmetic statement
  _Pforeign_forget();
  _Piclose_programs(P.trailbase);  // and consults whose reading ended with their run
}

int PexecP(const char *goal) {
  install_steps(&P);
  int depth = loop_depth;
  int jump = setjmp(P.abortjb);
  if (jump == JUMP_RESTART) {
    // A restored memory image: the toplevel starts again on it; a -e goal has done.
    loop_depth = depth;
    _Pguarded = 0;
    if (_Pstandalone || strcmp(goal, "$root") != 0) return 0;
  } else if (jump == JUMP_ABORT) {
    loop_depth = depth;
    // Only the toplevel starts again: a goal given with -e, "$root" among them, ends.
    if (_Pstandalone || strcmp(goal, "$root") != 0) {
      _Pmabortmess();
      _Ppend_process(1);
    }
    P.status = STATUS_FAIL;
    P.pending = PENDING_NONE;
    _Pmabortmess();
    // The toplevel talks to the user again; the files stay open and can be selected.
    _Pinfcb = &_Pifcb[STREAM_USER_IN];
    _Poutfcb = &_Pifcb[STREAM_USER_OUT];
  }
  _Pguarded = 1;
  empty_stacks();
  int result = 0;
  if (P.toplevel) result = _Proot(goal) == ROOT_UNREADABLE ? 2 : 0;
  // The run's frames and choice points are gone: a collection that C code's allocations
  // start from here on finds no run and leaves its terms alone.
  P.frame = nullptr;
  P.bf = nullptr;
  _Pguarded = 0;
  return result;
}

// PcallX with a step loop live: the goal runs in a nested loop on the current stacks.
// Outside every loop the stacks may have been emptied by an abort, so the run from C
// gives it a root frame and choice point first.
int PcallX(CELL *goal) {
  if (loop_depth == 0) return _Pcallxfromc(goal);
  return _Pguardedrun(goal);
}

int _Pguardedrun(CELL *goal) {
  P.status = STATUS_FAIL;
  P.pending = PENDING_NONE;
  jmp_buf outer;
  memcpy(outer, P.abortjb, sizeof outer);
  int guarded = _Pguarded, depth = loop_depth;
  int result = 1;
  if (setjmp(P.abortjb) == JUMP_ABORT) {
    loop_depth = depth;
    empty_stacks();
    result = 0;
  } else {
    _Pguarded = 1;
    _Pinterpret(&P, goal);
  }
  memcpy(P.abortjb, outer, sizeof outer);
  _Pguarded = guarded;
  return result;
}

int _Pinloop() { return loop_depth > 0; }

// ---- nested runs ----

// A nested run is a goal that C code runs to completion inside the current step loop:
// its frame F continues with psycont and a choice point B below everything the goal
// pushes retries with psyfail, and both return psytrap, the value the nested loop stops
// at. The run has no jump buffers of its own: an error or throw inside it jumps to the
// enclosing loop and abandons the C caller.

// The nested loop never calls psytrap; a step loop that meets it (the trap of an
// abandoned run) goes on with that run's result.
static PF psytrap(Q *p, CELL *) { return p->psyresult ? p->cont : p->fail; }

// The continuation of F: the goal has succeeded.
static PF psycont(Q *p, CELL *) {
  p->psyresult = 1;
  return p->psytrap;
}

// The retry step of B: the goal has failed. B goes, so that a loop that meets it after
// its run was abandoned by an error's jump backtracks past it instead of into it again.
static PF psyfail(Q *p, CELL *) {
  p->bf = choice_prev(p->bf);
  p->psyresult = 0;
  return p->psytrap;
}

// Runs steps from step on until psytrap, with gcfloor at the global-stack top of the
// start. After a success the goal's choice points younger than b are dropped: a run
// gives one solution at most. A failure that ended at the psyfail choice point of an
// inner run (one abandoned by a jump) goes on with the next live choice point younger
// than b. On success F has usually been left by cont already; the pop here covers a
// success that ended the loop from below F. On failure only the trail is reset.
// A throw whose catch lies inside the run (its choice point younger than b) goes on in
// the run at fail; any other throw, and an error's resumption, belong to the enclosing
// loop and are passed on to it.
int _Psyexecp(Q *p, CELL *b, PF first, CELL *f) {
  CELL *floor = p->gcfloor;
  PF saved_cont = frame_cont(f);
  frame_cont(f) = as_step(psycont);
  f[0] = (f[0] & ~TAG_MASK) | FRAME_COMPILED;
  p->gcfloor = p->gstack;
  jmp_buf outer;
  memcpy(outer, p->errorjb, sizeof outer);
  PF volatile resume = first;
  int jump = setjmp(p->errorjb);
  if (jump == JUMP_THROW && p->bf < b) {
    resume = p->fail;
  } else if (jump != 0) {
    memcpy(p->errorjb, outer, sizeof outer);
    p->gcfloor = floor;
    longjmp(p->errorjb, jump);
  }
  PF step = resume;
  for (;;) {
    while (step != p->psytrap) step = next_step(step(p, p->frame));
    if (p->bf >= b) break;
    CELL *c = p->bf;
    while (c < b && (p->psyresult == 1 || choice_retry(c) == as_step(psyfail))) c = choice_prev(c);
    p->bf = c;
    if (c >= b) break;
    step = choice_retry(c);
  }
  if (p->psyresult == 1) {
    if (p->lstack <= f && p->frame <= f) {
      p->lstack = frame_end(f);
      p->codep = frame_codep(f);
      p->frame = frame_parent(f);
      p->next = saved_cont;
    }
  } else {
    untrail_to(choice_trail(b));
  }
  memcpy(p->errorjb, outer, sizeof outer);
  p->gcfloor = floor;
  return int(p->psyresult);
}

// Runs goal once under a call/1 frame F of module 0 that carries the return mark, so a
// $syreturn inside leaves it; drops B and whatever the goal left younger, and pops F with
// the meta-call's cells after a success that has not left F. Returns 1 or 0, also in
// status.
// The nested run of PcallF; frame and barrier take its call's frame and the choice point
// under the run before it starts, for a caller that the run may leave by a jump.
static int run_nested(CELL *goal, CELL **frame, CELL **barrier) {
  _cPXexec(goal, -1);
  CELL *f = P.frame;
  f[0] |= FRAME_RETURN;
  CELL *b = _cPXenter(&P, 0, as_step(psyfail));
  *frame = f;
  *barrier = b;
  int r = _Psyexecp(&P, b, P.entry, f);
  if (P.bf <= b) P.bf = choice_prev(b);
  // A failure leaves the registers where the goal's last alternative failed: they go
  // back to the caller's as after a success that has not left F.
  if (r == 0 || P.frame <= f) {
    P.frame = frame_parent(f);
    P.lstack = frame_end(f) + 2;  // the two cells of the meta-call's goal vector
    P.codep = frame_codep(f);
  }
  P.status = r;
  return r;
}

int PcallF(CELL *goal) {
  if (loop_depth == 0) return _Pcallfromc(goal);
  CELL *f, *b;
  return run_nested(goal, &f, &b);
}

// Runs a compiled entry over the n arguments the caller has pushed at lstack, as PcallF
// runs a goal.
int _Psyexec(Q *p, unsigned n, unsigned module, PF entry_step) {
  CELL *f = _cPXcall(p, p->frame, n, module);
  CELL *b = _cPXenter(p, 0, as_step(psyfail));
  int r = _Psyexecp(p, b, entry_step, f);
  if (p->bf <= b) p->bf = choice_prev(b);
  if (r == 0 || p->frame <= f) {  // as in PcallF
    p->frame = frame_parent(f);
    p->codep = frame_codep(f);
    p->lstack = f + n + FRAME_WORDS;
  }
  return r;
}

// Backtracks to b and removes it: the trail, gstack and frame go back to it.
void _Psyredo(Q *p, CELL *b) {
  untrail_to(choice_trail(b));
  p->gstack = b;
  p->bf = choice_prev(b);
  p->frame = choice_frame(b);
}

// Generated C-interface code leaving the call of frame f successfully: cuts to f, sets
// lstack to f + n cells (the caller's count) and returns f's continuation.
PF _PSyRetTrue(Q *p, CELL *f, unsigned n) {
  _Pcut1(p, f);
  p->lstack = f + n;
  p->codep = frame_codep(f);
  p->frame = frame_parent(f);
  p->next = frame_cont(f);
  return p->next;
}

// The same leaving by failure: cuts to f and fails into the choice point before it.
PF _PSyRetFail(Q *p, CELL *f) {
  _Pcut1(p, f);
  return retry_of_newest(p);
}

int _PsyError(const char *text) {
  _Pimess(text);
  _Pimess(":\n");
  return _Pbureterr(ERR_FOREIGN, 0);
}

// Leaves the innermost call whose frame carries the return mark: with true as its
// argument successfully (an interpreted call returns as its clause would), else failing.
// Interpreted procedures and PcallF mark their frames; with no mark up to the root the
// current frame is left and nothing is cut.
PF _1_syreturn(Q *p, CELL *cf) {
  CELL *f = cf;
  while (!(f[0] & FRAME_RETURN) && frame_parent(f) != f) f = frame_parent(f);
  if (f[0] & FRAME_RETURN) _Pcut(p, f);
  else f = p->frame;
  CELL *r = deref(frame_args(cf));
  if (*r != make_atom(_P_true)) return retry_of_newest(p);
  if (frame_tag(f) == FRAME_COMPILED) {
    p->lstack = frame_end(f);
    p->codep = frame_codep(f);
    p->frame = frame_parent(f);
    p->next = frame_cont(f);
    return p->next;
  }
  p->frame = f;
  return ret(p, f);
}

// ---- errors ----

ErrorHandler user_error_exit = nullptr;

void _Pbuseterr(ErrorHandler handler) { user_error_exit = handler; }
void _Pbureseterr() { user_error_exit = nullptr; }

// The culprit of a report: the goal being called (also a C builtin that compiled code
// calls, unless its name begins with "$", as the library's helpers do), or the nearest
// goal up the frames that is neither a control construct nor a "$" predicate. Sets
// *resolve to the frame that the culprit's frame variables belong to; 0 when the walk
// reaches the root.
static CELL *find_culprit(long cls, long code, CELL *calling, CELL **resolve) {
  *resolve = calling;
  CELL *builtin_goal = _cPXbgoal();
  if (builtin_goal && _Ppredtype(builtin_goal) == 3) return builtin_goal;
  if (cls == ERR_UNDEFINED || (cls == ERR_FOREIGN && code == 4)) return P.goal;
  if (P.goal && _Ppredtype(P.goal) == 3) return P.goal;
  for (CELL *f = P.frame; f && frame_parent(f) != f; f = frame_parent(f)) {
    CELL *saved = frame_codep(f);
    if (!saved) continue;
    CELL *owner = frame_parent(f);
    // A call from compiled code passes on the code pointer it found, which names a goal
    // of a clause further up, not one whose variables lie in the compiled parent.
    if (frame_tag(f) == FRAME_COMPILED && frame_tag(owner) == FRAME_COMPILED) continue;
    CELL *g = deref(frame_tag(f) == FRAME_COMPILED ? saved : saved - 1);
    if (tag_of(*g) == T_FRAMEVAR) g = deref(framevar_cell(owner, *g));
    if (_Ppredtype(g) == 3) {
      *resolve = owner;
      return g;
    }
  }
  return nullptr;
}

// The first report's run: the frame of its call and the choice point under it, which
// lies above the run's collection floor and so stays where it is.
static CELL *report_frame = nullptr;
static CELL *report_barrier = nullptr;

// An error inside the first report has been reported again in it, and its jump has left
// the report's run halfway: the run is undone as a failed one, and the computation fails
// from the point of the first error. The frames and choice points that the report was
// deciding about are those of the run just left, so its decision cannot be kept.
static void leave_broken_report() {
  static CELL fail_goal;
  CELL *f = report_frame, *b = report_barrier;
  untrail_to(choice_trail(b));
  P.gstack = b;
  P.bf = choice_prev(b);
  P.frame = frame_parent(f);
  P.lstack = frame_end(f) + 2;
  P.codep = frame_codep(f);
  P.status = STATUS_FAIL;
  fail_goal = make_atom(_P_fail);
  P.goal = &fail_goal;
}

// The first report runs with a jump buffer of its own, which the jumps out of it reach:
// the one that ends a report made inside it, and a throw, which goes on to its catch.
static void report_first(CELL *term) {
  jmp_buf outer;
  memcpy(outer, P.errorjb, sizeof outer);
  int jump = setjmp(P.errorjb);
  if (jump == 0) {
    ++reports_running;
    run_nested(term, &report_frame, &report_barrier);
    --reports_running;
  } else if (jump == JUMP_ERROR) {
    undefined_goal = replacing_goal = nullptr;
    leave_broken_report();
  }
  memcpy(P.errorjb, outer, sizeof outer);
  if (jump != 0) {
    reports_running = 0;
    longjmp(P.errorjb, jump);
  }
}

int _Pbureterr(long cls, long code) {
  CELL *calling = P.frame && frame_tag(P.frame) == FRAME_COMPILED ? frame_parent(P.frame) : P.frame;
  if (user_error_exit) return user_error_exit(cls, code, nullptr, calling, P.frame, P.goal);
  // The first error of a builtin stays, and so does the pair of the report that runs:
  // an error inside it is reported with the pair it is reporting.
  if (P.status != STATUS_ERROR && reports_running == 0) {
    P.errclass = cls;
    P.errcode = code;
  }
  P.status = STATUS_ERROR;
  if (loop_depth == 0) {
    // No step loop runs to report it (start-up, a tool): it ends the run like an abort.
    char text[64];
    snprintf(text, sizeof text, "\nError (%ld, %ld)\n", long(P.errclass), long(P.errcode));
    _Pierrmess(text);
    _0abort();
    _Ppend_process(1);
  }
  _Pmgreserve(1024);  // the report and the culprit's copy keep each other's addresses
  CELL *report = _Pmgfalloc(5);
  report[0] = make_functor(_Pmfindas("$er"));
  report[1] = make_arity_word(3, 0);
  report[2] = make_int(P.errclass);
  report[3] = make_int(P.errcode);
  report[4] = T_VAR;
  CELL *resolve;
  CELL *undefined_call = cls == ERR_UNDEFINED ? _Pa_undefined_culprit(P.goal) : nullptr;
  if (CELL *goal = _Pa_compiled_culprit()) {
    report[4] = cell_for(goal);  // an arithmetic statement of compiled code
  } else if (undefined_call) {
    report[4] = cell_for(undefined_call);  // a call of compiled code
  } else if (CELL *culprit = find_culprit(cls, code, calling, &resolve)) {
    CELL *c = deref(culprit);
    if (is_callable_tag(*c) || is_int(*c) || tag_of(*c) == T_LONG || tag_of(*c) == T_REAL)
      report[4] = cell_for(_Ppcopyn(c, resolve, 4));
  }
  _Pmgrelease();
  // A boot file without a reporter: the report fails quietly and the run goes on. An
  // error inside the report runs it again with the first pair, but an error inside that
  // one is not reported: a reporter that keeps raising errors would nest without end.
  if (reports_running < 2 && _Pmprocof(atom_of(report[0]), 3, 0)) {
    CELL term = ref_to(report);
    CELL *outer = undefined_goal, *outer_args = undefined_args;
    undefined_goal = cls == ERR_UNDEFINED && code != UNDEF_INVALID_GOAL ? P.goal : nullptr;
    undefined_args = P.lstack;
    replacing_goal = nullptr;
    if (reports_running == 0) {
      report_first(&term);
    } else {
      ++reports_running;
      PcallF(&term);
    }
    // The new goal, when the report ended with it, takes the undefined call's argument
    // slots, which the report's own cells lie below.
    if (replacing_goal && replacing_goal == P.goal && P.status == STATUS_SUCCESS)
      P.lstack = undefined_args;
    replacing_goal = nullptr;
    undefined_goal = outer;
    undefined_args = outer_args;
  }
  _Pmghold = 0;
  longjmp(P.errorjb, JUMP_ERROR);
}

// The resumption calls P.goal with the argument slots that the undefined call left at
// lstack, so only Goal's name and arity count there; its arguments show in the report
// of an error that the new call raises. Goal must be the report's last call, for the
// next call would take its place.
int _1_ercall(CELL *goal) {
  P.status = STATUS_SUCCESS;
  CELL *g = deref(goal);
  if (!undefined_goal || !is_callable_tag(*g)) return 0;
  unsigned n = is_functor(*undefined_goal) ? arity_of_word(undefined_goal[1]) : 0;
  unsigned m = is_functor(*g) ? arity_of_word(g[1]) : 0;
  if (m != n) return 0;
  if (!is_functor(*g)) {
    // An atom may sit in a slot that later calls reuse: it gets a cell of its own.
    CELL atom = *g;
    CELL *cell = _Pmgfalloc(1);
    *cell = atom;
    g = cell;
  }
  P.goal = replacing_goal = g;
  return 1;
}

// ---- pending actions ----

// Serves the signals the handlers recorded, then a pending action, between steps. Under
// a front end (system cell 27 holds an atom) an abort or a break is carried out as
// throw(abort).
void _Ppendexec() {
  _Ppserve(0);
  intptr_t action = P.pending;
  P.pending = PENDING_NONE;
  bool front_end = is_atom(_Pmem[MEM_FRONTEND]);
  if ((action == PENDING_ABORT || action == PENDING_BREAK) && front_end) {
    CELL ball = make_atom(_Pmfindas("abort"));
    throw_ball(&ball);
    return;
  }
  switch (action) {
    case PENDING_ABORT:
      P.breakmode = BREAKMODE_NONE;
      longjmp(P.abortjb, JUMP_ABORT);
    case PENDING_BREAK:
      _0break();
      return;
    case PENDING_INTERRUPT:
      if (is_atom(_Pmem[MEM_INTERRUPT])) _PnobreakExec(&_Pmem[MEM_INTERRUPT]);
      return;
  }
}
