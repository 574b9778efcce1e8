// bg1.cpp: the heap collector of retracted clauses. A clause on rtlist never leads, by
// its next word, to a clause that has been freed: before anything is freed every
// waiting clause's next word is moved past retracted successors, so it points at a live
// clause or is 0.
#include "bg1.h"

#include "bg_head.h"
#include "cxmain.h"
#include "m0.h"
#include "u.h"

// ---- the in-use test ----

// The cells of the clause's block: its goal vector and the goals' operations after it.
static long block_cells(const horn *h) {
  long goals = 0, op_cells = 0;
  for (; h->goals[goals]; ++goals)
    op_cells += body_op_cells(body_op(reinterpret_cast<const CELL *>(&h->goals[goals])));
  return horn_cells(goals, op_cells);
}

// The last cell that a code pointer into the clause may hold: the end of its goal
// vector, or with control constructs the end of their code, the block's end.
static CELL code_end(const horn *h) {
  long goals = 0;
  bool constructs = false;
  for (; h->goals[goals]; ++goals)
    constructs |= is_control(body_op(reinterpret_cast<const CELL *>(&h->goals[goals])));
  if (constructs) return CELL(reinterpret_cast<const CELL *>(h) + block_cells(h) - 1);
  return CELL(&h->goals[goals]);
}

int rtpending(horn *clause, CELL *from) {
  CELL self = CELL(clause);
  // The goal vector and the code of its constructs, which saved code pointers, the goal
  // register and the marks of constructs refer to.
  CELL first = CELL(&clause->goals[0]);
  CELL last = code_end(clause);
  for (CELL *w = from; w < P.trailbase; ++w)
    if (*w == self || (*w >= first && *w <= last)) return 1;
  // A builtin called from the clause's body leaves no word on the local stack that
  // refers to the clause: only the goal register does.
  CELL codep = CELL(P.codep);
  if (codep >= first && codep <= last) return 1;
  // A program that walks a chain holds a clause reference in an address box on the
  // global stack (clause/2 and retract/1 step on from it when backtracked into), so a
  // global-stack word that holds the address keeps the clause too.
  for (CELL *w = P.gstack; w < P.gbase; ++w)
    if (*w == self) return 1;
  // A choice point resumes at its alternative, so that clause must outlive it.
  for (CELL *b = P.bf; b; b = choice_prev(b)) {
    if (choice_alt(b) == self || (choice_alt(b) >= first && choice_alt(b) <= last)) return 1;
    if (choice_prev(b) == b) break;
  }
  return 0;
}

// ---- freeing ----

void bgrtfree(horn *clause) {
  long cells = block_cells(clause);
  CELL *names = clause->names;
  if (names && names != NAMES_NONE_KEPT) _Pmhfree(names, long(arity_of_word(names[1])) + 2);
  if (clause->body) _Puhfree(clause->body);
  _Pbghfree(clause->hcode);
  _Pmhfree(reinterpret_cast<CELL *>(clause), cells);
}

void _Pbgrtskip() {
  for (horn *h = P.rtlist; h; h = rtlist_next(h))
    while (h->next && is_retracted(h->next)) h->next = h->next->next;
}

// ---- gc/0 ----

void _Pbgcollect() {
  _Pbgrtskip();
  horn *h = P.rtlist;
  P.rtlist = nullptr;
  while (h) {
    horn *next = rtlist_next(h);
    if (rtpending(h, P.lstack)) rtlist_push(h);
    else bgrtfree(h);
    h = next;
  }
}

int _0gc() {
  P.status = STATUS_SUCCESS;
  _Pbgcollect();
  return 1;
}
