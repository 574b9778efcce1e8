// m0.h: the memory block's layout, the heap, the global stack and running out of them.
#ifndef ORV_M0_H
#define ORV_M0_H

#include "prolog.h"

extern "C" {

// The heap hands out units of two cells: a free block keeps {next, size in units}.
constexpr long HEAP_UNIT_CELLS = 2;
constexpr long heap_units(long cells) { return (cells + 1) / 2; }

// The block keeps room for a stack collector's tables: one mark bit per global-stack
// cell and one free count per group of GC_GROUP cells; a cell of either table covers one
// group.
constexpr long GC_GROUP = 64;

// Cells the two collector tables take from the top of a stack budget of stack cells:
// the stacks lose two cells for every GC_GROUP + 2.
constexpr long collector_table_cells(long stack) { return 2 * (stack / (GC_GROUP + 2)) + 4; }

// Lays out the block from P.memstart/P.memend: stacks, heap, atom table, collector
// tables; builds the free list, the first property pool and the predefined table. The
// block comes zeroed, so the atom table is empty without a write: only the pages that
// are used get touched.
void _Pminit(long atoms, long heap, long stack);

// A heap block of at least n cells; never 0 (see the exhaustion path). Not cleared.
CELL *_Pmhalloc(long n);
// Gives a block back; n is the count it was allocated with.
void _Pmhfree(CELL *block, long n);
// Lowers the global-stack top by n cells and returns it; more than n cells must be free.
CELL *_Pmgfalloc(long n);
// Global-stack overflow: runs the stack collector and returns, unless the collection of
// the previous overflow could not cure it; then it writes "Global stack overflow.",
// shows the ancestors and aborts.
void _Pmovfl(void);

// A run out of a resource (a stack, the reader's room, the heap) never ends unseen: its
// message goes where informational messages go, or to user error when they are off
// (standard output is no terminal), and so does the report of the abort that follows.
void _Pmresmess(const char *text);
// The overflow routine of the stacks and the reader: writes text and a line feed as a
// resource message and aborts. With a front end, which only requests the abort, the
// process ends: the overflowing caller cannot go on.
[[noreturn]] void _Pmresovfl(const char *text);
// The report of an abort: "\nAbort\n" as a resource message after one, else as an
// informational message.
void _Pmabortmess(void);

}  // extern "C"

// Free cells between the global-stack top and the trail top.
inline long global_free() { return long(P.gstack - P.trail); }

// Collect-on-demand, a setting for test runs (ORV_GC_EVERY=N in the environment when the
// block is laid out): every N-th check of the global stack collects first (N = 1: every
// check), so that a run meets the collector wherever it may run.
extern long _Pmgevery;
// Nonzero while code that keeps addresses of the global stack across its own
// allocations runs (_Pmgreserve): nothing collects then, and an overflow is reported
// and aborts. An error report or an abort ends every hold.
extern int _Pmghold;
void _Pmgevery_collect();

// Makes more than n cells free on the global stack: the overflow handler runs until
// they are.
inline void _Pmgcheck(long n) {
  if (_Pmgevery && !_Pmghold) [[unlikely]]
    _Pmgevery_collect();
  while (global_free() <= n) _Pmovfl();
}

// Makes room for n cells and holds collection off until _Pmgrelease: what the code in
// between allocates stays where it is, so it may keep the addresses.
inline void _Pmgreserve(long n) {
  _Pmgcheck(n);
  ++_Pmghold;
}
inline void _Pmgrelease() { --_Pmghold; }

// While on, heap requests that the heap cannot meet are served from C memory without an
// abort: start-up turns it on while it loads the boot file and the built-in library.
// _Pmhspilled counts the cells so served.
void _Pmhspill(bool on);
long _Pmhspilled();

// True when a block lies outside the heap (served by the C allocator after exhaustion).
bool heap_block_is_foreign(const CELL *block);
// The number of such blocks in use: a memory image cannot hold them.
long _Pmhforeign();

#endif
