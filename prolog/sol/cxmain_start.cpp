// cxmain_start.cpp: the start-up pieces both deliverables share: the sizes and the
// layout of the memory block, the boot loader's reading of prolog.boot into system
// clauses, the program's own arguments ($argc/1, $argv/2), the library directory
// ($envname/2) and the exit. Nothing of the boot file runs while it is read.
#include "cxmain_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "bf0.h"
#include "bg0.h"
#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"

int _Pstandalone = 0;
int pargc = 0;
char **pargv = nullptr;

// ---- sizes ----

long next_prime(long n) { return odd_prime_from(n); }

// ---- the memory block ----

// No size can exceed the address space: a larger one cannot be reserved, and the sums
// of sizes below it cannot overflow.
constexpr long MAX_CELLS = long(1) << 44;

static void *mapping = nullptr;  // the block with a guard page on either side

// Where the block goes: far above the program, its heap and the shared libraries, and in
// the part of the address space that the sanitizers leave to the program.
constexpr uintptr_t BLOCK_ADDRESS = uintptr_t(0x2000) << 32;
static size_t mapping_bytes = 0;

// Under the leak checker, the heap and the atom table are scanned for pointers: heap
// blocks taken from C memory once the heap is exhausted are referenced only from there,
// and the checker does not look inside a mapping of its own accord.
static void watch_heap_for_leak_checks(bool on) {
#if defined(__SANITIZE_ADDRESS__)
  static const void *watched = nullptr;
  static size_t watched_bytes = 0;
  if (watched) __lsan_unregister_root_region(watched, watched_bytes);
  watched = nullptr;
  if (!on) return;
  watched = P.heapbase;
  watched_bytes = size_t(P.memend + 1 - P.heapbase) * sizeof(CELL);
  __lsan_register_root_region(watched, watched_bytes);
#else
  (void)on;
#endif
}

// count zeroed cells, reserved without being backed: a page costs memory only once it
// is touched, so nothing here writes the block. A page that may not be touched lies on
// either side, so that a write beyond the block faults at once.
static CELL *reserve_block(long count) {
  watch_heap_for_leak_checks(false);
  if (mapping) munmap(mapping, mapping_bytes);
  mapping = nullptr;
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  size_t bytes = (size_t(count) * sizeof(CELL) + page - 1) / page * page;
  // A memory image holds the addresses of the block, so every process puts it at the
  // same place when that place is free; elsewhere its images are refused on restore.
  void *at = reinterpret_cast<char *>(BLOCK_ADDRESS) - page;
  void *m = mmap(at, bytes + 2 * page, PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (m == MAP_FAILED)
    m = mmap(nullptr, bytes + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
             -1, 0);
  if (m == MAP_FAILED) return nullptr;
  char *b = static_cast<char *>(m) + page;
  if (mprotect(b, bytes, PROT_READ | PROT_WRITE) != 0) {
    munmap(m, bytes + 2 * page);
    return nullptr;
  }
  mapping = m;
  mapping_bytes = bytes + 2 * page;
  return reinterpret_cast<CELL *>(b);
}

static long laid_out_heap(const StartSizes &o) { return o.heap < MIN_HEAP ? MIN_HEAP : o.heap; }

// The block's cells and its stacks' for the sizes: the stacks take what the block has
// beyond the heap and the atom table, at least local + global; the collector tables
// come out of them.
static long block_cells(const StartSizes &o) {
  long count = o.local + o.global + next_prime(o.atoms) + laid_out_heap(o);
  return count < o.memory ? o.memory : count;
}
static long stack_cells(const StartSizes &o) {
  long stacks = block_cells(o) - 2 - next_prime(o.atoms) - laid_out_heap(o);
  return stacks < o.local + o.global ? o.local + o.global : stacks;
}
static long global_area_of(const StartSizes &o) {
  long stacks = stack_cells(o);
  return stacks - collector_table_cells(stacks) - o.local;
}

LayoutResult _Pplayout(const StartSizes &o) {
  const long given[] = {o.memory, o.atoms, o.heap, o.local, o.global};
  for (long v : given)
    if (v < 0) return LayoutResult::bad_size;
  for (long v : given)
    if (v > MAX_CELLS) return LayoutResult::no_memory;
  long atoms = next_prime(o.atoms);
  long heap = laid_out_heap(o);
  long count = block_cells(o);
  long stacks = stack_cells(o);
  if (o.local < MIN_LOCAL || global_area_of(o) < MIN_GLOBAL) return LayoutResult::bad_size;
  CELL *b = reserve_block(count);
  if (!b) return LayoutResult::no_memory;
  P.memstart = b;
  P.memend = b + count - 1;
  _Pminit(atoms, heap, stacks);
  watch_heap_for_leak_checks(true);
  P.trailbase = P.lbottom + o.local;
  empty_stacks();
  return LayoutResult::laid_out;
}

// ---- sizes too small ----

std::string _Ppsize_problem(const StartSizes &o) {
  const struct {
    const char *option;
    long value;
  } given[] = {{"-m", o.memory}, {"-a", o.atoms}, {"-h", o.heap}, {"-l", o.local}, {"-g", o.global}};
  char line[160];
  for (const auto &g : given)
    if (g.value < 0) {
      snprintf(line, sizeof line, "%s: a size is a number, with K or M after it",
               g.option);
      return line;
    }
  if (o.local < MIN_LOCAL) {
    snprintf(line, sizeof line, "-l %ld is too small: the local stack needs at least %ld cells",
             o.local, MIN_LOCAL);
    return line;
  }
  // The least global size that leaves the global stack its room, the others as given.
  StartSizes least = o;
  long low = o.global, high = MAX_CELLS;
  while (low < high) {
    least.global = low + (high - low) / 2;
    if (global_area_of(least) < MIN_GLOBAL) low = least.global + 1;
    else high = least.global;
  }
  snprintf(line, sizeof line, "-g %ld is too small: the global stack needs at least %ld cells",
           o.global, low);
  return line;
}

std::string _Ppheap_problem(const StartSizes &o) {
  if (!_Pmhspilled()) return "";
  // Every block start-up took, inside the heap or not, is counted off the free cells.
  long taken = laid_out_heap(o) - long(P.heapcells);
  char line[160];
  snprintf(line, sizeof line, "-h %ld is too small: start-up needs a heap of at least %ld cells",
           o.heap, taken + HEAP_PROGRAM_ROOM);
  return line;
}

// ---- the boot loader ----

[[noreturn]] void booterror(const char *text, int n) {
  fprintf(stderr, "%s %d", text, n);
  _Ppend_process(1);
}

void _Ppbootload() {
  CELL *top = P.gstack;
  _Pmhspill(true);
  for (;;) {
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, 4);
    P.gstack = top;
    if (!read->term) booterror("Boot1 at ", _Pierrline);  // the line of the syntax error
    if (*read->term == make_atom(_P_eof)) break;
    P.status = STATUS_SUCCESS;
    if (!_Pbg_build(read->term, nullptr, K_SYSTEM, -1)) booterror("Boot2 at ", _Pinfcb->line);
  }
  _Piseen();
  _Pmhspill(false);
  // repeat/0 is a fact whose clause links to itself: it succeeds on every backtrack.
  proprec *repeat = _Pmprocof(_Pmfindas("repeat"), 0, 0);
  if (!repeat || prop_kind(repeat) != K_SYSTEM) booterror("bad prolog.boot\n", 0);
  if (horn *first = static_cast<horn *>(repeat->value)) first->next = first;
}

