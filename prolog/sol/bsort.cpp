// bsort.cpp: sorting of lists. Every sort is a stable merge sort over an array of the
// elements' cells: n log n comparisons, and no recursion on the list, so a long list
// costs no C stack. A sort takes one global-stack block: room for the result list above
// the array and its merge buffer. The result is written at the block's top end and
// every cell below it is given back, so only the result stays on the stack.
#include "bsort.h"

#include <algorithm>
#include <vector>

#include "bc_order.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "m0.h"
#include "m1.h"
#include "u.h"

// ---- common ----

static int fail() {
  P.status = STATUS_FAIL;
  return 0;
}

static bool is_nil(const CELL *t) { return *t == make_atom(_P_nil); }

static bool is_pair(const CELL *t) {
  return is_functor(*t) && atom_of(*t) == _P_minus && arity_of_word(t[1]) == 2;
}

// An argument as a term that global cells may refer to: a local unbound variable gets
// a global one in its place.
static CELL *global_term(CELL *t) {
  _Pmgcheck(2);
  return _cUXglobalize(t);
}

// ---- the two orders ----

// An element of a sort: the cell that the result list holds, and the cell that the order
// reads: the element itself for sort/2, the pair's key for keysort/2. Both are cells as
// a list slot holds them, immediates by value, so comparing two small integers reads
// no other memory; an unbound variable is held by reference, never by value.
struct entry {
  CELL key;
  CELL term;
};
static_assert(sizeof(entry) == 2 * sizeof(CELL));

static entry term_entry(CELL *t) {
  CELL c = cell_for(deref(t));
  return {c, c};
}

// t is a pair.
static entry key_entry(CELL *t) {
  t = deref(t);
  return {cell_for(deref(t + 2)), ref_to(t)};
}

// Terms that the standard order finds equal have one shape; they are identical unless
// at some place one holds a float and the other an integer of the same value. The
// first such place from the left decides: the float comes first.
static std::vector<ArgPairs> float_first_store;

static int float_first(CELL *a, CELL *b) {
  WorkStack<ArgPairs> pending(float_first_store);
  do {
    a = deref(a);
    b = deref(b);
    if (a == b) continue;
    bool fa = *a == real_header, fb = *b == real_header;
    if (fa != fb) return fa ? -1 : 1;
    unsigned n = is_functor(*a) ? arity_of_word(a[1]) : 0;
    if (n > 0) pending.push({a + 2, b + 2, n});
  } while (next_pair(pending, a, b));
  return 0;
}

static int small_order(CELL a, CELL b) { return int_of(a) < int_of(b) ? -1 : int_of(a) > int_of(b); }

[[gnu::always_inline]] static inline int term_order(entry *a, entry *b) {
  if (is_int(a->key) && is_int(b->key)) return small_order(a->key, b->key);
  int c = _Pbc_test(&a->key, &b->key);
  // One cell twice (a constant, or one term) holds no float against an integer.
  if (c != 0 || a->key == b->key) return c;
  return float_first(&a->key, &b->key);
}

[[gnu::always_inline]] static inline int key_order(entry *a, entry *b) {
  if (is_int(a->key) && is_int(b->key)) return small_order(a->key, b->key);
  return _Pbc_test(&a->key, &b->key);
}

// ---- the merge sort ----

// The sorts and merges below take the order as a template argument, term_order or
// key_order, so that its common cases are decided in line.

// Runs this short are sorted by insertion before the merges begin.
constexpr long RUN = 8;

// Both sorts keep equal elements in their input order: an element moves before an
// earlier one only when it is strictly less.
template <auto order>
static void insertion_sort(entry *a, long n) {
  for (long i = 1; i < n; ++i) {
    entry x = a[i];
    long j = i;
    for (; j > 0 && order(&x, &a[j - 1]) < 0; --j) a[j] = a[j - 1];
    a[j] = x;
  }
}

template <auto order>
static void merge_runs(entry *from, long lo, long mid, long hi, entry *to) {
  long i = lo, j = mid, k = lo;
  while (i < mid && j < hi) to[k++] = order(&from[j], &from[i]) < 0 ? from[j++] : from[i++];
  while (i < mid) to[k++] = from[i++];
  while (j < hi) to[k++] = from[j++];
}

// Sorts a[0..n) with the buffer work[0..n); returns whichever of the two holds the result.
template <auto order>
static entry *merge_sort(entry *a, entry *work, long n) {
  for (long i = 0; i < n; i += RUN) insertion_sort<order>(a + i, std::min(RUN, n - i));
  entry *from = a, *to = work;
  for (long width = RUN; width < n; width *= 2) {
    for (long lo = 0; lo < n; lo += 2 * width) {
      _Pppoll();
      long mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      if (mid < hi && order(&from[mid], &from[mid - 1]) < 0)
        merge_runs<order>(from, lo, mid, hi, to);
      else std::copy(from + lo, from + hi, to + lo);  // already in order
    }
    std::swap(from, to);
  }
  return from;
}

