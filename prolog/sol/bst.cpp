// bst.cpp: tree collections, the ordered set (kind 5) and the ordered map (kind 6). Both
// are 2-3 trees whose leaves are collection blocks holding runs of sorted keys, so a
// search is a short descent through 4-cell nodes and a binary search in one block.
// Keys are ordered with every variable equal. A keyed leaf's link cell holds its values
// block, entry for entry. A node is {minimum, child 0, child 1, child 2}: its minimum
// points to entry 0 of its leftmost leaf, which always reads that leaf's smallest key,
// so moving keys between leaves never updates a node. The tree depth grows with the
// logarithm of the size only, so the descents may recurse.
#include "bs2.h"

#include "bc_order.h"
#include "bf1.h"
#include "bg2.h"
#include "m0.h"

// ---- nodes and leaves ----

namespace {

// What one put, get or delete works with.
struct Search {
  CELL *d;      // the descriptor whose element count is kept
  CELL *key;    // the key sought
  CELL *val;    // the value stored by a keyed put
  bool keyed;   // kind 6
  long cap;     // the capacity every leaf has
};

}  // namespace

constexpr long NODE_CELLS = 4;

static bool is_leaf(const CELL *x) { return is_block_header(x[0]); }
static CELL *&child(CELL *x, int i) { return reinterpret_cast<CELL *&>(x[1 + i]); }
static CELL *&node_min(CELL *x) { return reinterpret_cast<CELL *&>(x[0]); }
static CELL *min_of(CELL *x) { return is_leaf(x) ? block_entry(x, 0) : node_min(x); }
static CELL *values_of(CELL *leaf) { return block_link(leaf); }

static int order(CELL *a, CELL *b) { return _Pbc_test0(a, b); }

static void add_count(CELL *d, long delta) {
  set_descriptor_int(d, D_COUNT, descriptor_int(d, D_COUNT) + delta);
}

// A cursor may point to a leaf that is freed: the descriptor's generation changes, and
// a cursor set before is checked before it is read.
static void freed_a_block(CELL *d) {
  set_descriptor_int(d, D_GENERATION, descriptor_int(d, D_GENERATION) + 1);
}

CELL *_PbstallocNode(void) {
  CELL *x = _Pmhalloc(NODE_CELLS);
  for (long i = 0; i < NODE_CELLS; ++i) x[i] = 0;
  return x;
}

static CELL *make_node(CELL *min, CELL *c0, CELL *c1) {
  CELL *x = _PbstallocNode();
  node_min(x) = min;
  child(x, 0) = c0;
  child(x, 1) = c1;
  return x;
}

static void free_leaf(CELL *d, CELL *leaf) {
  _Pbsbfree(leaf);
  freed_a_block(d);
}

// ---- searching ----

// The child of a node the key belongs under: 0, 1 or 2.
static int child_for(CELL *x, CELL *key) {
  if (!child(x, 1)) return 0;
  if (order(min_of(child(x, 1)), key) > 0) return 0;
  return child(x, 2) && order(min_of(child(x, 2)), key) <= 0 ? 2 : 1;
}

static CELL *find_leaf(CELL *x, CELL *key) {
  while (!is_leaf(x)) x = child(x, child_for(x, key));
  return x;
}

