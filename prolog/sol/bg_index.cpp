// bg_index.cpp: the first-argument index of interpreted procedures with many clauses. A
// small cache, by procedure, holds the indexes; an entry is valid for the chain and
// procedure generations it was made at. The interpreter asks for an index only when a
// call's walk of the chain goes far; a procedure is indexed once asked a few times at
// one generation, and only when it has INDEXED_CLAUSES clauses or more, so a chain that
// changes between calls is walked as before and never rebuilt at each. An index is
// allocated when it is built, outside the steps' common path. A clause whose key is 0
// admits every call: it is in every key's list.
#include "bg_index.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "m1.h"

uint64_t clause_chain_generation = 1;
const proprec *index_first[1u << INDEX_CACHE_BITS];

namespace {

constexpr size_t INDEXED_CLAUSES = 8;
// Calls at one generation before the index is built.
constexpr uint32_t CALLS_BEFORE_INDEX = 4;
// An index holds at most this many list entries per clause (clauses of key 0 repeat in
// every list); a procedure that would need more is walked.
constexpr size_t ENTRIES_PER_CLAUSE = 4;

// One key's list: entries [start, start + length) of the index, then a 0.
struct KeyList {
  uint32_t key;  // 0: an empty slot
  uint32_t start;
  uint32_t length;
};

struct ClauseIndex {
  size_t clauses;                // in the chain
  uint32_t mask;                 // key slots - 1
  std::vector<KeyList> slots;    // open addressing by key
  KeyList zeros;                 // the list of a key no clause names: the clauses of key 0
  std::vector<horn *> entries;   // the lists, each ending in 0
  std::vector<uint32_t> places;  // the place in the chain of each entry's clause
  uint32_t place_mask;           // place slots - 1
  std::vector<std::pair<const horn *, uint32_t>> place_of;  // clause -> place, by address

