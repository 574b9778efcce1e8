// mg.cpp: the stack collector (sgc/0 and the overflow handler's collection) and memory
// images ($save/2, $restore/1, the -f start).
//
// The collector is a sliding mark-compact pass over the part of the global stack that
// the current run has made: live cells keep their order and slide up towards the part's
// upper end, and every pointer into the part is moved with them. The part runs from
// gstack up to the collection floor: the lowest of the run's root choice point (the
// self-linked one) and gcfloor (set by a nested run). Cells at or above the floor are
// older than the run and survive unchanged, so C code that holds addresses of them (an
// outer level, the caller of a nested run) keeps valid addresses.
//
// Roots, which the call path must keep where they are named here:
// - registers: bf (moved), gstack (the new top), codep and goal (marked from and moved
//   when they point into the part), trail (the pruned top), lstack and trailbase (the
//   local stack scanned), gcfloor (the floor); frame, lbase, llimit and tryclause never
//   point into the global stack and are not looked at;
// - the local stack: every cell from lstack up to trailbase is read as a term cell; one
//   that refers into the part is marked from and moved. Frame words are read alike:
//   the header is odd (never a reference), the parent points into the local stack, the
//   continuation into code, the saved code pointer into a goal vector outside the
//   global stack (heap, local stack or static), so none of them is taken or changed;
// - choice points: the chain from bf down to the floor. Each one's five cells are kept;
//   the previous link and the alternative word are moved when they point into the part,
//   the frame and trail words point below the global stack, and the retry step is never
//   read as a cell;
// - the trail above the trail mark of the first choice point at or above the floor: an
//   entry of a dead part cell is removed, one of a live part cell is moved, one of a
//   local cell that backtracking to the newest choice point gives back (younger than its
//   frame, or than a control construct's mark's local top) is removed, any other is
//   kept, and a kept entry of a cell outside both stacks (at or above the floor, or on
//   the heap) makes that cell a root: a binding of an older cell to a younger term is
//   found only through its entry, so such bindings must be trailed (bind records every
//   binding of a global cell at or above gcfloor, even once the nested run's own choice
//   point has been cut, and the run's root choice point is never cut). Entries below that
//   mark belong to outer levels and are not touched;
// - the arithmetic value stack's big-integer entries, the evaluator's waiting operands,
//   and the static roots named with _Pmgstatic_root.
// No other C variable may keep an address of the part across a check of the global
// stack; code that makes its room first and then keeps addresses holds collection off
// with _Pmghold (collect-on-demand then skips its checks).
#include "mg.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "ba.h"
#include "bf1.h"
#include "bg0.h"
#include "bg_head.h"
#include "bs2.h"
#include "bu0.h"
#include "builtin.h"
#include "cxmain.h"
#include "cxmain_debug.h"
#include "cxmain_start.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"

long _Pmgevery = 0;
int _Pmghold = 0;

// ---- the part and its tables ----

// Bit k of gcbitmap word g marks the cell lo + GC_GROUP g + k; gccounts word g holds the
// dead cells of the groups above g. A raw cell (box contents, arity words, retry steps)
// is live but never read as a term cell; its bits live beside the marks.
static CELL *lo, *hi;
static long groups;
static std::vector<CELL> raw;
static std::vector<CELL *> work;

static constexpr long BITS = GC_GROUP;

static inline bool in_part(const CELL *a) { return a >= lo && a < hi; }
static inline long index_of(const CELL *a) { return long(a - lo); }
static inline bool is_marked(const CELL *a) {
  long i = index_of(a);
  return (P.gcbitmap[i / BITS] >> (i % BITS)) & 1;
}
static inline void set_mark(const CELL *a) {
  long i = index_of(a);
  P.gcbitmap[i / BITS] |= CELL(1) << (i % BITS);
}
static inline void set_raw(const CELL *a) {
  long i = index_of(a);
  raw[size_t(i / BITS)] |= CELL(1) << (i % BITS);
}

