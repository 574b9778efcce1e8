// u.h: term blocks: heap copies of terms, cell and byte copies, float boxes, compounds
// of fresh variables on the global stack, and the work stacks of the term walkers.
#ifndef ORV_U_H
#define ORV_U_H

#include <cstddef>
#include <new>
#include <vector>

#include "prolog.h"

extern "C" {

void _Pcellcpy(CELL *dst, const CELL *src, long n);
void _Pbytecpy(void *dst, const void *src, long n);
long _Pusize(const CELL *t);
long _Puevalsize(CELL *t);
CELL *_Puhbuild(CELL *t, CELL *cell, CELL *free);
void _Puhfree(CELL *block);
double _Prvalof8(const CELL *box);
void _Prsetreal8(CELL *box, double value);
CELL *_Pugcompound(long n);

}  // extern "C"

// Cells of a box (integer, float, address or string) from its header.
long box_cells(CELL header);
// A float box on the global stack.
CELL *make_real(double value);

// ---- cells and places ----

// The header of a box or a compound: the cell is neither a reference nor an immediate.
constexpr bool is_structure(CELL c) { return !is_ref(c) && !(c & 2); }

// A live term lies on the stacks, from the block's start to gbase; a stored term lies in
// the heap above, or outside the block (clauses that a small heap spills into C memory,
// the constant tables of loaded modules), wherever C memory happens to be. The upper
// bound is tested first: a heap cell fails it.
[[gnu::always_inline]] inline bool on_stack(const CELL *t) {
  return t <= P.gbase && t >= P.memstart;
}

// ---- work stacks of the term walkers ----

// Walkers never recurse on the C stack: what a walk still has to visit waits on a work
// stack whose first items lie in a small array in the walker's frame and the rest in a
// store outside the memory block. Each walker owns one store, kept from walk to walk, and
// no walker runs inside itself, so a walk ended by a long jump leaves nothing to undo.
// Each pending item stands for a distinct compound on the path from the walk's root, and
// a compound takes at least three cells, so no finite term keeps more items pending than
// a third of the memory block's cells; a walk that needs more goes round a cyclic term
// and ends as a global-stack overflow.
[[noreturn]] void walk_overflow();

template <typename T, size_t N = 32> struct WorkStack {
  std::vector<T> &store;
  size_t count = 0;
  T local[N];

  explicit WorkStack(std::vector<T> &s) : store(s) {}
  bool empty() const { return count == 0; }
  T &top() { return count <= N ? local[count - 1] : store[count - 1 - N]; }
  void pop() { --count; }
  void push(const T &item) {
    if (count < N) local[count] = item;
    else spill(item);
    ++count;
  }

 private:
  void spill(const T &item) {
    size_t i = count - N;
    if (i == store.size()) grow();
    store[i] = item;
  }
  void grow() {
    size_t limit = size_t(P.memend - P.memstart + 1) / 3;
    size_t size = store.size();
    if (size >= limit) walk_overflow();
    size_t wanted = size < 1024 ? 1024 : 2 * size;
    bool failed = false;
    try {
      store.resize(wanted < limit ? wanted : limit);
    } catch (const std::bad_alloc &) {
      failed = true;  // the jump is taken outside the handler
    }
    if (failed) walk_overflow();
  }
};

// Arguments of a compound still to visit: the next one and how many are left from it on.
struct ArgRun {
  CELL *at;
  size_t left;
};

// The same for a walk over two terms side by side.
struct ArgPairs {
  CELL *a;
  CELL *b;
  size_t left;
};

// Takes the next argument of the newest run; the run is dropped as its last argument is
// taken, so a chain of last arguments (a list) keeps the stack flat.
template <size_t N> inline bool next_arg(WorkStack<ArgRun, N> &w, CELL *&t) {
  if (w.empty()) return false;
  ArgRun &r = w.top();
  t = r.at++;
  if (--r.left == 0) w.pop();
  return true;
}

template <size_t N> inline bool next_pair(WorkStack<ArgPairs, N> &w, CELL *&a, CELL *&b) {
  if (w.empty()) return false;
  ArgPairs &r = w.top();
  a = r.a++;
  b = r.b++;
  if (--r.left == 0) w.pop();
  return true;
}

#endif