// Keeps one of each run of identical neighbours; returns the count kept.
static long merge_identical(entry *a, long n) {
  long m = n > 0 ? 1 : 0;
  for (long i = 1; i < n; ++i)
    if (!_Pbc_equ(&a[m - 1].term, &a[i].term)) a[m++] = a[i];
  return m;
}

// ---- the block of a sort ----

// Room for a result of up to n elements (3n + 1 cells: the tail slot of a list cell is
// the header of the next one) above the entries and their merge buffer.
struct workspace {
  CELL *result;
  long n;
  entry *entries;
  entry *work;
};

constexpr long ENTRY_WORDS = long(sizeof(entry) / sizeof(CELL));

// The cells a workspace of n entries takes, and those that turning n unbound elements
// into pairs takes: a sort makes room for both first and holds the collector off, since
// its entries and workspace keep addresses of the global stack until finish.
constexpr long workspace_cells(long n) { return 3 * n + 1 + 2 * ENTRY_WORDS * n; }
constexpr long pair_cells(long n) { return 4 * n; }

static workspace reserve(long n) {
  workspace w;
  w.n = n;
  w.result = _Pmgfalloc(3 * n + 1);
  w.entries = reinterpret_cast<entry *>(_Pmgfalloc(2 * ENTRY_WORDS * n));
  w.work = w.entries + n;
  return w;
}

// Writes the terms of m entries (m <= w.n) as a list ending in tail at the top end of the
// block, gives back every cell below the list and unifies the list with result.
static int finish(const workspace &w, const entry *entries, long m, CELL tail, CELL *result) {
  CELL made = tail;
  if (m == 0) {
    P.gstack = w.result + 3 * w.n + 1;
  } else {
    CELL *first = w.result + 3 * (w.n - m);
    CELL *cell = first;
    for (long i = 0; i < m; ++i, cell += 3) {
      cell[0] = make_functor(_P_dot);
      cell[1] = make_arity_word(2, 0);
      cell[2] = entries[i].term;
    }
    *cell = tail;
    P.gstack = first;
    made = ref_to(first);
    // An unbound result takes the list, as the unifier would bind it.
    CELL *r = deref(result);
    if (*r == T_VAR) {
      bind(r, made);
      return 1;
    }
  }
  return _Pbunify(result, &made);
}

// ---- elements ----

// A list cell takes three cells, so a list of more cells than a third of the memory block
// goes round a cycle: the walk ends as the other walkers' do, as a global-stack overflow.
static long most_cells() { return long(P.memend - P.memstart + 1) / 3; }

// The number of list cells from list on, and the dereferenced end after them.
static long count_cells(CELL *list, CELL **end) {
  long n = 0, most = most_cells();
  CELL *t = deref(list);
  for (; is_list_cell(t); t = deref(t + 3))
    if (++n > most) walk_overflow();
  *end = t;
  return n;
}

// The end after the first n list cells of list, or 0 when the list is shorter.
static CELL *skip_cells(CELL *list, int64_t n) {
  long most = most_cells();
  CELL *t = deref(list);
  for (int64_t i = 0; i < n; ++i, t = deref(t + 3)) {
    if (!is_list_cell(t)) return nullptr;
    if (i > most) walk_overflow();
  }
  return t;
}

static void gather(CELL *list, long n, bool keys, entry *entries) {
  CELL *t = deref(list);
  for (long i = 0; i < n; ++i, t = deref(t + 3))
    entries[i] = keys ? key_entry(t + 2) : term_entry(t + 2);
}

// A term that a key sort takes: a pair, or an unbound variable, which is bound to a pair
// of two fresh variables. False for any other term.
static bool make_pair(CELL *t) {
  t = deref(t);
  if (*t != T_VAR) return is_pair(t);
  CELL *pair = _Pmgfalloc(4);  // leaves a cell free for the trail entry
  pair[0] = make_functor(_P_minus);
  pair[1] = make_arity_word(2, 4);
  pair[2] = T_VAR;
  pair[3] = T_VAR;
  bind(t, ref_to(pair));
  return true;
}

static bool make_pairs(CELL *list, long n) {
  CELL *t = deref(list);
  for (long i = 0; i < n; ++i, t = deref(t + 3))
    if (!make_pair(t + 2)) return false;
  return true;
}

// ---- sorts ----

// Sorts the first n elements of list into a proper list unified with result.
static int sort_cells(CELL *list, long n, bool keys, CELL *result) {
  CELL nil = make_atom(_P_nil);
  if (n == 0) return _Pbunify(result, &nil);
  _Pmgreserve((keys ? pair_cells(n) : 0) + workspace_cells(n));
  if (keys && !make_pairs(list, n)) {
    _Pmgrelease();
    return fail();
  }
  workspace w = reserve(n);
  gather(list, n, keys, w.entries);
  entry *sorted = keys ? merge_sort<key_order>(w.entries, w.work, n)
                       : merge_sort<term_order>(w.entries, w.work, n);
  long m = keys ? n : merge_identical(sorted, n);
  _Pmgrelease();
  return finish(w, sorted, m, nil, result);
}