// Binary search in a leaf: true when the key is there, at *pos; otherwise *pos is where
// it would go.
static bool find_in_leaf(CELL *leaf, CELL *key, long *pos) {
  long lo = 0, hi = block_used(leaf);
  while (lo < hi) {
    long mid = (lo + hi) / 2;
    int r = order(block_entry(leaf, mid), key);
    if (r == 0) {
      *pos = mid;
      return true;
    }
    if (r < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  *pos = lo;
  return false;
}

// ---- insertion ----

// Moves n entries of one block to another (both ranges within their blocks); the
// source entries become empty.
static void move_entries(CELL *from, long i, CELL *to, long j, long n) {
  if (to == from && j > i) {
    for (long k = n; k-- > 0;) {
      *block_entry(to, j + k) = *block_entry(from, i + k);
      *block_entry(from, i + k) = ENTRY_EMPTY;
    }
    return;
  }
  for (long k = 0; k < n; ++k) {
    CELL c = *block_entry(from, i + k);
    *block_entry(from, i + k) = ENTRY_EMPTY;
    *block_entry(to, j + k) = c;
  }
}

// Moves keys (and their values) between leaves, keeping both used counts.
static void move_keys(const Search &s, CELL *from, long i, CELL *to, long j, long n) {
  move_entries(from, i, to, j, n);
  if (s.keyed) move_entries(values_of(from), i, values_of(to), j, n);
}

static void set_count(const Search &s, CELL *leaf, long n) {
  set_block_used(leaf, n);
  if (s.keyed) set_block_used(values_of(leaf), n);
}

// Puts the key into a leaf; a full leaf splits first, and the new right sibling is
// returned (else 0). The cursor goes to the key's place. Every comparison and copy is
// made before the leaf changes, so a key that ends the run (a cyclic term) leaves the
// tree as it was.
static CELL *add_to_leaf(const Search &s, CELL *leaf) {
  long pos;
  bool found = find_in_leaf(leaf, s.key, &pos);
  CELL key_copy = ENTRY_EMPTY, val_copy = ENTRY_EMPTY;
  if (!found) _Pbgcopyh(s.key, &key_copy);
  if (s.keyed) _Pbgcopyh(s.val, &val_copy);
  CELL *target = leaf, *sibling = nullptr;
  long n = block_used(leaf);
  if (n == s.cap) {
    sibling = _Pbsballoc(s.cap);
    if (s.keyed) block_link(sibling) = _Pbsballoc(s.cap);
    long keep = (s.cap - 1) / 2 + 1;
    move_keys(s, leaf, keep, sibling, 0, n - keep);
    set_count(s, leaf, keep);
    set_count(s, sibling, n - keep);
    if (found ? pos >= keep : pos > keep) {
      target = sibling;
      pos -= keep;
    }
  }
  if (!found) {
    long used = block_used(target);
    move_keys(s, target, pos, target, pos + 1, used - pos);
    *block_entry(target, pos) = key_copy;
    set_count(s, target, used + 1);
    add_count(s.d, 1);
  } else if (s.keyed) {
    _Pbsbnfree(values_of(target), block_entry(values_of(target), pos));
  }
  if (s.keyed) {
    *block_entry(values_of(target), pos) = val_copy;
    set_block_used(values_of(target), block_used(target));
  }
  _Pbsbsetref(target, pos);
  return sibling;
}

// Puts the key below x; returns a new right sibling of x when x split, else 0.
static CELL *add_to_node(const Search &s, CELL *x) {
  if (is_leaf(x)) return add_to_leaf(s, x);
  if (!child(x, 1)) {
    child(x, 1) = add_to_leaf(s, child(x, 0));
    return nullptr;
  }
  switch (child_for(x, s.key)) {
  case 0: {
    CELL *r = add_to_node(s, child(x, 0));
    if (!r) return nullptr;
    if (!child(x, 2)) {
      child(x, 2) = child(x, 1);
      child(x, 1) = r;
      return nullptr;
    }
    CELL *split = make_node(min_of(child(x, 1)), child(x, 1), child(x, 2));
    child(x, 1) = r;
    child(x, 2) = nullptr;
    return split;
  }
  case 2: {
    CELL *r = add_to_node(s, child(x, 2));
    if (!r) return nullptr;
    CELL *split = make_node(min_of(child(x, 2)), child(x, 2), r);
    child(x, 2) = nullptr;
    return split;
  }
  default: {
    CELL *r = add_to_node(s, child(x, 1));
    if (!r) return nullptr;
    if (!child(x, 2)) {
      child(x, 2) = r;
      return nullptr;
    }
    CELL *split = make_node(min_of(r), r, child(x, 2));
    child(x, 2) = nullptr;
    return split;
  }
  }
}

static Search search_for(CELL *d, CELL *key, CELL *val, long kind) {
  CELL *x = data_root(d);
  while (!is_leaf(x)) x = child(x, 0);
  return Search{d, deref(key), val ? deref(val) : nullptr, kind == KIND_KEYEDTREE, block_cap(x)};
}

void _PbstPut(CELL *d, CELL *key, CELL *val, long kind) {
  CELL *root = data_root(d);
  if (!root) {
    _Pbsuerr("tree");
    return;
  }
  Search s = search_for(d, kind == KIND_KEYEDTREE ? key : val, val, kind);
  CELL *r = add_to_node(s, root);
  if (r) data_root(d) = make_node(min_of(root), root, r);
}

CELL *_PbstGet(CELL *d, CELL *key, long kind) {
  CELL *root = data_root(d);
  if (!root) return _Pbsuerr("tree"), nullptr;
  CELL *k = deref(key);
  CELL *leaf = find_leaf(root, k);
  long pos;
  bool found = find_in_leaf(leaf, k, &pos);
  _Pbsbsetref(leaf, pos);
  if (!found) return nullptr;
  return kind == KIND_KEYEDTREE ? block_entry(values_of(leaf), pos) : block_entry(leaf, pos);
}

// ---- deletion ----

// Deletes the key from a leaf; true when the leaf then holds fewer than half its
// capacity.
static bool delete_from_leaf(const Search &s, CELL *leaf) {
  long pos;
  if (!find_in_leaf(leaf, s.key, &pos)) return false;
  long used = block_used(leaf);
  add_count(s.d, _Pbsbnfree(leaf, block_entry(leaf, pos)));
  if (s.keyed) _Pbsbnfree(values_of(leaf), block_entry(values_of(leaf), pos));
  move_keys(s, leaf, pos + 1, leaf, pos, used - pos - 1);
  set_count(s, leaf, used - 1);
  return used - 1 < (s.cap >> 1);
}

static void remove_child(CELL *x, int i) {
  for (int j = i; j < 2; ++j) child(x, j) = child(x, j + 1);
  child(x, 2) = nullptr;
}

// Joins or evens out the underflowing leaf child i of x with a neighbour; true when x
// is left with one child.
static bool merge_leaves(const Search &s, CELL *x, int i) {
  if (!child(x, 0)) return false;
  if (!child(x, 1)) return true;
  int ai = 0;
  if (i == 2) ai = 1;
  if (i == 1) {
    long right = child(x, 2) ? block_used(child(x, 2)) : 0;
    ai = block_used(child(x, 0)) < right ? 1 : 0;
  }
  CELL *a = child(x, ai), *b = child(x, ai + 1);
  long na = block_used(a), nb = block_used(b), total = na + nb;
  if (total <= s.cap) {
    move_keys(s, b, 0, a, na, nb);
    set_count(s, a, total);
    set_count(s, b, 0);
    free_leaf(s.d, b);
    remove_child(x, ai + 1);
  } else {
    long m = total / 2 - na;
    if (m > 0) {
      move_keys(s, b, 0, a, na, m);
      move_keys(s, b, m, b, 0, nb - m);
      set_count(s, a, na + m);
      set_count(s, b, nb - m);
    } else if (m < 0) {
      long k = -m;
      move_keys(s, b, 0, b, k, nb);
      move_keys(s, a, na - k, b, 0, k);
      set_count(s, a, na - k);
      set_count(s, b, nb + k);
    }
  }
  return !child(x, 1);
}

// Child i of x has one child left: it takes one from a neighbour or gives its child to
// one. True when x is left with one child.
static bool merge_node(CELL *x, int i) {
  if (i == 0) {
    CELL *a = child(x, 0), *b = child(x, 1);
    if (child(b, 2)) {
      child(a, 1) = child(b, 0);
      remove_child(b, 0);
      node_min(b) = min_of(child(b, 0));
    } else {
      child(a, 1) = child(b, 0);
      child(a, 2) = child(b, 1);
      _Pmhfree(b, NODE_CELLS);
      remove_child(x, 1);
    }
    return !child(x, 1);
  }
  CELL *a = child(x, i - 1), *b = child(x, i);
  if (child(a, 2)) {
    child(b, 1) = child(b, 0);
    child(b, 0) = child(a, 2);
    child(a, 2) = nullptr;
    node_min(b) = min_of(child(b, 0));
  } else {
    child(a, 2) = child(b, 0);
    _Pmhfree(b, NODE_CELLS);
    remove_child(x, i);
  }
  return !child(x, 1);
}

// Deletes the key below x; true when x underflows.
static bool delete_from_node(const Search &s, CELL *x) {
  if (is_leaf(x)) return delete_from_leaf(s, x);
  int i = child_for(x, s.key);
  if (!delete_from_node(s, child(x, i))) return false;
  return is_leaf(child(x, 0)) ? merge_leaves(s, x, i) : merge_node(x, i);
}

void _PbstDel(CELL *d, CELL *key, long kind) {
  CELL *root = data_root(d);
  if (!root) {
    _Pbsuerr("tree");
    return;
  }
  Search s = search_for(d, key, nullptr, kind);
  if (delete_from_node(s, root) && !is_leaf(child(root, 0)) && !child(root, 1)) {
    CELL *only = child(root, 0);
    for (long i = 0; i < NODE_CELLS; ++i) root[i] = only[i];
    _Pmhfree(only, NODE_CELLS);
  }
  CELL *leaf = find_leaf(root, s.key);
  long pos;
  find_in_leaf(leaf, s.key, &pos);
  _Pbsbsetref(leaf, pos);
}

// ---- iteration ----

void _PbstReset(CELL *reference) {
  CELL *x = data_root(descriptor_of(reference));
  if (!x) return;
  while (!is_leaf(x)) x = child(x, 0);
  _Pbsbsetref(block_used(x) ? x : nullptr, 0);
}

// The leftmost leaf whose smallest key comes after f, or 0.
static CELL *next_leaf(CELL *x, CELL *f) {
  if (is_leaf(x)) return block_used(x) && order(block_entry(x, 0), f) > 0 ? x : nullptr;
  if (!child(x, 1)) return next_leaf(child(x, 0), f);
  if (order(min_of(child(x, 1)), f) > 0) {
    CELL *r = next_leaf(child(x, 0), f);
    if (r) return r;
  }
  if (!child(x, 2) || order(min_of(child(x, 2)), f) > 0) {
    CELL *r = next_leaf(child(x, 1), f);
    if (r) return r;
  }
  return child(x, 2) ? next_leaf(child(x, 2), f) : nullptr;
}

static bool holds_leaf(CELL *x, const CELL *leaf) {
  if (is_leaf(x)) return x == leaf;
  for (int i = 0; i < 3 && child(x, i); ++i)
    if (holds_leaf(child(x, i), leaf)) return true;
  return false;
}

bool tree_holds_leaf(CELL *d, const CELL *leaf) { return data_root(d) && holds_leaf(data_root(d), leaf); }

// The leaf of a reference's cursor, 0 at the end. The address is compared with the
// tree's leaves before it is read when a leaf was freed since the cursor was set; a
// cursor whose leaf is gone raises (8, 1), one stored by $cbref/4 is at the end.
static CELL *cursor_leaf(CELL *r, CELL *root) {
  CELL c = *block_entry(r, R_BLOCK);
  if (c == 0 || !is_ref(c)) return nullptr;
  CELL *leaf = ref_target(c);
  CELL *d = descriptor_of(r);
  if (*block_entry(r, R_GENERATION) == *block_entry(d, D_GENERATION)) return leaf;
  if (!holds_leaf(root, leaf)) {
    if (*block_entry(r, R_GENERATION) != make_int(-1)) _Pbsuerr("cursor");
    return nullptr;
  }
  *block_entry(r, R_GENERATION) = *block_entry(d, D_GENERATION);
  return leaf;
}

CELL *_PbstNext(CELL *reference, CELL **key_out, long kind) {
  CELL *root = data_root(descriptor_of(reference));
  if (!root) return nullptr;
  CELL *leaf = cursor_leaf(reference, root);
  if (!leaf) return nullptr;
  CELL ic = *block_entry(reference, R_INDEX);
  long i = is_int(ic) && int_of(ic) > 0 ? long(int_of(ic)) : 0;
  if (i >= block_used(leaf)) {
    leaf = block_used(leaf) ? next_leaf(root, block_entry(leaf, 0)) : nullptr;
    i = 0;
    if (!leaf) {
      _Pbsbsetref(nullptr, 0);
      return nullptr;
    }
  }
  CELL *result = block_entry(leaf, i);
  if (kind == KIND_KEYEDTREE) {
    *key_out = result;
    result = block_entry(values_of(leaf), i);
  }
  if (i + 1 < block_used(leaf))
    _Pbsbsetref(leaf, i + 1);
  else
    _Pbsbsetref(next_leaf(root, block_entry(leaf, 0)), 0);
  return result;
}

// ---- release ----

static void free_node(CELL *x) {
  if (is_leaf(x)) {
    _Pbsbfree(x);
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (child(x, i)) free_node(child(x, i));
  _Pmhfree(x, NODE_CELLS);
}

void _Pbstfree(CELL *d) {
  CELL *root = data_root(d);
  data_root(d) = nullptr;
  _Pbsbfree(d);
  if (root) free_node(root);
}
