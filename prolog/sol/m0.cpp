// m0.cpp: the memory block's layout, the heap and global-stack allocation.
// The heap is an address-ordered first-fit free list of two-cell units between a head
// node at heapbase and an end node in its last two cells; a spare cell beside each keeps
// real blocks from touching them. Before any push, gstack - need > trail, or _Pmovfl runs.
// Every overflow (global and local stack, the reader) ends in _Pmresovfl: one message,
// never silent, and an abort.
#include "m0.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bg1.h"
#include "cxmain.h"
#include "cxmain_debug.h"
#include "i.h"
#include "m1.h"
#include "mg.h"
#include "s.h"

// ---- free-list nodes ----

// A free block is {next, size in units}.
static CELL *&next_of(CELL *block) { return reinterpret_cast<CELL *&>(block[0]); }
static CELL &units_of(CELL *block) { return block[1]; }
static CELL *end_of(CELL *block) { return block + HEAP_UNIT_CELLS * units_of(block); }

// Heap blocks served from C memory that are still in use.
static long foreign_blocks = 0;

long _Pmhforeign() { return foreign_blocks; }

bool heap_block_is_foreign(const CELL *block) {
  return block < P.heapbase || block >= P.heapend;
}

// ---- resource messages ----

// True from a resource message until the abort that follows it has been reported.
static bool resource_abort = false;

void _Pmresmess(const char *text) {
  if (_Pimess_on()) _Pimess(text);
  else _Pierrmess(text);
  resource_abort = true;
}

void _Pmresovfl(const char *text) {
  static bool reporting = false;
  char line[64];
  snprintf(line, sizeof line, "%s\n", text);
  _Pmresmess(line);
  // The ancestors are shown once: an overflow while they are shown only aborts.
  if (!reporting) {
    reporting = true;
    _0display_ancestors();
  }
  reporting = false;
  _Pmghold = 0;
  _0abort();
  // A front end only requests the abort, and the caller cannot go on without the room.
  _Puabend(text);
}

void _Pmabortmess() {
  _Pmghold = 0;
  if (resource_abort) _Pmresmess("\nAbort\n");
  else _Pimess("\nAbort\n");
  resource_abort = false;
}

// ---- layout ----

void _Pminit(long atoms, long heap, long stack) {
  long groups = stack / (GC_GROUP + 2);
  P.lbottom = P.memstart;
  P.gbase = P.memstart + (stack - collector_table_cells(stack));
  P.heapbase = P.gbase;
  P.heapend = P.heapbase + heap;
  P.atomtab = P.heapend;
  P.atomtabend = P.atomtab + atoms;
  P.gcbitmap = P.atomtabend;
  P.gccounts = P.gcbitmap + groups + 1;
  P.atomprime = atoms;
  P.atomcount = 0;
  P.heapcells = heap;
  procedures_changed();  // the records resolved in a former block are gone
  resource_abort = false;
  const char *every = getenv("ORV_GC_EVERY");
  _Pmgevery = every ? atol(every) : 0;

  CELL *head = P.heapbase;
  CELL *end = P.heapend - 2;
  CELL *first = P.heapbase + 3;
  next_of(head) = first;
  units_of(head) = 0;
  next_of(first) = end;
  units_of(first) = CELL((heap - 6) / 2);
  next_of(end) = nullptr;
  units_of(end) = 0;
  P.heapfree = head;

  P.propblocks = P.propcur = new_propblock();
  setatbl(1);
}

// ---- heap allocation ----

static CELL *first_fit(CELL units) {
  CELL *prev = P.heapfree;
  for (CELL *b = next_of(prev); b; prev = b, b = next_of(b)) {
    if (units_of(b) < units) continue;
    if (units_of(b) == units) {
      next_of(prev) = next_of(b);
      return b;
    }
    units_of(b) -= units;
    return end_of(b);
  }
  return nullptr;
}