// The entry: an unbound list is the empty list; anything but a proper list fails.
static int sort_list(CELL *list, CELL *sorted, bool keys) {
  P.status = STATUS_SUCCESS;
  CELL *l = deref(list);
  if (*l == T_VAR) return _Pbuatom(l, _P_nil) && _Pbuatom(sorted, _P_nil);
  CELL *end;
  long n = count_cells(l, &end);
  if (!is_nil(end)) return fail();
  return sort_cells(list, n, keys, sorted);
}

// Sorts the first count elements of list; rest is unified with what follows them.
static int sort_counted(CELL *count, CELL *list, CELL *sorted, CELL *rest, bool keys) {
  P.status = STATUS_SUCCESS;
  CELL *c = deref(count);
  if (!is_int(*c) || int_of(*c) < 1) return fail();
  if (!skip_cells(list, int_of(*c))) return fail();
  if (!sort_cells(list, long(int_of(*c)), keys, sorted)) return 0;
  CELL after = cell_for(skip_cells(list, int_of(*c)));  // the sort may have collected
  return _Pbunify(rest, &after);
}

// Two elements before tail, in order; sort/2's step merges them when they are identical.
static int sort_pair(CELL *a, CELL *b, CELL *tail, CELL *pair, bool keys) {
  P.status = STATUS_SUCCESS;
  _Pmgreserve(6 + pair_cells(2) + workspace_cells(2));
  CELL *x = global_term(a), *y = global_term(b);
  CELL end = cell_for(global_term(tail));
  if (keys && !(make_pair(x) && make_pair(y))) {
    _Pmgrelease();
    return fail();
  }
  entry two[2] = {keys ? key_entry(x) : term_entry(x), keys ? key_entry(y) : term_entry(y)};
  if ((keys ? key_order : term_order)(&two[1], &two[0]) < 0) std::swap(two[0], two[1]);
  long m = !keys && _Pbc_equ(x, y) ? 1 : 2;
  workspace w = reserve(2);
  _Pmgrelease();
  return finish(w, two, m, end, pair);
}

// Merges two sorted lists until one of them ends in []; the rest of the other becomes
// the tail of the result. On a tie the element of the first list comes first; sort/2's
// merge drops the second of two identical elements.
static int merge_lists(CELL *first, CELL *second, CELL *merged, bool keys) {
  P.status = STATUS_SUCCESS;
  CELL *end1, *end2;
  long n1 = count_cells(first, &end1), n2 = count_cells(second, &end2);
  _Pmgreserve((keys ? pair_cells(n1 + n2) : 0) + workspace_cells(n1 + n2));
  if (keys && !(make_pairs(first, n1) && make_pairs(second, n2))) {
    _Pmgrelease();
    return fail();
  }
  int (*order)(entry *, entry *) = keys ? key_order : term_order;
  workspace w = reserve(n1 + n2);
  _Pmgrelease();  // nothing below allocates until finish
  CELL *s1 = deref(first), *s2 = deref(second);
  long k = 0;
  while (is_list_cell(s1) && is_list_cell(s2)) {
    entry h1 = keys ? key_entry(s1 + 2) : term_entry(s1 + 2);
    entry h2 = keys ? key_entry(s2 + 2) : term_entry(s2 + 2);
    if (order(&h2, &h1) < 0) {
      w.entries[k++] = h2;
      s2 = deref(s2 + 3);
      continue;
    }
    w.entries[k++] = h1;
    s1 = deref(s1 + 3);
    if (!keys && _Pbc_equ(&h1.term, &h2.term)) s2 = deref(s2 + 3);
  }
  CELL tail;
  if (is_nil(s1)) tail = cell_for(s2);
  else if (is_nil(s2)) tail = cell_for(s1);
  else return fail();
  return finish(w, w.entries, k, tail, merged);
}

// ---- builtins ----

extern "C" {

int _Pbsort(CELL *list, CELL *sorted) { return sort_list(list, sorted, false); }
int _Pbkeysort(CELL *list, CELL *sorted) { return sort_list(list, sorted, true); }

int _2_so(CELL *list, CELL *sorted) { return _Pbsort(list, sorted); }
int _4_so(CELL *count, CELL *list, CELL *sorted, CELL *rest) {
  return sort_counted(count, list, sorted, rest, false);
}
int _4_sc(CELL *a, CELL *b, CELL *tail, CELL *pair) { return sort_pair(a, b, tail, pair, false); }
int _3_sm(CELL *first, CELL *second, CELL *merged) {
  return merge_lists(first, second, merged, false);
}

int _2_su(CELL *list, CELL *sorted) { return _Pbkeysort(list, sorted); }
int _4_su(CELL *count, CELL *list, CELL *sorted, CELL *rest) {
  return sort_counted(count, list, sorted, rest, true);
}
int _4_sd(CELL *a, CELL *b, CELL *tail, CELL *pair) { return sort_pair(a, b, tail, pair, true); }
int _3_sq(CELL *first, CELL *second, CELL *merged) {
  return merge_lists(first, second, merged, true);
}

}  // extern "C"