// Dead cells above a: the count of the groups above a's group and the dead cells of its
// own group with a higher bit number.
static inline long shift_of(const CELL *a) {
  long i = index_of(a);
  long g = i / BITS, k = i % BITS;
  CELL above = k == BITS - 1 ? 0 : ~((CELL(2) << k) - 1);
  return long(P.gccounts[g]) + std::popcount(~P.gcbitmap[g] & above);
}

static inline CELL *moved(CELL *a) { return in_part(a) ? a + shift_of(a) : a; }

// ---- static roots ----

// Filled by static initialisers of other files, so made on first use.
static std::vector<CELL **> &static_roots() {
  static std::vector<CELL **> roots;
  return roots;
}

bool _Pmgstatic_root(CELL **slot) {
  static_roots().push_back(slot);
  return true;
}

// ---- marking ----

// Marks the live cells of the term whose first cell is t: reference chains and the last
// argument of a compound by iteration, the other arguments through the work stack.
static void mark_term(CELL *t) {
  work.push_back(t);
  while (!work.empty()) {
    CELL *a = work.back();
    work.pop_back();
    while (in_part(a) && !is_marked(a)) {
      CELL c = *a;
      set_mark(a);
      if (is_ref(c)) {
        a = ref_target(c);
        continue;
      }
      if (is_functor(c)) {
        if (a + 1 >= hi) break;
        set_mark(a + 1);
        set_raw(a + 1);
        unsigned n = arity_of_word(a[1]);
        if (n == 0 || a + 1 + n >= hi) break;
        for (unsigned i = 0; i + 1 < n; ++i) work.push_back(a + 2 + i);
        a += 1 + n;
        continue;
      }
      long size = is_immediate(c) ? 1 : box_cells(c);
      for (long i = 1; i < size && a + i < hi; ++i) {
        set_mark(a + i);
        set_raw(a + i);
      }
      break;
    }
  }
}

// A cell outside the part (or a choice point's word) that may refer into it.
static inline void mark_slot(const CELL *slot) {
  CELL c = *slot;
  if (is_ref(c) && in_part(ref_target(c))) mark_term(ref_target(c));
}

static inline void move_slot(CELL *slot) {
  CELL c = *slot;
  if (is_ref(c) && in_part(ref_target(c))) *slot = ref_to(moved(ref_target(c)));
}

// The value stack's entries from first to last: a big integer's first cell refers to
// its box.
template <typename F> static void each_value_entry(F f) {
  CELL *first, *last;
  _Pa_entries(&first, &last);
  for (CELL *e = first; e <= last; e += ENTRY_CELLS)
    if (entry_is_big(e)) f(e);
}

// The evaluator's operands that wait for their turn: each slot refers to a term cell.
template <typename F> static void each_waiting_operand(F f) {
  CELL **first, **last;
  _Pa_waiting(&first, &last);
  for (CELL **t = first; t < last; ++t) f(t);
}

// The slots outside the global stack that refer into it, apart from the choice points
// and the trail: the local stack, the registers of the goal in hand, the value stack's
// big integers, the waiting operands and the static roots. Marking and moving walk this
// one list, so a root is never marked without being moved.
template <typename F> static void each_root_slot(F f) {
  for (CELL *w = P.lstack; w < P.trailbase; ++w) f(w);
  f(reinterpret_cast<CELL *>(&P.codep));
  f(reinterpret_cast<CELL *>(&P.goal));
  each_value_entry([&](CELL *e) { f(e); });
  each_waiting_operand([&](CELL **t) { f(reinterpret_cast<CELL *>(t)); });
  for (CELL **slot : static_roots()) f(reinterpret_cast<CELL *>(slot));
}

