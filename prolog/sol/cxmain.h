// cxmain.h: the machine: call frames, choice points and the trail, the step loop and
// nested runs, the interpreter steps, unification and term copy, the error raiser,
// pending actions, abort and the fatal-error path.
#ifndef ORV_CXMAIN_H
#define ORV_CXMAIN_H

#include "prolog.h"

struct proprec;

// ---- call frames ----

// A frame on the local stack: header, parent, continuation, saved code pointer, then
// the arguments. The variables of an interpreted clause lie just below its frame:
// variable k is at frame - (k + 1) cells, which a frame-variable cell names by the
// byte offset 8k (the cell at frame - offset - 8 bytes).
enum FrameTag : unsigned {
  FRAME_COMPILED = _cPXFRAME_COMPILED,
  FRAME_INTERP = 0x2D,
  FRAME_DEBUG = 0x35
};
constexpr CELL FRAME_CUT_TRANSPARENT = 0x00100000;  // a cut skips this frame
constexpr CELL FRAME_RETURN = 0x00080000;           // $syreturn returns to this frame
constexpr int FRAME_WORDS = _cPXFRAME_WORDS;
constexpr unsigned MAX_FRAME_ARGS = 2047;
// The header's layout is prolog.h's, which generated code pushes frames by; module
// numbers run from 0 to MODULE_LIMIT - 1.
constexpr unsigned FRAME_ARGC_MASK = _cPXFRAME_FIELD_MASK;
constexpr unsigned FRAME_MODULE_MASK = _cPXFRAME_FIELD_MASK;
constexpr unsigned MODULE_LIMIT = FRAME_MODULE_MASK;

// The accessors are forced in line: the interpreter's call path is one large function,
// past the size at which the compiler still inlines them of its own accord.
constexpr CELL make_frame_header(unsigned argc, unsigned module, unsigned tag) {
  return (CELL(argc) << _cPXFRAME_ARGC_SHIFT) |
         (CELL(module & FRAME_MODULE_MASK) << _cPXFRAME_MODULE_SHIFT) | tag;
}
[[gnu::always_inline]] inline unsigned frame_argc(const CELL *f) {
  return unsigned((f[0] >> _cPXFRAME_ARGC_SHIFT) & FRAME_ARGC_MASK);
}
[[gnu::always_inline]] inline unsigned frame_module(const CELL *f) {
  return unsigned((f[0] >> _cPXFRAME_MODULE_SHIFT) & FRAME_MODULE_MASK);
}
[[gnu::always_inline]] inline unsigned frame_tag(const CELL *f) { return unsigned(f[0] & 0xFF); }
[[gnu::always_inline]] inline CELL *&frame_parent(CELL *f) {
  return reinterpret_cast<CELL *&>(f[1]);
}

// The module a frame passes on to the system predicates it calls: its own module, or,
// when that is 0, what its parent passes on (the root passes on its own). Cells are
// 64-bit, so the header's upper half keeps it and no call walks the frame chain for it.
constexpr int FRAME_INHERITED_SHIFT = _cPXFRAME_INHERITED_SHIFT;
inline unsigned frame_inherited_module(const CELL *f) { return _cPXframe_passed(f); }
// Sets the frame's module and what it passes on; the parent link must be set.
inline void set_frame_module(CELL *f, unsigned module) {
  unsigned passed = module != 0 || frame_parent(f) == f ? module
                                                        : frame_inherited_module(frame_parent(f));
  f[0] = (f[0] & ~(CELL(FRAME_MODULE_MASK) << 8) &
          ~(CELL(FRAME_MODULE_MASK) << FRAME_INHERITED_SHIFT)) |
         (CELL(module & FRAME_MODULE_MASK) << 8) |
         (CELL(passed & FRAME_MODULE_MASK) << FRAME_INHERITED_SHIFT);
}
[[gnu::always_inline]] inline PF &frame_cont(CELL *f) { return reinterpret_cast<PF &>(f[2]); }
[[gnu::always_inline]] inline CELL *&frame_codep(CELL *f) {
  return reinterpret_cast<CELL *&>(f[3]);
}
[[gnu::always_inline]] inline CELL *frame_args(CELL *f) { return f + FRAME_WORDS; }
[[gnu::always_inline]] inline CELL *frame_end(CELL *f) { return f + FRAME_WORDS + frame_argc(f); }

