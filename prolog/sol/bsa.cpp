// bsa.cpp: array collections: positions in a chain of blocks of one capacity, rows of
// further dimensions in sub-blocks, made on demand while putting, and the walk of a
// reference's cursor over every position in ascending order, depth first.
#include "bs2.h"

#include <cstddef>
#include <vector>

#include "ba.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "u.h"

// ---- resolving an index ----

// Set while putting. An error leaves a put by a long jump, so every other operation
// clears it first.
static bool extend_mode;

static void add_count(CELL *d, long delta) {
  set_descriptor_int(d, D_COUNT, descriptor_int(d, D_COUNT) + delta);
}

// Entry p of a chain; *holder receives the block that holds it. Missing blocks are made
// in extend mode; otherwise the position resolves to nothing.
static CELL *bsaielm(CELL *block, int64_t p, CELL **holder) {
  if (p < 0) return _Pbsuerr("position"), nullptr;
  long cap = block_cap(block);
  while (p >= cap) {
    p -= cap;
    if (!block_link(block)) {
      if (!extend_mode) return nullptr;
      block_link(block) = _Pbsballoc(cap);
    }
    block = block_link(block);
  }
  *holder = block;
  return block_entry(block, long(p));
}

static bool index_integer(CELL *t, int64_t *out) {
  if (is_int(*t)) {
    *out = int_of(*t);
    return true;
  }
  if (*t == make_long_header(0)) {
    *out = int64_t(t[1]);
    return true;
  }
  return false;
}

static CELL *bsaiary(CELL *d, CELL *index, CELL **holder) {
  CELL *row = data_root(d);
  int64_t p;
  if (index_integer(index, &p)) return bsaielm(row, p, holder);
  if (!is_functor(*index)) return _Pbsuerr("index"), nullptr;
  unsigned n = arity_of_word(index[1]);
  for (unsigned j = 0; j + 1 < n; ++j) {
    int64_t v = _Pa_evali(index + 2 + j);
    if (P.status != STATUS_SUCCESS) return nullptr;
    if (v < 1) return _Pbsuerr("row"), nullptr;
    CELL *e = bsaielm(row, v, holder);
    if (!e) return nullptr;
    if (entry_is_block(e)) {
      row = ref_target(*e);
      continue;
    }
    CELL *skel = deref(block_entry(d, D_SKELETON));
    if (!extend_mode || !is_functor(*skel)) return nullptr;
    add_count(d, _Pbsbnfree(*holder, e));
    long size = _Pbsusize(skel, j + 1);
    if (P.status != STATUS_SUCCESS) return nullptr;
    CELL *sub = _Pbsballoc(size);
    *e = ref_to(sub);
    set_block_used(*holder, block_used(*holder) + 1);
    row = sub;
  }
  int64_t v = _Pa_evali(index + 1 + n);
  if (P.status != STATUS_SUCCESS) return nullptr;
  return bsaielm(row, v, holder);
}

// ---- the kind's routines ----

CELL *_PbsaPut(CELL *d, CELL *key, CELL *val) {
  if (!data_root(d)) return _Pbsuerr("root"), nullptr;
  extend_mode = true;
  CELL *holder;
  CELL *e = bsaiary(d, key, &holder);
  extend_mode = false;
  if (!e) {
    if (P.status == STATUS_SUCCESS) _Pbsuerr("index");
    return nullptr;
  }
  add_count(d, _Pbsbnput(holder, e, val));
  return e;
}

CELL *_PbsaGet(CELL *d, CELL *key) {
  extend_mode = false;
  if (!data_root(d)) return _Pbsuerr("root"), nullptr;
  CELL *holder;
  return bsaiary(d, key, &holder);
}

void _PbsaDel(CELL *d, CELL *key) {
  extend_mode = false;
  if (!data_root(d)) {
    _Pbsuerr("root");
    return;
  }
  CELL *holder;
  CELL *e = bsaiary(d, key, &holder);
  if (e) add_count(d, _Pbsbnfree(holder, e));
}

