// bsh.cpp: hash collections, the set (kind 3) and the map (kind 4), kept in one
// collection block each with open addressing and linear probing. A deleted entry stays
// as a tombstone until the table is rebuilt. The table grows to the next magnitude when
// a put finds it three quarters full and shrinks to the previous one when a delete
// leaves it less than a quarter full; rebuilding moves the entries' cells, never the
// terms. A map's values block hangs on the table's link cell, entry for entry.
#include "bs2.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "bf1.h"
#include "bg2.h"
#include "cxmain.h"
#include "u.h"

// ---- hash and equality of keys ----

// Both walk the term with a work stack, so deep keys use no C stack. A finite term has
// fewer cells than the memory block; a walk that visits more goes round a cyclic term.
static std::vector<ArgRun> hash_store;
static std::vector<ArgPairs> equal_store;

static size_t walk_limit() { return size_t(P.memend - P.memstart + 1); }

static uint64_t float_bits(const CELL *box) {
  double v;
  memcpy(&v, box + 1, sizeof v);
  if (v == 0.0) v = 0.0;  // 0.0 and -0.0 are one key
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  return bits;
}

static CELL long_words(CELL header) { return upayload(header) == 0 ? 1 : upayload(header) + 1; }
static CELL string_length(CELL header) { return upayload(header); }

// The sum over the term's cells, in unsigned 64-bit arithmetic: compound headers,
// immediate arguments, number values and string codes; unbound variables add nothing.
static uint64_t term_sum(CELL *t) {
  uint64_t sum = 0;
  size_t steps = 0, limit = walk_limit();
  WorkStack<ArgRun> work(hash_store);
  do {
    if (++steps > limit) walk_overflow();
    CELL *x = deref(t);
    CELL c = *x;
    if (c == T_VAR) continue;
    if (is_immediate(c)) {
      sum += c;
      continue;
    }
    switch (tag_of(c)) {
    case T_FUNCTOR:
      sum += c;
      if (arity_of_word(x[1]) > 0) work.push(ArgRun{x + 2, arity_of_word(x[1])});
      break;
    case T_LONG:
      for (CELL i = 1; i <= long_words(c); ++i) sum += x[i];
      break;
    case T_REAL:
      sum += float_bits(x);
      break;
    case T_STRING:
      for (CELL i = 0; i < string_length(c); ++i) sum = sum * 31 + string_code(x, i);
      break;
    case T_ADDR:
      sum += x[1];
      break;
    default:
      break;
    }
  } while (next_arg(work, t));
  return sum;
}