// The first choice point of the chain at or above the floor (its trail mark bounds the
// entries this collection may touch), and the choice points below it.
static CELL *floor_choice(std::vector<CELL *> &below) {
  CELL *b = P.bf;
  while (b < hi) {
    below.push_back(b);
    if (choice_prev(b) == b) break;
    b = choice_prev(b);
  }
  return b;
}

static std::vector<CELL *> chain;
// Cells outside both stacks that the trail names: each is moved once, however often the
// trail names it.
static std::vector<CELL *> outside;

static void mark_roots(CELL *trail_from) {
  for (CELL *b : chain) {
    for (int i = 0; i < CHOICE_WORDS; ++i) set_mark(b + i);
    set_raw(b + 3);  // the retry step
    mark_slot(&choice_alt(b));
  }
  each_root_slot(mark_slot);
  outside.clear();
  for (CELL *e = trail_from; e < P.trail; ++e) {
    CELL *t = ref_target(*e);
    bool local = t >= P.lbottom && t < P.trailbase;
    if (!in_part(t) && !local) outside.push_back(t);
  }
  std::sort(outside.begin(), outside.end());
  outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
  for (CELL *t : outside) mark_slot(t);
}

// ---- counting, trail, update, slide ----

// Fills the count table from the last group down; cells past hi count as live.
static long count_dead() {
  long used = long(hi - lo);
  long tail = used % BITS;
  if (tail) P.gcbitmap[groups - 1] |= ~((CELL(1) << tail) - 1);
  long dead = 0;
  for (long g = groups - 1; g >= 0; --g) {
    P.gccounts[g] = CELL(dead);
    dead += std::popcount(~P.gcbitmap[g]);
  }
  return dead;
}

// Prunes the trail above from and sets the trail marks of the choice points below the
// floor by the entries removed beneath them.
static void prune_trail(CELL *from) {
  CELL *newest_frame = _Pchoice_local_top(P.bf);
  CELL *out = from;
  size_t k = chain.size();
  for (CELL *in = from;; ++in) {
    while (k > 0 && choice_trail(chain[k - 1]) <= in) {
      if (choice_trail(chain[k - 1]) == in) choice_trail(chain[k - 1]) = out;
      --k;
    }
    if (in >= P.trail) break;
    CELL *t = ref_target(*in);
    if (in_part(t)) {
      if (is_marked(t)) *out++ = ref_to(moved(t));
    } else if (t >= P.lbottom && t < P.trailbase) {
      if (t >= newest_frame) *out++ = *in;
    } else {
      *out++ = *in;
    }
  }
  P.trail = out;
}

// Moves every reference into the part: in its live term cells, the local stack and the
// other roots.
static void update() {
  for (long g = 0; g < groups; ++g) {
    CELL live = P.gcbitmap[g] & ~raw[size_t(g)];
    while (live) {
      int k = std::countr_zero(live);
      live &= live - 1;
      CELL *a = lo + g * BITS + k;
      if (a < hi) move_slot(a);
    }
  }
  each_root_slot(move_slot);
  for (CELL *t : outside) move_slot(t);
  P.bf = moved(P.bf);
}

// Packs the live cells against hi in their order; returns the new lowest live cell.
static CELL *slide() {
  CELL *to = hi;
  for (long g = groups - 1; g >= 0; --g) {
    CELL live = P.gcbitmap[g];
    while (live) {
      int k = 63 - std::countl_zero(live);
      live &= ~(CELL(1) << k);
      CELL *a = lo + g * BITS + k;
      if (a >= hi) continue;
      *--to = *a;
    }
  }
  return to;
}

// ---- the collection ----

