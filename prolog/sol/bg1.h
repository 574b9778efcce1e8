// bg1.h: retracted clauses and the heap collector. A retracted clause waits on rtlist,
// linked through its head word, until nothing refers to it: no local-stack word holds
// its address or points into its goal vector, no global-stack word holds its address
// (a reference a program holds) and no choice point has it as the next alternative. Its next word stays valid meanwhile, so a holder finds the live clauses.
#ifndef ORV_BG1_H
#define ORV_BG1_H

#include "bg0.h"

extern "C" {

// 1 when the clause is in use: a word of the local stack from `from` (the local-stack
// top) up to trailbase or the goal register refers to it, a word of the global stack
// holds its address, or a choice point holds it as its alternative.
int rtpending(horn *clause, CELL *from);
// Frees a retracted clause: its name table, its body copy and the block itself.
void bgrtfree(horn *clause);
// Moves the next word of every waiting clause past retracted successors, so that none
// leads to a clause that may be freed.
void _Pbgrtskip(void);
// The collector of gc/0: frees every waiting clause that is no longer in use. It leaves
// status alone, so the heap allocator may run it inside any builtin.
void _Pbgcollect(void);

int _0gc(void);

}  // extern "C"

inline horn *rtlist_next(const horn *h) { return reinterpret_cast<horn *>(h->head); }
inline void rtlist_push(horn *h) {
  h->head = reinterpret_cast<CELL *>(P.rtlist);
  P.rtlist = h;
}

#endif
