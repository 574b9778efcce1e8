// bg0.h: the clause store: stored clauses (horn blocks) chained from their procedure,
// the first-argument hash, and the builtins that add, walk, copy and remove clauses.
// A link is the address of a word that holds a clause pointer: the procedure's value
// word or a clause's next word (the clause's own address, as next comes first).
#ifndef ORV_BG0_H
#define ORV_BG0_H

#include "prolog.h"

struct proprec;

// One stored clause. Head, body and names are heap copies whose variables are frame
// variables; the goal vector points at each body goal's operation and ends with 0.
struct horn {
  horn *next;           // next clause of the procedure; also the link to it
  intptr_t hash;        // first-argument hash of the head, 0 when none
  int32_t vars;         // numbered variables; -1 once the clause is retracted
  uint32_t key;         // first_arg_key of the head's first argument, 0 when any matches
  CELL *names;          // '$uv' table; 0 none given, NAMES_NONE_KEPT none kept
  CELL *head;           // heap copy of the head; links rtlist once retracted
  CELL *body;           // heap copy of an interpreted clause's body, else 0
  CELL *hcode;          // the head's code (bg_head.h), 0 when the head has none
  CELL *goals[1];       // the body goals' operations (body_op), then 0
};
constexpr long HORN_CELLS = 8;  // cells of a horn block besides its goal pointers and records

// ---- body operations ----

// Every body goal of a stored clause has an operation in its clause's block, after the
// goal vector, chosen when the clause is stored. The goal's entry in the vector refers
// to its operation, whose first word refers to the goal, so a walk by dereference still
// reaches the goal as stored (clause/2, listing, the debugger, error reports). The
// interpreter runs a goal by its operation's code; each code checks at the call that
// the goal still means what it was chosen for, and calls the goal as any other when not.
enum BodyOpCode : uint32_t {
  BOP_CALL,      // a goal called by the procedure its name resolves to
  BOP_RECORD,    // a plain goal, called from its call record (GoalRecord)
  BOP_UNIFY,     // =/2, unified in place against the frame
  BOP_ARITH,     // is/2 or an arithmetic comparison, run in place on small integers
  BOP_CUT,       // !, the cut of the clause
  BOP_VARIABLE,  // a clause variable, called as the term it is bound to
  BOP_FUNCTOR,   // functor/3 of a bound term, in place
  BOP_ARG,       // arg/3, in place
  BOP_TEST,      // a type test, in place: test names which (TYPE_TESTS)
  BOP_UNIV,      // =../2, in place
  BOP_ITE,       // ( C -> T ; E ), run in the clause's frame (ControlOp)
  BOP_OR,        // ( A ; B ) whose A is neither a variable nor an if-then
  BOP_NOT,       // \+ G
  BOP_CALLED,    // a goal inside a construct, called from the construct's copy
  BOP_COMMIT,    // the end of an if-then-else's condition
  BOP_NOT_END,   // the end of a negation's goal, which has succeeded
  BOP_JUMP,      // the end of a branch: goes on after its construct
};

// The type tests of BOP_TEST by their names, in the order of their numbers.
constexpr const char *TYPE_TESTS[] = {"var",     "nonvar", "atom",   "atomic",
                                      "integer", "float",  "number", "compound"};
// compound/1 is the library's, not a builtin: it runs in place only as the library's.
constexpr unsigned TEST_COMPOUND = 7;

// last: no goal follows in the clause; test: the type test of a BOP_TEST.
struct BodyOp {
  CELL goal_ref;
  uint32_t code;
  uint16_t last;
  uint16_t test;
};

// A plain body goal, a compound of at most PLAIN_ARGUMENTS arguments, each a clause
// variable, that no other operation runs in place, has a call record as its operation
// (BOP_RECORD): the interpreter calls it from the record without a look at its cells:
// disp holds the variables' cells as displacements from the frame (head_var). The record
// keeps what the goal resolved to while the procedure generation (m1.h) is generation
// and the frame module and current module are the same (rest), when that is an
// interpreted procedure: proc, and header and inherit, which make the callee's frame
// header: header holds the procedure's module, inherit the bits of the caller's header
// that a procedure of module 0 takes over. generation 0 is never valid.
constexpr unsigned PLAIN_ARGUMENTS = 4;
struct GoalRecord {
  BodyOp op;
  uint64_t generation;
  uint64_t rest;
  proprec *proc;
  CELL header;
  CELL inherit;
  uint32_t arity;
  uint32_t spare;  // keeps the displacements a whole number of cells
  int32_t disp[PLAIN_ARGUMENTS];
};
constexpr long BODY_OP_CELLS = long(sizeof(BodyOp) / sizeof(CELL));
constexpr long GOAL_RECORD_CELLS = long(sizeof(GoalRecord) / sizeof(CELL));

// The control constructs of an interpreted clause run in the clause's own frame: the
// construct's arguments are copied to the global stack as a call of the construct would
// copy them, into clause cells of their own (holder, holder2), and the goals inside are
// called from the copy, so they see the terms and fresh variables a call would show. A
// construct's goals are code of their own after its operation: vectors of entries like
// the goal vector, each ending in 0 (the clause's end) or in a BOP_JUMP. A condition
// and a negation's goal run above a mark, a choice point of the clause's frame whose
// alternative refers to the construct's operation; a cut inside them cuts back to it. A
// disjunction's first branch runs above a choice point of the same kind, which a cut
// removes. saved keeps the local top at the mark, given back when the mark is retried.
// A construct of the body keeps after its code the copy plans (copy_plan) of its
// arguments, one after the other, plans cells from the operation; an argument that is
// no compound with a plan, or that copy_flat copies, has the plan {0}.
struct ControlOp {
  BodyOp op;
  int32_t holder;   // the cell of the first argument's copy; BOP_CALLED: of the goal's
  int32_t holder2;  // the cell of the second argument's copy
  int32_t offset;   // BOP_CALLED: the goal's cell in the copy; -1: the copy's term itself
  int32_t saved;    // constructs: the cell that keeps the local top at the mark
  uint32_t cells;   // a construct of the body: the cells of the operation and its code
  int32_t plans;    // a construct of the body: where its arguments' copy plans start
  CELL *first;      // ITE: condition and then-branch; OR: first branch; NOT: the goal;
                    // JUMP: the entry to go on at
  CELL *second;     // ITE: else-branch; OR: second branch; NOT: the entry after it
};
constexpr long CONTROL_OP_CELLS = long(sizeof(ControlOp) / sizeof(CELL));