long _Pmgcollect() {
  if (!P.bf) return 0;  // outside a run every cell belongs to C code
  lo = P.gstack;
  hi = P.gbase;
  if (P.gcfloor && P.gcfloor < hi) hi = P.gcfloor;
  chain.clear();
  CELL *b = P.bf;
  while (choice_prev(b) != b && b < hi) b = choice_prev(b);
  if (b < hi) hi = b;  // the run's root choice point and everything above it stay
  if (lo >= hi) return 0;
  CELL *floor = floor_choice(chain);
  CELL *trail_from = choice_trail(floor);
  if (trail_from < P.trailbase + 1) trail_from = P.trailbase + 1;
  groups = (long(hi - lo) + BITS - 1) / BITS;
  for (long g = 0; g < groups; ++g) P.gcbitmap[g] = 0;
  raw.assign(size_t(groups), 0);

  mark_roots(trail_from);
  long dead = count_dead();
  if (dead == 0) return 0;
  prune_trail(trail_from);
  update();
  P.gstack = slide();
  return dead;
}

void _Pmgevery_collect() {
  static long checks = 0;
  if (++checks >= _Pmgevery) {
    checks = 0;
    _Pmgcollect();
  }
}

// ---- sgc/0 ----

int _0sgc() {
  ++P.stackgcs;
  _Pimess("Stack GC");
  _Pmgcollect();
  char line[64];
  snprintf(line, sizeof line, "\t %ld words.\n", global_free());
  _Pimess(line);
  P.status = STATUS_SUCCESS;
  return 1;
}

// ---- memory images ----
//
// An image file holds, in this host's byte order and cell size:
//   the header (Header below): a magic word, the system id (a byte-order mark, the cell
//     size, the register block's size and a hash of the predefined table, whose rows the
//     code indices name), the save time, the layout of the block, the heap's registers,
//     the instance-name counter and the counts of the sections that follow;
//   the 64 system cells;
//   the heap and the atom table, [heapbase, atomtabend), as chunks {start, next, bytes}
//     followed by bytes of data: a chunk holds at most CHUNK_WORDS cells up to the last
//     nonzero one of its window, and the zero cells from there to next are not written;
//   the code fixups {cell offset from heapbase, code index}: a property whose value is a
//     builtin, an evaluable function or a step of the predefined table holds 0 in the
//     image and gets the function of that index back at restore (code moves from process
//     to process); the library compiled into the program registers its code again after
//     the restore (_Pbuiltin_code); code of loaded modules is not in any table and comes
//     back as 0, so its predicates have no code until the module is loaded again;
//   the live collection descriptors (addresses in the heap);
//   the header again, which tells a complete image from a cut one;
//   a checksum of every byte before it (image_checksum), checked before anything of the
//     image is used, so that a damaged file is refused, never installed.
// The stacks are not saved: a restored system runs its goal again on empty stacks.
// Addresses stay valid only in a block at the same place with the same layout, which
// start-up gives every process of the same sizes (cxmain_start.cpp).

namespace {

constexpr uint64_t IMAGE_MAGIC = 0x32474d4956524f00;  // "\0ORVIMG2" read as a number
constexpr uint32_t BYTE_ORDER_MARK = 0x01020304;
constexpr long CHUNK_WORDS = 1012;

struct Header {
  uint64_t magic;
  uint32_t byte_order, cell_size, q_size, table_rows;
  uint64_t table_hash;
  int64_t saved_at;
  uint64_t layout[12];  // memstart, memend, lbottom, trailbase, gbase, heapbase, heapend,
                        // atomtab, atomtabend, gcbitmap, gccounts, atomprime
  uint64_t registers[11];  // heapfree, atomcount, heapcells, heapgcs, stackgcs, rtlist,
                           // propblocks, propcur, curmod, modtbl, kanjimode
  int64_t instance_counter;
  uint64_t chunks, fixups, descriptors;
  uint64_t generation;  // the procedure generation at the save, which the heap's call
                        // sites' caches may hold
};

struct Chunk {
  uint64_t start, next, bytes;
};

struct Fixup {
  uint64_t offset, index;
};

}  // namespace

// The function of a code index: a row of the predefined table.
static void *code_of(uint64_t index) { return reinterpret_cast<void *>(atomtbl[index].function); }

static uint64_t code_count() { return uint64_t(atomtbl_size); }