  // The slot of key, or the empty slot where it would go.
  uint32_t slot_number(uint32_t key) const {
    uint32_t i = (key * 0x9E3779B1u) >> 8 & mask;
    while (slots[i].key != key && slots[i].key != 0) i = (i + 1) & mask;
    return i;
  }
  KeyList &slot_of(uint32_t key) { return slots[slot_number(key)]; }
  const KeyList &list_of(uint32_t key) const {
    const KeyList &l = slots[slot_number(key)];
    return l.key ? l : zeros;
  }
  // The clause's place in the chain, or -1 when it is not in this index.
  long place(const horn *h) const {
    for (uint32_t i = uint32_t(reinterpret_cast<uintptr_t>(h) >> 4) * 0x9E3779B1u & place_mask;;
         i = (i + 1) & place_mask) {
      if (place_of[i].first == h) return long(place_of[i].second);
      if (!place_of[i].first) return -1;
    }
  }
};

struct CacheEntry {
  proprec *proc = nullptr;
  uint64_t procedures = 0;  // proc_generation when the entry was made
  uint64_t chains = 0;      // clause_chain_generation then
  uint32_t calls = 0;
  bool walked = false;  // the procedure is not to be indexed at this generation
  std::unique_ptr<ClauseIndex> index;
};

CacheEntry cache[1u << INDEX_CACHE_BITS];

uint32_t slots_for(size_t n) {
  uint32_t s = 4;
  while (s < 2 * n) s <<= 1;
  return s;
}

// The index of the chain from first, or 0 when the chain is short or its lists would be
// too long.
std::unique_ptr<ClauseIndex> build_index(horn *first) {
  std::vector<uint32_t> keys;
  size_t clauses = 0, zeros = 0;
  for (horn *c = first; c; c = c->next) {
    if (++clauses > UINT32_MAX / (2 * ENTRIES_PER_CLAUSE)) return nullptr;
    if (c->key) keys.push_back(c->key);
    else ++zeros;
  }
  if (clauses < INDEXED_CLAUSES) return nullptr;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  size_t total = (clauses - zeros) + (keys.size() + 1) * (zeros + 1);
  if (total > ENTRIES_PER_CLAUSE * clauses) return nullptr;

  auto index = std::make_unique<ClauseIndex>();
  index->clauses = clauses;
  uint32_t slots = slots_for(keys.size());
  index->mask = slots - 1;
  index->slots.assign(slots, KeyList{0, 0, 0});
  index->entries.assign(total, nullptr);
  index->places.assign(total, 0);
  index->zeros = KeyList{0, 0, 0};
  for (uint32_t key : keys) index->slot_of(key).key = key;
  // A key's list holds its own clauses and those of key 0, then its 0; the lists follow
  // the list of key 0.
  for (horn *c = first; c; c = c->next)
    if (c->key) ++index->slot_of(c->key).length;
  uint32_t start = uint32_t(zeros + 1);
  for (KeyList &l : index->slots) {
    if (!l.key) continue;
    l.start = start;
    start += l.length + uint32_t(zeros) + 1;
    l.length = 0;
  }
  uint32_t place_slots = slots_for(clauses);
  index->place_mask = place_slots - 1;
  index->place_of.assign(place_slots, {nullptr, 0});
  auto append = [&](KeyList &l, horn *c, uint32_t place) {
    index->entries[l.start + l.length] = c;
    index->places[l.start + l.length] = place;
    ++l.length;
  };
  uint32_t place = 0;
  for (horn *c = first; c; c = c->next, ++place) {
    uint32_t i = uint32_t(reinterpret_cast<uintptr_t>(c) >> 4) * 0x9E3779B1u & index->place_mask;
    while (index->place_of[i].first) i = (i + 1) & index->place_mask;
    index->place_of[i] = {c, place};
    if (c->key) {
      append(index->slot_of(c->key), c, place);
      continue;
    }
    append(index->zeros, c, place);
    for (KeyList &l : index->slots)
      if (l.key) append(l, c, place);
  }
  return index;
}

CacheEntry &entry_of(const proprec *proc) { return cache[index_slot(proc)]; }

bool current(const CacheEntry &e, const proprec *proc) {
  return e.proc == proc && e.procedures == proc_generation &&
         e.chains == clause_chain_generation;
}

// Brings the entry e, which is not current for proc or holds no index, up to date: a
// new generation starts counting calls, and a procedure asked often enough is indexed.
// Whether e now holds an index. Out of line: the lookup of an index built is the
// common case.
[[gnu::noinline]] bool index_anew(CacheEntry &e, proprec *proc) {
  if (!current(e, proc)) {
    e.proc = proc;
    e.procedures = proc_generation;
    e.chains = clause_chain_generation;
    e.calls = 0;
    e.walked = prop_kind(proc) != K_INTERPRETED;
    e.index.reset();
    index_first[index_slot(proc)] = nullptr;
    return false;
  }
  if (e.walked || ++e.calls < CALLS_BEFORE_INDEX) return false;
  e.index = build_index(static_cast<horn *>(proc->value));
  e.walked = !e.index;
  if (!e.index) return false;
  if (e.index->clauses >= FAR_CLAUSES) index_first[index_slot(proc)] = proc;
  return true;
}

}  // namespace

horn *const *_Pbgindexed(proprec *proc, uint32_t key) {
  CacheEntry &e = entry_of(proc);
  if (!current(e, proc) || !e.index) [[unlikely]]
    if (!index_anew(e, proc)) return nullptr;
  const ClauseIndex &x = *e.index;
  return x.entries.data() + x.list_of(key).start;
}

horn *_Pbgindexed_after(const horn *h, uint32_t key, bool *known) {
  *known = false;
  const CELL *head = h->head;
  unsigned arity = is_functor(*head) ? arity_of_word(head[1]) : 0;
  atomrec *rec = atom_record(atom_of(*head));
  for (proprec *r = rec ? rec->props : nullptr; r; r = r->next) {
    if (r->arity != arity || prop_kind(r) != K_INTERPRETED) continue;
    const CacheEntry &e = entry_of(r);
    if (!current(e, r) || !e.index) continue;
    const ClauseIndex &x = *e.index;
    long place = x.place(h);
    if (place < 0) continue;
    *known = true;
    const KeyList &l = x.list_of(key);
    auto from = x.places.begin() + l.start;
    auto after = std::upper_bound(from, from + l.length, uint32_t(place));
    return x.entries[l.start + size_t(after - from)];
  }
  return nullptr;
}