// ---- loading Prolog text held in memory ----

long _Ppload_text(const char *text, int kind, const char *name) {
  _Piseetext(_Pmfindas(name), text);
  if (_Pierr) {
    fprintf(stderr, "%s: cannot be read\n", name);
    return 1;
  }
  CELL *top = P.gstack;
  long refused = 0;
  for (;;) {
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, 4);
    P.gstack = top;
    if (read->term && *read->term == make_atom(_P_eof)) break;
    P.status = STATUS_SUCCESS;
    if (!read->term || !_Pbg_build(read->term, nullptr, kind, -1)) {
      fprintf(stderr, "%s: the clause at line %d does not read or store\n", name, _Pitopline);
      ++refused;
      if (_Pinfcb->eof) break;  // the error reached the end of the text
    }
  }
  _Piseen();
  return refused;
}

// ---- the program's arguments and the library directory ----

int _1_argc(CELL *n) {
  P.status = STATUS_SUCCESS;
  return _Pbuint(n, pargc);
}

int _2_argv(CELL *i, CELL *a) {
  P.status = STATUS_SUCCESS;
  int64_t k = _Pbugint(i);
  if (k < 1 || k > pargc) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return _Pbuatom(a, _Pmfindas(pargv[k - 1]));
}

// The library directory beside the running program (ORV_LIBRARY_FROM_BIN from the
// program's directory) when it holds a boot file: an installed orvc finds its own.
static const char *beside_program() {
  static char dir[4096];
  static bool looked = false;
  if (looked) return dir[0] ? dir : nullptr;
  looked = true;
  char program[4096];
  ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
  if (n <= 0) return nullptr;
  program[n] = 0;
  char *slash = strrchr(program, '/');
  if (!slash) return nullptr;
  *slash = 0;
  char boot[sizeof dir + 16];
  if (snprintf(dir, sizeof dir, "%s/%s", program, ORV_LIBRARY_FROM_BIN) >= int(sizeof dir) ||
      snprintf(boot, sizeof boot, "%s/prolog.boot", dir) >= int(sizeof boot) ||
      access(boot, R_OK) != 0) {
    dir[0] = 0;
    return nullptr;
  }
  return dir;
}

const char *library_directory() {
  if (const char *dir = getenv("ORV")) return dir;
  if (const char *dir = beside_program()) return dir;
  return ORV_DEFAULT_LIBRARY;
}

int _2_envname(CELL *name, CELL *path) {
  P.status = STATUS_SUCCESS;
  CELL *n = deref(name);
  const char *text = is_atom(*n) ? _Puasofatom(n) : is_functor(*n) ? _Pulstoas(n) : nullptr;
  char buffer[1024];
  if (snprintf(buffer, sizeof buffer, "%s/%s", library_directory(), text ? text : "") >=
      int(sizeof buffer)) {
    P.status = STATUS_FAIL;  // a path that does not fit names no file
    return 0;
  }
  return _Pbuatom(path, _Pmfindas(buffer));
}

// ---- $version/2 ----

static bool version_called = false;
void (*_Ppversion_hook)() = nullptr;

// $version(Version, _): the boot file's first call prints the banner when the start goal
// is the toplevel, registers the program's own modules and lets the start goal run.
int _2_version(CELL *version, CELL *) {
  P.status = STATUS_SUCCESS;
  _Pmem[MEM_WSTYLE] = make_atom(_P_true);
  if (!version_called) {
    if (P.toplevel) {
      _Pierrmess("Vesko Compiler version ");
      _Pbferror(version);
      _Pierrmess("\n");
    }
    if (_Ppversion_hook) _Ppversion_hook();
    version_called = true;
    P.toplevel = 1;
  }
  return 1;
}

// ---- ending the process ----

void Pexit(int status) {
  _Pireset();
  _Ppend_process(status);
}

void (*_Ppexit_hook)(int) = nullptr;

void _Ppend_process(int status) {
  fflush(nullptr);
  if (_Ppexit_hook) _Ppexit_hook(status);
  exit(status);
}