// The system id's table part: the rows' names, kinds and arguments in order, and the
// layout of the stored clauses that the heap holds (their blocks, head code and copy
// plans, the body operations' codes, and the type tests that they number).
static uint64_t table_hash() {
  uint64_t h = 1469598103934665603u;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211u;
  };
  for (long i = 0; i < atomtbl_size; ++i) {
    for (const char *c = atomtbl[i].name; c && *c; ++c) mix(uint8_t(*c));
    mix(atomtbl[i].kind);
    mix(uint64_t(atomtbl[i].arg));
  }
  mix(uint64_t(HORN_CELLS));
  mix(uint64_t(sizeof(HeadOp)));
  mix(uint64_t(sizeof(HeadCode)));
  mix(uint64_t(sizeof(BodyOp)));
  mix(uint64_t(sizeof(GoalRecord)));
  mix(uint64_t(sizeof(ControlOp)));
  mix(uint64_t(offsetof(ControlOp, plans)));
  mix(uint64_t(COPY_PLAN_HEADER));
  mix(uint64_t(BOP_JUMP));
  mix(uint64_t(CALLED_RECORD));
  mix(uint64_t(CALLED_IDENTICAL));
  mix(uint64_t(CALLED_TEST));
  mix(uint64_t(std::size(TYPE_TESTS)));
  return h;
}

static void fill_system_id(Header &h) {
  h.magic = IMAGE_MAGIC;
  h.byte_order = BYTE_ORDER_MARK;
  h.cell_size = sizeof(CELL);
  h.q_size = sizeof(Q);
  h.table_rows = uint32_t(atomtbl_size);
  h.table_hash = table_hash();
}

static void fill_layout(uint64_t *l) {
  const CELL *const areas[] = {P.memstart, P.memend,     P.lbottom,  P.trailbase,
                               P.gbase,    P.heapbase,   P.heapend,  P.atomtab,
                               P.atomtabend, P.gcbitmap, P.gccounts};
  for (int i = 0; i < 11; ++i) l[i] = uint64_t(reinterpret_cast<uintptr_t>(areas[i]));
  l[11] = uint64_t(P.atomprime);
}

template <typename T> static uint64_t word(T v) {
  if constexpr (std::is_pointer_v<T>) return uint64_t(reinterpret_cast<uintptr_t>(v));
  else return uint64_t(v);
}

static void fill_registers(uint64_t *r) {
  const uint64_t values[] = {word(P.heapfree),   word(P.atomcount), word(P.heapcells),
                             word(P.heapgcs),    word(P.stackgcs),  word(P.rtlist),
                             word(P.propblocks), word(P.propcur),   word(P.curmod),
                             word(P.modtbl),     word(P.kanjimode)};
  std::copy(values, values + 11, r);
}

static void take_registers(const uint64_t *r) {
  P.heapfree = reinterpret_cast<CELL *>(r[0]);
  P.atomcount = intptr_t(r[1]);
  P.heapcells = intptr_t(r[2]);
  P.heapgcs = intptr_t(r[3]);
  P.stackgcs = intptr_t(r[4]);
  P.rtlist = reinterpret_cast<horn *>(r[5]);
  P.propblocks = reinterpret_cast<CELL *>(r[6]);
  P.propcur = reinterpret_cast<CELL *>(r[7]);
  P.curmod = intptr_t(r[8]);
  P.modtbl = reinterpret_cast<CELL *>(r[9]);
  P.kanjimode = intptr_t(r[10]);
}

// Every property of every atom, with f(record).
template <typename F> static void each_property(F f) {
  for (long n = 0; n < P.atomprime; ++n) {
    if (!P.atomtab[n]) continue;
    atomrec *rec = atom_record(CELL(n));
    for (proprec *r = rec ? rec->props : nullptr; r; r = r->next) f(r);
  }
}