constexpr unsigned framevar_offset_of(unsigned k) { return 8 * k; }
constexpr unsigned MAX_CLAUSE_VARS = 0xFFFF / 8 + 1;  // what the 16-bit byte offset reaches
[[gnu::always_inline]] inline CELL *framevar_cell(CELL *frame, CELL c) {
  // The byte offset, rounded down to a cell, taken off as bytes: no scaling.
  unsigned bytes = framevar_offset(c) & ~unsigned(sizeof(CELL) - 1);
  return reinterpret_cast<CELL *>(reinterpret_cast<char *>(frame - 1) - bytes);
}

// ---- choice points ----

// A choice point on the global stack: previous, frame, trail mark, retry step and the
// next alternative clause (interpreter) or an unbound cell (compiled code, nested runs).
// Generated code pushes them too (prolog.h), which fixes the layout.
constexpr int CHOICE_WORDS = _cPXCHOICE_WORDS;
[[gnu::always_inline]] inline CELL *&choice_prev(CELL *b) {
  return reinterpret_cast<CELL *&>(b[0]);
}
[[gnu::always_inline]] inline CELL *&choice_frame(CELL *b) {
  return reinterpret_cast<CELL *&>(b[1]);
}
[[gnu::always_inline]] inline CELL *&choice_trail(CELL *b) {
  return reinterpret_cast<CELL *&>(b[2]);
}
[[gnu::always_inline]] inline PF &choice_retry(CELL *b) { return reinterpret_cast<PF &>(b[3]); }
[[gnu::always_inline]] inline CELL &choice_alt(CELL *b) { return b[4]; }

// ---- binding ----

// 1 when a binding of the variable cell v must be recorded on the trail (the rule in
// prolog.h, shared with generated code).
[[gnu::always_inline]] inline bool older_than_choice(CELL *v) { return _cUXrecorded(&P, v); }

// Binds the variable cell v to value, recording v on the trail when it is older than the
// newest choice point. The test comes first: the registers it reads are not read again
// after the store.
[[gnu::always_inline]] inline void bind(CELL *v, CELL value) {
  bool recorded = older_than_choice(v);
  *v = value;
  if (recorded) *P.trail++ = ref_to(v);
}

// Resets every cell recorded on the trail above mark to unbound, top first.
inline void untrail_to(CELL *mark) {
  while (P.trail > mark) *ref_target(*--P.trail) = T_VAR;
}

// A step stored in a register word or frame, and the loop's view of a returned step.
template <typename F> inline PF as_step(F *f) { return reinterpret_cast<PF>(f); }
inline PF next_step(PFV v) { return reinterpret_cast<PF>(v); }
inline PFV step_value(PF f) { return reinterpret_cast<PFV>(f); }

