// bpattern.cpp: the pattern matcher of reg_match/2. A pattern is a code list of single
// codes, "." for any code, sets in brackets with ranges and negated entries, backslash
// escapes, and "*" repeating the item before it, longest run first with backtracking.
// Nothing of the pattern is kept between tries: a star saves the list position and the
// pushback and reads the rest of the pattern again for each run length. The source, the
// pushback and the item set are globals of the match that runs; a match is not reentrant.
#include "bpattern.h"

#include <vector>

#include "bf1.h"
#include "cstack.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "s.h"

// ---- the pattern source ----

// The list cell that delivers the next code, and whether the pattern has ended: at the
// first cell that is no list cell with a small-integer head, or at a code 0.
struct pattern_source {
  CELL *list;
  bool ended;
  uint16_t pushback;  // bsruk: one code looked at after an item, 0 when none
};

static pattern_source source;

static void start_source(CELL *pattern) {
  source.list = pattern;
  source.ended = false;
  source.pushback = 0;
}

// The next pattern code: the pushback when there is one, else the next code of the list
// modulo 65536; 0 once the pattern has ended.
static unsigned bsrget() {
  if (source.pushback) {
    unsigned c = source.pushback;
    source.pushback = 0;
    return c;
  }
  if (source.ended) return 0;
  CELL *t = deref(source.list);
  if (is_list_cell(t)) {
    CELL *head = deref(t + 2);
    if (is_int(*head)) {
      unsigned c = unsigned(int_of(*head) & 0xFFFF);
      if (c != 0) {
        source.list = t + 3;
        return c;
      }
    }
  }
  source.ended = true;
  return 0;
}

static void push_back(unsigned c) { source.pushback = uint16_t(c); }

// ---- the item set ----

// An entry accepts lo <= code <= hi when inside, every other code when not. An empty
// set means no item: a star after it repeats any code.
struct range_entry {
  uint16_t lo, hi, inside;
};

static std::vector<range_entry> rangeTab;

static void set_single_item(unsigned lo, unsigned hi) {
  rangeTab.clear();
  rangeTab.push_back({uint16_t(lo), uint16_t(hi), 1});
}

static bool rangematch(unsigned code) {
  for (const range_entry &e : rangeTab)
    if (e.inside ? code >= e.lo && code <= e.hi : code < e.lo || code > e.hi) return true;
  return false;
}

// Reads the set after "[" into the item set; false when the pattern ends inside it or a
// range has no upper bound. "^" negates only the entry it starts, a backslash escapes
// the entry's first code, and a range's bounds may come in either order.
static bool getrange() {
  rangeTab.clear();
  for (;;) {
    unsigned c = bsrget();
    if (c == ']') return true;
    range_entry e{0, 0, 1};
    if (c == '\\') {
      c = bsrget();
      if (c == 0) return false;
    } else if (c == '^') {
      e.inside = 0;
      c = bsrget();
    }
    e.lo = e.hi = uint16_t(c);
    unsigned d = bsrget();
    if (d == 0) return false;
    if (d == '-') {
      unsigned bound = bsrget();
      if (bound == 0 || bound == ']') return false;
      if (bound >= e.lo) e.hi = uint16_t(bound);
      else e.lo = uint16_t(bound);
    } else {
      push_back(d);
    }
    rangeTab.push_back(e);
  }
}

// The length of the longest prefix of the n codes that the item set accepts; n when
// there is no item.
static long findlongest(const uint16_t *codes, long n) {
  if (rangeTab.empty() || n <= 0) return n;
  long k = 0;
  while (k < n && rangematch(codes[k])) ++k;
  return k;
}

// ---- matching ----

int _Pregmatch(const uint16_t *s, long n) {
  for (;;) {
    unsigned c = bsrget();
    if (c == 0) return n == 0;
    if (c == '*') {
      // Each star nests one try inside the other; a pattern of very many stars would
      // run off the C stack.
      if (cstack_exhausted()) return -1;
      long k = findlongest(s, n);
      for (long j = k; j >= 0; --j) {
        pattern_source saved = source;
        int r = _Pregmatch(s + j, n - j);
        if (r != 0) return r;
        source = saved;
      }
      // Every run failed: the rest of the pattern is tried once more with no item.
      rangeTab.clear();
      continue;
    }
    unsigned d;
    if (c == '[') {
      if (!getrange()) return 0;
      d = bsrget();
      if (d == '*') {
        push_back(d);
        continue;
      }
      if (n <= 0 || !rangematch(s[0])) return 0;
    } else if (c == '.') {
      d = bsrget();
      if (d == '*') {
        set_single_item(0, 0xFFFF);
        push_back(d);
        continue;
      }
      if (n <= 0) return 0;
    } else {
      if (c == '\\') c = bsrget();
      d = bsrget();
      if (d == '*') {
        set_single_item(c, c);
        push_back(d);
        continue;
      }
      if (n <= 0 || s[0] != c) return 0;
    }
    rangeTab.clear();
    ++s;
    --n;
    push_back(d);
  }
}

// ---- reg_match/2 ----

constexpr long subject_limit = 1000;

// The subject's codes: an atom's name may be of any length, a list holds at most
// subject_limit codes. The list converter accepts one code more than the limit it is
// given, then writes an end mark, so it is given subject_limit - 1 and room for
// subject_limit + 1 codes.
static std::vector<uint16_t> subject_codes;

int _2reg_match(CELL *subject, CELL *pattern) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(subject);
  long n;
  if (is_atom(*t)) {
    const CELL *name = atom_name(atom_of(*t));
    n = long(upayload(*name));
    subject_codes.resize(size_t(n) + 1);
    for (long i = 0; i < n; ++i) subject_codes[size_t(i)] = uint16_t(string_code(name, CELL(i)));
  } else {
    subject_codes.resize(subject_limit + 1);
    n = _Pulstoks(t, subject_codes.data(), subject_limit - 1);
    if (n < 0) return _Pbureterr(ERR_KEY, 1);
  }
  start_source(deref(pattern));
  if (rangeTab.capacity() < 20) rangeTab.reserve(20);
  rangeTab.clear();
  int r = _Pregmatch(subject_codes.data(), n);
  if (r < 0) _Pmresovfl("Stack overflow in reg_match");
  if (r == 0) P.status = STATUS_FAIL;
  return r;
}