static bool holds_code(const proprec *r) {
  unsigned k = prop_kind(r);
  return r->value && ((k >= K_BUILTIN && k <= K_EXTERN) || k == K_EVALUABLE);
}

// A 64-bit checksum of bytes: each word of eight bytes, and the bytes left over, goes
// through a multiply by an odd constant, which maps distinct values to distinct values,
// so any one changed word changes the sum.
static uint64_t image_checksum(const char *bytes, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    memcpy(&w, bytes + i, 8);
    h = (h ^ w) * 0x100000001B3u;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ uint8_t(bytes[i])) * 0x100000001B3u;
  return h ^ n;
}

// ---- writing ----

static bool put(FILE *f, const void *data, size_t bytes) {
  return bytes == 0 || fwrite(data, 1, bytes, f) == bytes;
}

// The chunks of [start, end); counts them into *chunks.
static bool write_area(FILE *f, CELL *start, CELL *end, uint64_t *chunks) {
  CELL *at = start;
  while (at < end) {
    CELL *window = at + CHUNK_WORDS < end ? at + CHUNK_WORDS : end;
    CELL *last = window - 1;
    while (last > at && *last == 0) --last;
    CELL *next = last + 1;
    while (next < end && *next == 0) ++next;
    Chunk c{word(at), word(next), uint64_t(last + 1 - at) * sizeof(CELL)};
    if (!put(f, &c, sizeof c) || !put(f, at, size_t(c.bytes))) return false;
    ++*chunks;
    at = next;
  }
  return true;
}

static bool write_image(FILE *f, Header &h) {
  std::vector<Fixup> fixups;
  std::vector<std::pair<proprec *, void *>> taken;
  std::unordered_map<void *, uint64_t> index;
  for (uint64_t i = code_count(); i-- > 0;)
    if (void *c = code_of(i)) index[c] = i;
  each_property([&](proprec *r) {
    if (!holds_code(r)) return;
    auto i = index.find(r->value);
    if (i != index.end())
      fixups.push_back({uint64_t(reinterpret_cast<CELL *>(&r->value) - P.heapbase), i->second});
    taken.emplace_back(r, r->value);
    r->value = nullptr;
  });
  std::vector<const CELL *> descriptors = live_descriptor_list();
  h.fixups = fixups.size();
  h.descriptors = descriptors.size();
  h.chunks = 0;
  long header_at = ftell(f);
  bool ok = put(f, &h, sizeof h) && put(f, _Pmem, sizeof _Pmem) &&
            write_area(f, P.heapbase, P.atomtabend, &h.chunks);
  for (auto &t : taken) t.first->value = t.second;
  ok = ok && put(f, fixups.data(), fixups.size() * sizeof(Fixup)) &&
       put(f, descriptors.data(), descriptors.size() * sizeof(CELL *)) && put(f, &h, sizeof h);
  // The chunk count is known only now: the first header is written again.
  return ok && fseek(f, header_at, SEEK_SET) == 0 && put(f, &h, sizeof h);
}

// Reads back what the file holds and appends its checksum.
static bool append_checksum(FILE *f) {
  if (fflush(f) != 0 || fseek(f, 0, SEEK_SET) != 0) return false;
  std::vector<char> bytes;
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  if (ferror(f) || fseek(f, 0, SEEK_END) != 0) return false;
  uint64_t sum = image_checksum(bytes.data(), bytes.size());
  return put(f, &sum, sizeof sum);
}

// Why the latest save or restore failed: the errno of a failed file operation, or 0
// when the file itself was refused (its message says why).
static int image_errno = 0;