// The sum is mixed so that keys whose cells differ in their upper bits only spread
// over the table.
static uint64_t term_hash(CELL *t) {
  uint64_t h = term_sum(t);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

static bool strings_equal(const CELL *a, const CELL *b) {
  for (CELL i = 0; i < string_length(a[0]); ++i)
    if (string_code(a, i) != string_code(b, i)) return false;
  return true;
}

static bool floats_equal(const CELL *a, const CELL *b) {
  double u, v;
  memcpy(&u, a + 1, sizeof u);
  memcpy(&v, b + 1, sizeof v);
  return u == v;
}

// Whether the cells x and y, both dereferenced, start one key; *pairs is set to the
// number of argument pairs still to compare (compounds).
static bool cells_equal(CELL *x, CELL *y, unsigned *pairs) {
  *pairs = 0;
  if (*x == T_VAR) return *y == T_VAR;
  if (*x != *y) return false;
  if (is_immediate(*x)) return true;
  switch (tag_of(*x)) {
  case T_FUNCTOR:
    if (arity_of_word(x[1]) != arity_of_word(y[1])) return false;
    *pairs = arity_of_word(x[1]);
    return true;
  case T_LONG:
    for (CELL i = 1; i <= long_words(*x); ++i)
      if (x[i] != y[i]) return false;
    return true;
  case T_REAL:
    return floats_equal(x, y);
  case T_STRING:
    return strings_equal(x, y);
  case T_ADDR:
    return x[1] == y[1];
  default:
    return false;
  }
}

// Whether the stored entry a and the key b are one key: all variables are one key,
// numbers are equal when of one type and value, strings when their codes are.
static bool keys_equal(CELL *a, CELL *b) {
  size_t steps = 0, limit = walk_limit();
  WorkStack<ArgPairs> work(equal_store);
  do {
    if (++steps > limit) walk_overflow();
    CELL *x = deref(a), *y = deref(b);
    unsigned pairs;
    if (!cells_equal(x, y, &pairs)) return false;
    if (pairs > 0) work.push(ArgPairs{x + 2, y + 2, pairs});
  } while (next_pair(work, a, b));
  return true;
}

// ---- probing ----

// The index of the live entry equal to the key, or else of the first empty entry of
// the probe sequence, or else of its first tombstone. The load stays below three
// quarters, so there always is one of them.
static long probe(CELL *table, CELL *key) {
  long size = block_cap(table);
  long i = long(term_hash(key) % uint64_t(size));
  long tombstone = -1;
  for (long n = 0; n < size; ++n, i = i + 1 == size ? 0 : i + 1) {
    CELL *e = block_entry(table, i);
    if (*e == ENTRY_EMPTY) return i;
    if (*e == ENTRY_DELETED) {
      if (tombstone < 0) tombstone = i;
      continue;
    }
    if (keys_equal(e, key)) return i;
  }
  return tombstone;
}

static long find(CELL *table, CELL *key) {
  long i = probe(table, key);
  return i >= 0 && !entry_is_vacant(*block_entry(table, i)) ? i : -1;
}

// ---- growing and shrinking ----

static void add_count(CELL *d, long delta) {
  set_descriptor_int(d, D_COUNT, descriptor_int(d, D_COUNT) + delta);
}

// Moves the live entries into a new table of at least n entries, which becomes the data
// root; false (with error (8, 1)) when no block is that large.
static bool rehash(CELL *d, bool keyed, long n) {
  if (n > block_capacity(MAX_MAGNITUDE)) return _Pbsuerr("table"), false;
  CELL *old = data_root(d);
  CELL *table = _Pbsballoc(n);
  long size = block_cap(table);
  set_block_used(table, block_used(old));
  CELL *values = nullptr, *old_values = keyed ? block_link(old) : nullptr;
  if (keyed) {
    values = _Pbsballoc(size);
    set_block_used(values, block_used(old_values));
    block_link(table) = values;
  }
  for (long i = block_cap(old); i-- > 0;) {
    CELL *e = block_entry(old, i);
    if (entry_is_vacant(*e)) continue;
    long j = probe(table, e);
    *block_entry(table, j) = *e;
    *e = ENTRY_EMPTY;
    if (keyed) {
      *block_entry(values, j) = *block_entry(old_values, i);
      *block_entry(old_values, i) = ENTRY_EMPTY;
    }
  }
  _Pbsbfree(old);
  data_root(d) = table;
  set_descriptor_int(d, D_GENERATION, descriptor_int(d, D_GENERATION) + 1);
  return true;
}

// ---- element routines ----

void _PbshPut(CELL *d, CELL *key, CELL *val, long kind) {
  CELL *table = data_root(d);
  if (!table) {
    _Pbsuerr("hash");
    return;
  }
  bool keyed = kind == KIND_KEYEDHASH;
  long size = block_cap(table);
  if (block_used(table) >= 3 * size / 4) {
    if (!rehash(d, keyed, 2 * size)) return;
    table = data_root(d);
  }
  CELL *k = deref(keyed ? key : val);
  long i = probe(table, k);
  CELL *e = block_entry(table, i);
  CELL val_copy = ENTRY_EMPTY;
  if (keyed) _Pbgcopyh(deref(val), &val_copy);
  if (entry_is_vacant(*e)) {
    CELL key_copy = ENTRY_EMPTY;
    _Pbgcopyh(k, &key_copy);  // a tombstone is overwritten only by a whole key
    *e = key_copy;
    set_block_used(table, block_used(table) + 1);
    add_count(d, 1);
  }
  if (!keyed) return;
  CELL *values = block_link(table);
  _Pbsbnfree(values, block_entry(values, i));
  *block_entry(values, i) = val_copy;
  set_block_used(values, block_used(table));
}

CELL *_PbshGet(CELL *d, CELL *key, long kind) {
  CELL *table = data_root(d);
  if (!table) return _Pbsuerr("hash"), nullptr;
  long i = find(table, deref(key));
  if (i < 0) return nullptr;
  return block_entry(kind == KIND_KEYEDHASH ? block_link(table) : table, i);
}

void _PbshDel(CELL *d, CELL *key, long kind) {
  CELL *table = data_root(d);
  if (!table) {
    _Pbsuerr("hash");
    return;
  }
  bool keyed = kind == KIND_KEYEDHASH;
  long i = find(table, deref(key));
  if (i < 0) return;
  if (keyed) _Pbsbnfree(block_link(table), block_entry(block_link(table), i));
  add_count(d, _Pbsbnfree(table, block_entry(table, i)));
  *block_entry(table, i) = ENTRY_DELETED;
  long size = block_cap(table);
  if (block_used(table) < size / 4) rehash(d, keyed, size / 2 - 1);
}

// The table of a reference's cursor, or 0 at the end. A cursor set before the table was
// rebuilt raises (8, 1); one stored by $cbref/4 that names no table is at the end.
static CELL *cursor_table(CELL *r) {
  CELL *d = descriptor_of(r);
  CELL c = *block_entry(r, R_BLOCK);
  CELL generation = *block_entry(r, R_GENERATION);
  bool current = c != 0 && is_ref(c) && ref_target(c) == data_root(d);
  if (generation == *block_entry(d, D_GENERATION) || generation == make_int(-1))
    return current ? data_root(d) : nullptr;
  _Pbsuerr("cursor");
  return nullptr;
}

CELL *_PbshNext(CELL *reference, CELL **key_out, long kind) {
  CELL *table = cursor_table(reference);
  if (!table) return nullptr;
  CELL ic = *block_entry(reference, R_INDEX);
  long i = is_int(ic) && int_of(ic) > 0 ? long(int_of(ic)) : 0;
  for (long size = block_cap(table); i < size; ++i) {
    CELL *e = block_entry(table, i);
    if (entry_is_vacant(*e)) continue;
    _Pbsbsetref(table, i + 1);
    if (kind != KIND_KEYEDHASH) return e;
    *key_out = e;
    return block_entry(block_link(table), i);
  }
  _Pbsbsetref(table, i);
  return nullptr;
}