// True while start-up loads the boot file and the library (_Pmhspill): a request the
// heap cannot meet then takes C memory and is counted, so that start-up finishes and
// can tell how much heap it needs.
static bool startup_spill = false;
static long spilled_cells = 0;

void _Pmhspill(bool on) { startup_spill = on; }
long _Pmhspilled() { return spilled_cells; }

CELL *_Pmhalloc(long n) {
  CELL units = CELL(heap_units(n < 1 ? 1 : n));
  P.heapcells -= long(HEAP_UNIT_CELLS * units);
  intptr_t misses = P.heapgcs;
  for (;;) {
    if (CELL *b = first_fit(units)) return b;
    // The first miss of a request collects the retracted clauses once, if any wait.
    if (P.heapgcs++ != misses || !P.rtlist) break;
    _Pimess("\nHeap GC\n");
    _Pbgcollect();
  }
  if (startup_spill) {
    CELL *b = static_cast<CELL *>(calloc(units, HEAP_UNIT_CELLS * sizeof(CELL)));
    if (!b) _Puabend("Heap exhausted.");
    ++foreign_blocks;
    spilled_cells += long(HEAP_UNIT_CELLS * units);
    return b;
  }
  // Exhausted: request an abort and let the running builtin finish on C memory.
  if (P.pending != PENDING_ABORT) {
    _Pierrmess("\nHeap exhausted.\n");
    resource_abort = true;
  }
  P.pending = PENDING_ABORT;
  P.status = STATUS_ABORT;
  CELL *b = static_cast<CELL *>(calloc(units, HEAP_UNIT_CELLS * sizeof(CELL)));
  if (!b) _Puabend("Heap exhausted.");
  ++foreign_blocks;
  return b;
}

void _Pmhfree(CELL *r, long n) {
  CELL units = CELL(heap_units(n < 1 ? 1 : n));
  P.heapcells += long(HEAP_UNIT_CELLS * units);
  if (heap_block_is_foreign(r)) {
    free(r);
    --foreign_blocks;
    return;
  }
  CELL *b = P.heapfree;
  while (next_of(b) && next_of(b) < r) b = next_of(b);
  CELL *succ = next_of(b);
  units_of(r) = units;
  if (r + HEAP_UNIT_CELLS * units == succ) {
    units_of(r) += units_of(succ);
    next_of(r) = next_of(succ);
  } else {
    next_of(r) = succ;
  }
  if (end_of(b) == r) {
    units_of(b) += units_of(r);
    next_of(b) = next_of(r);
  } else {
    next_of(b) = r;
  }
}

// ---- global stack ----

CELL *_Pmgfalloc(long n) {
  _Pmgcheck(n);
  P.gstack -= n;
  return P.gstack;
}

// An overflow the collector cannot cure is fatal: the next overflow after a collection
// that left at most overflow_floor cells free aborts. Overflows that follow each other
// within one clock second arm the handler too, but only when the collection between
// them freed less than an eighth of the global stack: a program that makes garbage fast
// and keeps little of it overflows often and is cured every time.
enum class OverflowState { normal, repeated, armed };
static OverflowState gcstate = OverflowState::normal;
static time_t gctime = 0;
constexpr long overflow_floor = 2000;

void _Pmovfl() {
  if (_Pmghold) _Pmresovfl("Global stack overflow.");  // addresses are held: no collection
  time_t now = time(nullptr);
  if (gcstate == OverflowState::normal && now == gctime) gcstate = OverflowState::repeated;
  if (gcstate == OverflowState::armed) {
    gcstate = OverflowState::normal;
    _Pmresovfl("Global stack overflow.");
  }
  long before = global_free();
  _0sgc();
  long left = global_free();
  long global_cells = long(P.gbase - P.trailbase);
  if (left <= overflow_floor) gcstate = OverflowState::armed;
  else if (gcstate == OverflowState::repeated)
    gcstate = left - before < global_cells / 8 ? OverflowState::armed : OverflowState::normal;
  gctime = time(nullptr);
}