int _Pmsave(const char *name) {
  image_errno = 0;
  bool closed = false;
  for (int i = STREAM_LOG + 1; i < 16; ++i)
    if (_Pifcb[i].name) closed = true;
  if (closed) {
    _Pireset();
    _Pierrmess("Save: file(s) closed.\n");
  }
  // Heap blocks taken from C memory lie outside the block: an image would lose them.
  if (_Pmhforeign()) {
    _Pierrmess("Save: file error.\n");
    return 0;
  }
  Header h{};
  fill_system_id(h);
  h.saved_at = int64_t(time(nullptr));
  fill_layout(h.layout);
  fill_registers(h.registers);
  h.instance_counter = _Pbs1ic;
  h.generation = proc_generation;
  // A temporary file beside the target becomes the image only once it is complete.
  std::string temp = std::string(name) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  FILE *f = fd < 0 ? nullptr : fdopen(fd, "w+b");
  if (!f) {
    image_errno = errno;
    if (fd >= 0) {
      close(fd);
      unlink(temp.c_str());
    }
    _Pierrmess("Save: file open error\n");
    return 0;
  }
  fchmod(fd, 0660);
  errno = 0;
  bool ok = write_image(f, h) && append_checksum(f);
  ok = fflush(f) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(temp.c_str(), name) != 0) {
    image_errno = errno;
    unlink(temp.c_str());
    _Pierrmess("Save: file error.\n");
    return 0;
  }
  return 1;
}

// ---- reading ----

// A whole image read into memory and checked before anything of the block changes.
struct Image {
  std::vector<char> bytes;
  size_t at = 0;
  template <typename T> const T *take(size_t count = 1) {
    size_t n = sizeof(T) * count;
    if (bytes.size() - at < n) return nullptr;
    const T *p = reinterpret_cast<const T *>(bytes.data() + at);
    at += n;
    return p;
  }
};

static bool same_system(const Header &h) {
  Header mine{};
  fill_system_id(mine);
  return h.magic == mine.magic && h.byte_order == mine.byte_order &&
         h.cell_size == mine.cell_size && h.q_size == mine.q_size &&
         h.table_rows == mine.table_rows && h.table_hash == mine.table_hash;
}

// The restore's failures that end the process (start-up's and $restore/1's alike).
[[noreturn]] static void restore_failed(const char *text) {
  _Pierrmess(text);
  Pexit(1);
}

// Checks the sections after the header; false when one is missing, short or out of place.
static bool check_sections(Image &im, const Header &h) {
  if (!im.take<CELL>(64)) return false;
  CELL *at = P.heapbase;
  for (uint64_t i = 0; i < h.chunks; ++i) {
    const Chunk *c = im.take<Chunk>();
    if (!c || c->start != word(at) || c->bytes == 0 || c->bytes % sizeof(CELL) ||
        c->bytes / sizeof(CELL) > uint64_t(CHUNK_WORDS) ||
        c->next < c->start + c->bytes || c->next > word(P.atomtabend) ||
        !im.take<char>(size_t(c->bytes)))
      return false;
    at = reinterpret_cast<CELL *>(c->next);
  }
  if (at != P.atomtabend) return false;
  const Fixup *fix = im.take<Fixup>(size_t(h.fixups));
  if (!fix) return false;
  uint64_t cells = uint64_t(P.atomtabend - P.heapbase);
  for (uint64_t i = 0; i < h.fixups; ++i)
    if (fix[i].offset >= cells || fix[i].index >= code_count()) return false;
  const uint64_t *d = im.take<uint64_t>(size_t(h.descriptors));
  if (!d) return false;
  for (uint64_t i = 0; i < h.descriptors; ++i)
    if (d[i] < word(P.heapbase) || d[i] >= word(P.heapend)) return false;
  const Header *again = im.take<Header>();
  return again && !memcmp(again, &h, sizeof h) && im.at == im.bytes.size();
}