extern "C" {

// ---- frames, choice points and cut ----
CELL *_cPXcall(Q *p, CELL *cf, unsigned n, unsigned module);
CELL *_cPXenter(Q *p, long n, PF retry);
CELL *_cPXredo(Q *p);
CELL *_Pbframe(CELL *f);
// The lowest local cell that backtracking to the choice point b keeps: its frame, or for
// the mark of a control construct the local top of the mark's moment.
CELL *_Pchoice_local_top(CELL *b);
void _Pcut(Q *p, CELL *f);
void _Pcut1(Q *p, CELL *f);
void _cPXcond(Q *p, CELL *cf);
void _cPXcommit(Q *p, CELL *cf);
void _cPXcondcut(Q *p, CELL *cf);
void _Pcut0(Q *p, CELL *f);
int _Ppcut(void);
int _Pcutt(void);
[[noreturn]] void _cPlocalovfl(void);
PF _0repeat(Q *p, CELL *cf);

// ---- the step loop and nested runs ----
void _Pinterpret(Q *p, CELL *goal);
// How a goal given as text ended in its root run.
enum RootResult : int { ROOT_UNREADABLE = 0, ROOT_SUCCEEDED = 1, ROOT_FAILED = 2 };
int _Proot(const char *text);
int PexecP(const char *goal);
int PcallX(CELL *goal);
// PcallX's run under its abort guard on the current stacks, whether a loop is live or not.
int _Pguardedrun(CELL *goal);
int PcallF(CELL *goal);
// Nonzero while a step loop runs; a run from C outside every loop needs one of its own.
int _Pinloop(void);
int _Psyexecp(Q *p, CELL *b, PF first, CELL *f);
int _Psyexec(Q *p, unsigned n, unsigned module, PF entry);
void _Psyredo(Q *p, CELL *b);
PF _PSyRetTrue(Q *p, CELL *f, unsigned n);
PF _PSyRetFail(Q *p, CELL *f);
int _PsyError(const char *text);
PF _1_syreturn(Q *p, CELL *cf);

// ---- interpreter ----

// C builtins take one cell pointer per argument and return 1 or 0, or BUILTIN_ENTRY
// when they have set up a new goal (a meta-call): the interpreter then goes on at entry
// and leaves the argument slots in place.
constexpr int BUILTIN_ENTRY = 2;
constexpr unsigned MAX_BUILTIN_ARGS = 16;

PF _cPXexec(CELL *goal, long module);
// The step of compiled code's call of atom/n over the n arguments pushed at lstack,
// when its procedure is compiled and entered at once; nullptr, nothing done, otherwise.
PF _cPXcallcompiled(Q *p, CELL atom, unsigned n);
int _1call(CELL *goal);
int _2_call(CELL *goal, CELL *module);
int _Ppredtype(CELL *goal);
// Whether a call of atom/arity made now from the current frame is reported undefined:
// no procedure with clauses or code is visible and the policy of cell 21 reports.
bool _Pundefined_reported(CELL atom, unsigned arity);

// Asked when a call finds no procedure of atom/arity: true when it has just read one
// in (the program reads parts of its own modules on first use), so the call looks
// again. Unset (null) in the engine alone.
extern bool (*_Ppautoload)(CELL atom, unsigned arity);

// ---- unification and copy ----
int _Ppunify0(CELL *a, CELL *b, CELL *frame);
int _Ppunify(CELL *a, CELL *b);
CELL *_Pcopy(CELL *t, CELL *frame);

// A stored compound whose arguments are frame variables, atoms and small integers,
// which a goal's copy copies without _Pcopy (copy_flat).
inline bool is_flat_compound(const CELL *s) {
  unsigned n = arity_of_word(s[1]);
  for (unsigned j = 0; j < n; ++j) {
    unsigned t = tag_of(s[2 + j]);
    if (t != T_FRAMEVAR && t != T_ATOM && t != T_INT) return false;
  }
  return true;
}

// A copy plan of a stored compound: what _Pcopy does to each of its cells, worked out
// once, so that a copy is one block move and a pass over the cells that do not stay as
// they stand. plan[0] holds the compound's cells, plan[1 + k] the number of cells of
// kind k (CopyStep); the cells' indexes follow from plan[COPY_PLAN_HEADER] on, kind by
// kind in the order of CopyStep, each kind's in the order of the cells. The kinds are
// mended one after the other: a cell of one kind is read by no step of another.
enum CopyStep : uint32_t {
  STEP_INNER,     // a reference inside the compound: the same place inside the copy
  STEP_FRESH,     // an anonymous variable: a new unbound cell
  STEP_FRAMEVAR,  // a frame variable, as _Pcopy fills it
  STEP_KINDS
};
constexpr long COPY_PLAN_HEADER = 1 + STEP_KINDS;
// The words of the plan plan (of a compound; {0} for none).
inline long copy_plan_words(const uint32_t *plan) {
  if (!plan[0]) return 1;
  return COPY_PLAN_HEADER + long(plan[1 + STEP_INNER]) + long(plan[1 + STEP_FRESH]) +
         long(plan[1 + STEP_FRAMEVAR]);
}
// The words of the plan of the stored compound t, written at plan unless it is 0; 0
// when t is copied only by _Pcopy.
long copy_plan(const CELL *t, uint32_t *plan);
// The copy of t that _Pcopy(t, frame) makes, made by t's plan.
CELL *copy_by_plan(CELL *t, const uint32_t *plan, CELL *frame);
// The room of that copy taken where copy_by_plan would make it, for a copy that nothing
// will read, with only the cells written that an unbound variable below the block (of
// the frame, or on the local stack where the frame's variables lead) ends bound to: what
// runs next finds the same terms at the same places as after the copy.
void reserve_by_plan(CELL *t, const uint32_t *plan, CELL *frame);
CELL *_Ppcopy0(CELL *t, CELL *frame);
CELL *_Ppcopyn(CELL *t, CELL *frame, long depth);

// ---- errors and pending actions ----

// A foreign program's error handler: class, code, (unused), calling frame, current
// frame, current goal; its result is returned to the builtin that raised the error.
typedef int (*ErrorHandler)(long cls, long code, void *unused, CELL *calling_frame,
                            CELL *frame, CELL *goal);
extern ErrorHandler user_error_exit;

// Raises error (cls, code). Returns only the foreign handler's result.
int _Pbureterr(long cls, long code);
void _Pbuseterr(ErrorHandler handler);
void _Pbureseterr(void);
void _Ppendexec(void);

// $ercall(Goal): inside the report of an undefined call, makes Goal, of the same arity,
// the goal that the report's resumption calls, with the undefined call's own arguments.
int _1_ercall(CELL *goal);

// Nonzero while P.abortjb holds a live abort guard; the function that made the guard
// clears it before it returns.
extern int _Pguarded;

// abort/0: long-jumps to the abort guard with JUMP_ABORT.
int _0abort(void);

// The fatal-error dialogue; under a -e goal (and before any toplevel) it ends the
// process with status 2.
[[noreturn]] void _Ppkill(int sig);

}  // extern "C"