// ---- the cursor ----

static void free_cursor_term(CELL *r) {
  CELL *e = block_entry(r, R_BLOCK);
  if (is_ref(*e) && !is_block_header(*ref_target(*e))) _Puhfree(ref_target(*e));
  *e = ENTRY_EMPTY;
}

void _PbsaReset(CELL instance, CELL *r) {
  free_cursor_term(r);
  *block_entry(r, R_BLOCK) = instance;
}

// Extends a path to the first position below entry e that holds no row.
static CELL *first_leaf(CELL *e, std::vector<int64_t> &path) {
  while (entry_is_block(e)) {
    e = block_entry(ref_target(*e), 0);
    path.push_back(0);
  }
  return e;
}

// The entry after the position the path names, walking depth first; 0 at the end.
static CELL *next_position(CELL *root, std::vector<int64_t> &path) {
  std::vector<CELL *> rows{root};
  CELL *holder;
  for (size_t j = 0; j + 1 < path.size(); ++j) {
    CELL *e = bsaielm(rows.back(), path[j], &holder);
    if (!e || !entry_is_block(e)) return nullptr;
    rows.push_back(ref_target(*e));
  }
  for (size_t j = path.size(); j-- > 0;) {
    CELL *e = bsaielm(rows[j], path[j] + 1, &holder);
    if (!e) continue;
    path.resize(j + 1);
    ++path[j];
    return first_leaf(e, path);
  }
  return nullptr;
}

CELL *_PbsaNext(CELL *r, CELL **key_out) {
  extend_mode = false;
  *key_out = nullptr;
  CELL *d = descriptor_of(r);
  CELL *cursor = entry_term(block_entry(r, R_BLOCK));
  if (!data_root(d) || (!is_atom(*cursor) && !is_functor(*cursor))) return nullptr;
  CELL name = atom_of(*cursor);
  std::vector<int64_t> path;
  CELL *e;
  if (is_atom(*cursor)) {
    path.push_back(0);
    e = first_leaf(block_entry(data_root(d), 0), path);
  } else {
    unsigned n = arity_of_word(cursor[1]);
    for (unsigned j = 0; j < n; ++j) {
      CELL a = *deref(cursor + 2 + j);
      if (!is_int(a)) {
        free_cursor_term(r);
        return nullptr;
      }
      path.push_back(int_of(a));
    }
    e = next_position(data_root(d), path);
  }
  free_cursor_term(r);
  if (!e) return nullptr;
  long n = long(path.size());
  CELL *key = _Pmhalloc(n + 2);
  key[0] = make_functor(name);
  key[1] = make_arity_word(unsigned(n), unsigned(n + 2));
  for (long j = 0; j < n; ++j) key[2 + j] = make_int(path[size_t(j)]);
  *block_entry(r, R_BLOCK) = ref_to(key);
  *key_out = block_entry(r, R_BLOCK);
  return e;
}

// ---- the size of a row ----

int _4_cbai(CELL *obj, CELL *slot, CELL *index, CELL *size) {
  P.status = STATUS_SUCCESS;
  CELL *end = _Pbsubref(obj, slot);
  P.status = STATUS_SUCCESS;
  CELL *r = end && is_ref(*end) && is_block_header(*ref_target(*end)) ? ref_target(*end) : nullptr;
  if (!r || !descriptor_of(r) || !is_live_descriptor(descriptor_of(r))) return STATUS_FAIL;
  CELL *d = descriptor_of(r);
  if (descriptor_int(d, D_KIND) != KIND_ARRAY || !data_root(d)) return _Pbsuerr("kind");
  extend_mode = false;
  CELL *holder;
  CELL *e = bsaiary(d, deref(index), &holder);
  if (P.status != STATUS_SUCCESS) return int(P.status);
  return _Pbuint(size, e && entry_is_block(e) ? _Pbsussum(ref_target(*e)) : 0);
}