static void install(Image &im, const Header &h) {
  im.at = sizeof(Header);
  memcpy(_Pmem, im.take<CELL>(64), sizeof _Pmem);
  std::fill(P.heapbase, P.atomtabend, CELL(0));
  for (uint64_t i = 0; i < h.chunks; ++i) {
    const Chunk *c = im.take<Chunk>();
    memcpy(reinterpret_cast<CELL *>(c->start), im.take<char>(size_t(c->bytes)), size_t(c->bytes));
  }
  const Fixup *fix = im.take<Fixup>(size_t(h.fixups));
  for (uint64_t i = 0; i < h.fixups; ++i)
    P.heapbase[fix[i].offset] = CELL(reinterpret_cast<uintptr_t>(code_of(fix[i].index)));
  const uint64_t *d = im.take<uint64_t>(size_t(h.descriptors));
  std::vector<const CELL *> descriptors;
  for (uint64_t i = 0; i < h.descriptors; ++i)
    descriptors.push_back(reinterpret_cast<const CELL *>(d[i]));
  set_live_descriptors(descriptors);
  take_registers(h.registers);
  _Pbs1ic = int32_t(h.instance_counter);
}

int _Pmrestore(const char *name, bool) {
  image_errno = 0;
  FILE *f = fopen(name, "rb");
  if (!f) {
    image_errno = errno;
    _Pierrmess("Restore: file open error\n");
    return 0;
  }
  Image im;
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
    im.bytes.insert(im.bytes.end(), buffer, buffer + n);
  fclose(f);
  const Header *read = im.take<Header>();
  if (!read || !same_system(*read)) {
    _Pierrmess("Restore: file format error\n");
    return 0;
  }
  // A cut or damaged image is refused before anything of it is used.
  uint64_t sum;
  bool intact = im.bytes.size() >= sizeof(Header) + sizeof sum;
  if (intact) {
    memcpy(&sum, im.bytes.data() + im.bytes.size() - sizeof sum, sizeof sum);
    im.bytes.resize(im.bytes.size() - sizeof sum);
    intact = image_checksum(im.bytes.data(), im.bytes.size()) == sum;
  }
  if (!intact) {
    _Pierrmess("Restore: file error.\n");
    return 0;
  }
  Header h = *read;
  uint64_t layout[12];
  fill_layout(layout);
  if (memcmp(layout, h.layout, sizeof layout) != 0) restore_failed("Restore: install crash\n");
  if (!check_sections(im, h)) restore_failed("Restore: file error.\n");
  install(im, h);
  _Pbuiltin_code();
  // What the calls resolved to lay in the heap that is gone; the call sites' caches in
  // the restored heap were made in generations up to the saved one.
  if (proc_generation < h.generation) proc_generation = h.generation;
  procedures_changed();
  setatbl(0);
  _0_nospy();  // spy points name procedures of the heap that is gone
  _Pireset();
  time_t saved = time_t(h.saved_at);
  _Pierrmess("Dated : ");
  _Pierrmess(ctime(&saved));
  return 1;
}

// ---- $save/2 and $restore/1 ----

// The file name of an image: an atom, else error (6, 0).
static const char *image_name(CELL *file) {
  CELL *t = deref(file);
  if (!is_atom(*t)) {
    _Pbureterr(ERR_ARGUMENT, 0);
    return nullptr;
  }
  return _Puasofatom(t);
}

int _2_save(CELL *file, CELL *result) {
  P.status = STATUS_SUCCESS;
  const char *name = image_name(file);
  if (!name) return 0;
  std::string copy = name;
  if (!_Pmsave(copy.c_str())) return _Pbureterr(ERR_SAVE, image_errno);
  return _Pbuint(result, 0);
}

int _1_restore(CELL *file) {
  P.status = STATUS_SUCCESS;
  const char *name = image_name(file);
  if (!name) return 0;
  std::string copy = name;
  if (!_Pmrestore(copy.c_str(), false)) return _Pbureterr(ERR_SAVE, image_errno);
  // The stacks held frames and terms of the system that is gone: the run's guard starts
  // its goal again on empty stacks.
  P.breakmode = BREAKMODE_NONE;
  P.pending = PENDING_NONE;
  empty_stacks();
  longjmp(P.abortjb, JUMP_RESTART);
}
