// bg0.h: the clause store: stored clauses (horn blocks) chained from their procedure,
// the first-argument hash, and the builtins that add, walk, copy and remove clauses.
// A link is the address of a word that holds a clause pointer: the procedure's value
// word or a clause's next word (the clause's own address, as next comes first).
#ifndef ORV_BG0_H
#define ORV_BG0_H

#include "prolog.h"

struct proprec;

// One stored clause. Head, body and names are heap copies whose variables are frame
// variables; the goal vector points at each body goal and ends with 0.
struct horn {
  horn *next;           // next clause of the procedure; also the link to it
  intptr_t hash;        // first-argument hash of the head, 0 when none
  int32_t vars;         // numbered variables; -1 once the clause is retracted
  uint32_t key;         // first_arg_key of the head's first argument, 0 when any matches
  CELL *names;          // '$uv' table; 0 none given, NAMES_NONE_KEPT none kept
  CELL *head;           // heap copy of the head; links rtlist once retracted
  CELL *body;           // heap copy of an interpreted clause's body, else 0
  CELL *hcode;          // the head's code (bg_head.h), 0 when the head has none
  CELL *goals[1];       // the body goals, then 0
};
constexpr long HORN_CELLS = 8;  // cells of a horn block besides its goal pointers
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
int _4_cl(CELL *head, CELL *body, CELL *clause, CELL *names);  // $cl/4
int _3_rt(CELL *head, CELL *body, CELL *link);             // $rt/3
int _2abolish(CELL *name, CELL *arity);
int _1_am(CELL *module);                                   // $am/1

}  // extern "C"

#endif