// What a BOP_CALLED runs in place, in its test word: arithmetic on small integers, =/2,
// =../2, functor/3, arg/3, ==/2, or the type test CALLED_TEST + its number (TYPE_TESTS);
// any other goal is called. A plain goal (one that would be a BOP_RECORD in the goal
// vector) is called from the copy by the procedure its call record (called_record)
// keeps (CALLED_RECORD); a goal run in place keeps in its call record the procedure its
// name resolves to.
enum CalledInPlace : uint16_t {
  CALLED_GOAL,
  CALLED_RECORD,
  CALLED_ARITH,
  CALLED_UNIFY,
  CALLED_UNIV,  // CALLED_UNIV to CALLED_ARG: run as a clause body runs them
  CALLED_FUNCTOR,
  CALLED_ARG,
  CALLED_IDENTICAL,
  CALLED_TEST
};

// The test word of an if-then-else whose condition, or of a negation whose goal, is one
// goal that may run in place and bind nothing (a type test, ==/2 or an arithmetic
// comparison): when it runs so, the construct pushes no mark.
constexpr uint16_t TEST_CONDITION = 1;

inline bool is_control(const BodyOp *op) { return op->code >= BOP_ITE; }

// The call record of a BOP_CALLED of any test word but CALLED_GOAL, right after its
// operation.
inline GoalRecord *called_record(ControlOp *op) {
  return reinterpret_cast<GoalRecord *>(reinterpret_cast<CELL *>(op) + CONTROL_OP_CELLS);
}

// The operation of the goal at the entry at (not the end) of a stored clause's goal
// vector.
[[gnu::always_inline]] inline BodyOp *body_op(const CELL *at) {
  return reinterpret_cast<BodyOp *>(ref_target(*at));
}

// The cells of an operation of the goal vector, a construct's with its code.
inline long body_op_cells(const BodyOp *op) {
  if (is_control(op)) return long(reinterpret_cast<const ControlOp *>(op)->cells);
  return op->code == BOP_RECORD ? GOAL_RECORD_CELLS : BODY_OP_CELLS;
}

// The cells of the block of a clause of goals goals whose operations take op_cells.
inline long horn_cells(long goals, long op_cells) { return HORN_CELLS + goals + op_cells; }
inline CELL *const NAMES_NONE_KEPT = reinterpret_cast<CELL *>(-1);
inline bool is_retracted(const horn *h) { return h->vars < 0; }

// The key by which a call's first argument selects clauses: atoms and small integers by
// their cell, compounds by name and arity; 0 (every clause may match) for variables and
// the other terms. a is dereferenced. The low byte is the tag, so no key of a selecting
// term is 0, and two terms with different keys never unify.
[[gnu::always_inline]] inline uint32_t first_arg_key(const CELL *a) {
  CELL c = *a;
  uint32_t k = uint32_t(c) ^ (uint32_t(c >> 32) << 8);
  switch (tag_of(c)) {
    case T_ATOM:
    case T_INT: return k;
    case T_FUNCTOR: return k ^ ((arity_of_word(a[1]) * 0x9E3779B1u) & ~0xFFu);
    default: return 0;
  }
}

// The mode codes of a procedure's first four arguments, 7 bits each.
constexpr uint32_t MODE_BITS = 0x0FFFFFFF;

extern "C" {

// The clause block made by the last successful _Pbg_build.
extern horn *last_build_horn;

proprec *_Pbg_build(CELL *clause, CELL *names, int kind, long position);
horn *_Pmhorn(proprec *proc, long cells, long position);
intptr_t _Pbgmhash(uint32_t modes, unsigned arity, CELL *arguments);
int _Pbgmall(proprec *proc);
// Removes the definition of a procedure; 0 when its kind cannot be abolished.
int _Pabolish(proprec *proc);

// ---- builtins ----
int _1assert(CELL *clause);
int _1assertz(CELL *clause);
int _1asserta(CELL *clause);
int _2assert(CELL *clause, CELL *position);
int _3_recn(CELL *clause, CELL *position, CELL *address);   // $recn/3
int _3_as(CELL *clause, CELL *names, CELL *mode);          // $as/3
int _2_h0(CELL *head, CELL *link);                         // $h0/2
int _2_hx(CELL *head, CELL *link);                         // $hx/2
int _4_hi(CELL *name, CELL *arity, CELL *n, CELL *link);   // $hi/4
int _2_hn(CELL *link, CELL *next);                         // $hn/2
int _2_php(CELL *clause, CELL *link);                      // $php/2
int _2_hk(CELL *link, CELL *cursor);                       // $hk/2
int _4_hw(CELL *cursor, CELL *head, CELL *clause, CELL *link);  // $hw/4
int _4_cl(CELL *head, CELL *body, CELL *clause, CELL *names);  // $cl/4
int _3_rt(CELL *head, CELL *body, CELL *link);             // $rt/3
int _2abolish(CELL *name, CELL *arity);
int _1_am(CELL *module);                                   // $am/1

}  // extern "C"

#endif
