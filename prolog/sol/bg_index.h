// bg_index.h: the first-argument index of interpreted procedures with many clauses: per
// first-argument key the clauses that admit it, in chain order, so that a call selects
// its clauses without walking the chain. An index is derived from the chain and kept
// outside the heap (no memory image holds one); it is used only while neither the
// chain generation below nor the procedure generation (m1.h) has moved since it was
// built, and is built anew on demand after either moves.
#ifndef ORV_BG_INDEX_H
#define ORV_BG_INDEX_H

#include "bg0.h"

struct proprec;

// Bumped by every change of a clause chain: a clause added or removed, a chain emptied.
extern uint64_t clause_chain_generation;
inline void clause_chains_changed() { ++clause_chain_generation; }

// The clauses of the interpreted procedure proc that admit first-argument key key (not
// 0), in chain order, ending in 0; 0 when proc has no index at this generation, and the
// caller walks the chain. Asked by a call whose walk of the chain went far, sooner for
// a procedure that asks_index_first names.
horn *const *_Pbgindexed(proprec *proc, uint32_t key);

// Per slot of the index cache, the procedure whose index it holds when that procedure
// has so many clauses (FAR_CLAUSES) that a walk of the chain seldom finds a call's
// clauses, or 0. An index named here may be out of date (_Pbgindexed then says so), but
// its procedure was indexed at some generation, so its calls ask the index after a
// short walk.
constexpr unsigned INDEX_CACHE_BITS = 8;
constexpr uint32_t FAR_CLAUSES = 64;
extern const proprec *index_first[1u << INDEX_CACHE_BITS];
inline unsigned index_slot(const proprec *proc) {
  return unsigned(reinterpret_cast<uintptr_t>(proc) >> 5) & ((1u << INDEX_CACHE_BITS) - 1);
}
inline bool asks_index_first(const proprec *proc) {
  return index_first[index_slot(proc)] == proc;
}

// The first clause after the live clause h that admits key (not 0), by the index of h's
// procedure; known false when no index of the current generation holds h.
horn *_Pbgindexed_after(const horn *h, uint32_t key, bool *known);

#endif