// Calls the C builtin function f with pointers to the n argument cells at a (n at most
// MAX_BUILTIN_ARGS); the interpreter's calls and those of compiled code both pass here.
[[gnu::always_inline]] inline int call_c_builtin(void *f, CELL *a, unsigned n) {
  typedef int (*Fn0)();
  typedef int (*Fn1)(CELL *);
  typedef int (*Fn2)(CELL *, CELL *);
  typedef int (*Fn3)(CELL *, CELL *, CELL *);
  typedef int (*Fn4)(CELL *, CELL *, CELL *, CELL *);
  typedef int (*Fn5)(CELL *, CELL *, CELL *, CELL *, CELL *);
  typedef int (*Fn6)(CELL *, CELL *, CELL *, CELL *, CELL *, CELL *);
  typedef int (*Fn7)(CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *);
  typedef int (*Fn8)(CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *);
  typedef int (*FnN)(CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *,
                    CELL *, CELL *, CELL *, CELL *, CELL *, CELL *, CELL *);
  int r;
  switch (n) {
    case 0: r = reinterpret_cast<Fn0>(f)(); break;
    case 1: r = reinterpret_cast<Fn1>(f)(a); break;
    case 2: r = reinterpret_cast<Fn2>(f)(a, a + 1); break;
    case 3: r = reinterpret_cast<Fn3>(f)(a, a + 1, a + 2); break;
    case 4: r = reinterpret_cast<Fn4>(f)(a, a + 1, a + 2, a + 3); break;
    case 5: r = reinterpret_cast<Fn5>(f)(a, a + 1, a + 2, a + 3, a + 4); break;
    case 6: r = reinterpret_cast<Fn6>(f)(a, a + 1, a + 2, a + 3, a + 4, a + 5); break;
    case 7: r = reinterpret_cast<Fn7>(f)(a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6); break;
    case 8: r = reinterpret_cast<Fn8>(f)(a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7); break;
    default: {
      // Nine to sixteen arguments: the unused trailing pointers are never read.
      CELL *v[MAX_BUILTIN_ARGS] = {};
      for (unsigned i = 0; i < n; ++i) v[i] = a + i;
      r = reinterpret_cast<FnN>(f)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                  v[10], v[11], v[12], v[13], v[14], v[15]);
    }
  }
  return r;
}

// Unifies two terms without copying either: both are referred to wherever they lie.
int unify_in_place(CELL *a, CELL *b);

// Empties the stacks: no frame, no choice point; the first trail cell keeps the initial
// global-stack top.
void empty_stacks();

// Two boxes with equal headers hold the same value: floats compare as doubles (0.0 and
// -0.0 alike, NaN never), integers by their words, addresses and strings exactly.
bool same_box(const CELL *a, const CELL *b);

#endif
