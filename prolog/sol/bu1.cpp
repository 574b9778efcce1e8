// bu1.cpp: the conversion runtime of wrappers that call C functions. An input is "taken"
// first: dereferenced and, when it is an atom with a global value, replaced by the value.
// Blocks handed to C come from the pool and live until _Pbufree (those stored for the
// caller of a run from C also until _Pczrelease). A bad argument raises (200, 0); a
// returned value that does not match a bound output argument fails.
#include "bu1.h"

#include <cstdlib>
#include <cstring>

#include "ba.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- the pool ----

static void *bupool[BUPOOL_SLOTS];
static long bupool_bytes[BUPOOL_SLOTS];  // what each block holds for the C function
static bool bupool_stored[BUPOOL_SLOTS];  // given to the C caller of a run from C
static CELL null_block;

int bupool_used() {
  int n = 0;
  while (n < BUPOOL_SLOTS && bupool[n]) ++n;
  return n;
}

int _Pbuerrarg() { return _Pbureterr(ERR_FOREIGN_ARG, 0); }

// A block that the pool cannot record would never be freed: it is refused with the
// argument error instead, and 0 is returned when the error handler comes back.
void *_Pballoc(long n) {
  if (n == 0) return &null_block;
  int slot = bupool_used();
  void *block = n > 0 && slot < BUPOOL_SLOTS ? calloc(size_t(n), sizeof(CELL)) : nullptr;
  if (!block) {
    _Pbuerrarg();
    return nullptr;
  }
  bupool[slot] = block;
  bupool_bytes[slot] = n * long(sizeof(CELL));
  bupool_stored[slot] = false;
  return block;
}

// The slot of a block the pool records, or -1.
static int pool_slot(const void *block) {
  for (int i = 0; i < BUPOOL_SLOTS && bupool[i]; ++i)
    if (bupool[i] == block) return i;
  return -1;
}

// A typed fetch narrows its block to the elements it holds, so that a result reads no
// more than the fetch gave the C function.
static void narrow_block(const void *block, long bytes) {
  int slot = pool_slot(block);
  if (slot >= 0) bupool_bytes[slot] = bytes;
}

// Whether a result may read or write bytes bytes of block: a count the C function gave
// back may be negative or larger than the block it was given. A block from elsewhere
// (a builtin's own buffer) is taken as large enough.
static bool block_holds(const void *block, long bytes) {
  if (bytes < 0) return false;
  if (block == &null_block) return bytes == 0;
  int slot = pool_slot(block);
  return slot < 0 || bytes <= bupool_bytes[slot];
}

// A run of Prolog that a C function starts from inside a wrapper may call wrappers in
// turn: their release frees the blocks above the floor, the ones they took, and leaves
// the outer call's blocks (and its held fresh cell) to the outer release.
static int bupool_floor = 0;
static bool fresh_held = false;

BupoolMark _Pbupool_open() {
  BupoolMark mark{bupool_floor, fresh_held};
  bupool_floor = bupool_used();
  fresh_held = false;
  return mark;
}

void _Pbupool_close(BupoolMark mark) {
  bupool_floor = mark.floor;
  fresh_held = mark.fresh_held;
}

// A fresh cell for a C function to fill: the function keeps its address while it builds
// the term, so collection is held off until the call's blocks are freed (or an error
// ends every hold).

CELL *_Pczfresh() {
  _Pmgreserve(1);
  if (fresh_held) _Pmgrelease();
  fresh_held = true;
  CELL *cell = --P.gstack;
  *cell = T_VAR;
  return cell;
}

void _Pbufree() {
  for (int i = bupool_floor; i < BUPOOL_SLOTS && bupool[i]; ++i) {
    free(bupool[i]);
    bupool[i] = nullptr;
  }
  if (fresh_held && _Pmghold > 0) _Pmgrelease();
  fresh_held = false;
}

// ---- blocks stored for the C caller of a run from C ----

// The results that a function by which C calls Prolog stores for its caller (texts and
// arrays) are taken after the run, from the first free slot then; they stay for the
// caller until the release of the wrapper that runs it, the end of a run from C that
// encloses it, or the caller's own release, _Pczrelease.
static int stores_begin = -1;

void _Pbupool_stores_begin() { stores_begin = bupool_used(); }

void _Pczstored() {
  if (stores_begin < 0) return;
  for (int i = stores_begin; i < BUPOOL_SLOTS && bupool[i]; ++i) bupool_stored[i] = true;
  stores_begin = -1;
}

// The stored blocks above the floor are freed; the others move down over them, in order.
void _Pczrelease() {
  int used = bupool_used(), kept = bupool_floor;
  for (int i = bupool_floor; i < used; ++i) {
    if (bupool_stored[i]) {
      free(bupool[i]);
    } else if (kept < i) {
      bupool[kept] = bupool[i];
      bupool_bytes[kept] = bupool_bytes[i];
      bupool_stored[kept++] = false;
    } else {
      ++kept;
      continue;
    }
    bupool[i] = nullptr;
  }
}

// ---- taking arguments ----

void _Pbuinit() {
  if (!_Pmem[MEM_CZFLOAT]) {
    CELL *box = _Pmhalloc(2);
    box[0] = real_header;
    _Pmem[MEM_CZFLOAT] = CELL(box);
  }
  _Prsetreal8(reinterpret_cast<CELL *>(_Pmem[MEM_CZFLOAT]), 0.0);
}

// An atom whose global-value record holds no value is taken as itself.
CELL *_Pbuarg(CELL *term) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(term);
  if (!is_atom(*t)) return t;
  proprec *r = _Pmxof(atom_of(*t), K_GLOBAL);
  CELL value = r ? CELL(r->value) : 0;
  if (!value) return t;
  if (!is_immediate(value)) return deref(ref_target(value));
  CELL *cell = _Pmgfalloc(1);
  *cell = value;
  return cell;
}

void *_Pbualloc(CELL *term, long n) {
  CELL *t = _Pbuarg(term);
  if (is_functor(*t)) n *= arity_of_word(t[1]);
  return _Pballoc(n);
}

int64_t _Pbuevali(CELL *term) { return _Pa_evali(_Pbuarg(term)); }

double _Pbuevalf(CELL *term) { return _Pa_evalf(_Pbuarg(term)); }

double _Pbugetreal(CELL *term) {
  CELL *t = deref(term);
  return *t == T_VAR ? 0.0 : _Pa_evalf(t);
}

void *_Pbuevala(CELL *term) {
  CELL *t = deref(term);
  if (*t == addr_header) return reinterpret_cast<void *>(t[1]);
  if (*t == T_VAR) return nullptr;
  _Pbuerrarg();
  return nullptr;
}

// ---- texts ----

static bool is_nil_atom(CELL c) { return c == make_atom(_P_nil); }

char *_Pbugetasc(CELL *term) {
  CELL *t = deref(term);
  if (is_nil_atom(*t)) {
    _Puwork1[0] = 0;
    return _Puwork1;
  }
  if (is_atom(*t)) return _Pustrtoas(atom_name(atom_of(*t)));
  if (is_functor(*t)) return _Pulstoas(t);
  return nullptr;
}

// Appends the bytes of one code to the kanji text in _Pkbuf, growing it as it fills.
static void put_kanji(long &out, unsigned code) {
  unsigned char bytes[4];
  int n = _Pktosjis(code, bytes);
  for (int i = 0; i < n; ++i) {
    if (out >= _Pksize) _Po_srealloc();
    reinterpret_cast<unsigned char *>(_Pkbuf)[out++] = bytes[i];
  }
}

// At most this many codes of a list are collected in the 4096-byte work area.
constexpr long KANJI_LIST_MAX = 2047;

char *_Pbugetkanji(CELL *term) {
  _Pkbuf_init();
  CELL *t = deref(term);
  long out = 0;
  if (is_atom(*t) && !is_nil_atom(*t)) {
    CELL *box = atom_name(atom_of(*t));
    CELL n = upayload(*box);
    for (CELL i = 0; i < n; ++i) put_kanji(out, string_code(box, i));
  } else if (is_functor(*t)) {
    uint16_t *codes = reinterpret_cast<uint16_t *>(_Puwork1);
    long n = _Pulstoks(t, codes, KANJI_LIST_MAX - 1);
    if (n < 0 || _Pukstrtype(codes, n) > 1) return nullptr;
    for (long i = 0; i < n; ++i) put_kanji(out, codes[i]);
  } else {
    return nullptr;
  }
  if (out >= _Pksize) _Po_srealloc();
  char *bytes = reinterpret_cast<char *>(_Pkbuf);
  bytes[out] = 0;
  return bytes;
}

// The text of a term by mode (below 2 the ordinary form, else the kanji form), or 0.
static char *text_by_mode(CELL *t, int mode) {
  return mode < 2 ? _Pbugetasc(t) : _Pbugetkanji(t);
}

static char *pool_copy(const char *text) {
  long bytes = long(strlen(text)) + 1;
  char *copy = static_cast<char *>(_Pballoc((bytes + long(sizeof(CELL)) - 1) / long(sizeof(CELL))));
  if (copy) memcpy(copy, text, size_t(bytes));
  return copy;
}

char *_Pbuevals(CELL *term, int mode) {
  char *text = text_by_mode(deref(term), mode);
  if (!text) {
    _Pbuerrarg();
    return nullptr;
  }
  return pool_copy(text);
}

// ---- input arrays ----

static unsigned count_of(CELL *t) { return is_functor(*t) ? arity_of_word(t[1]) : 0; }
static bool is_array_term(CELL *t) { return is_atom(*t) || is_functor(*t); }

// An element of an int array: an int32 value, or the argument error.
static int32_t int_element(CELL *arg) {
  CELL *a = deref(arg);
  if (*a == T_VAR) return 0;
  int64_t v = _Pa_evali(a);
  if (P.status == STATUS_FAIL || v < INT32_MIN || v > INT32_MAX) _Pbuerrarg();
  return int32_t(v);
}

static float float_element(CELL *arg) {
  CELL *a = deref(arg);
  if (*a == T_VAR) return 0.0f;
  double v = _Pa_evalf(a);
  if (P.status == STATUS_FAIL) _Pbuerrarg();
  return float(v);
}

// The array term taken again, the status word kept: the evaluation of an element may
// collect, which moves a term on the global stack, so each element is found from term.
static CELL *array_again(CELL *term) {
  intptr_t status = P.status;
  CELL *t = _Pbuarg(term);
  P.status = status;
  return t;
}

// An input array of n elements (any size when the term is unbound: room for the output).
template <typename T, T (*element)(CELL *)>
static T *input_array(CELL *term, long n) {
  CELL *t = _Pbuarg(term);
  if (*t == T_VAR) {
    T *block = static_cast<T *>(_Pballoc(n));
    narrow_block(block, n * long(sizeof(T)));
    return block;
  }
  if (!is_array_term(t)) return _Pbuerrarg(), nullptr;
  unsigned count = count_of(t);
  T *block = static_cast<T *>(_Pballoc(count));
  if (!block) return nullptr;
  narrow_block(block, long(count) * long(sizeof(T)));
  for (unsigned i = count; i-- > 0;) block[i] = element(array_again(term) + 2 + i);
  return block;
}

int32_t *_Pbugiary(CELL *term, long n) { return input_array<int32_t, int_element>(term, n); }

float *_Pbugfary(CELL *term, long n) { return input_array<float, float_element>(term, n); }

// A struct passed by value has n fields: its term must be a compound of at least n
// arguments, since a shorter one would leave the C function reading past the block.
template <typename T, T (*element)(CELL *)>
static T *input_struct(CELL *term, long n) {
  CELL *t = _Pbuarg(term);
  if (long(count_of(t)) < n) return _Pbuerrarg(), nullptr;
  return input_array<T, element>(term, n);
}

int32_t *_Pbugistruct(CELL *term, long n) { return input_struct<int32_t, int_element>(term, n); }

float *_Pbugfstruct(CELL *term, long n) { return input_struct<float, float_element>(term, n); }

char **_Pbugsary(CELL *term, int mode) {
  CELL *t = _Pbuarg(term);
  if (!is_array_term(t)) return _Pbuerrarg(), nullptr;
  unsigned count = count_of(t);
  char **block = static_cast<char **>(_Pballoc(count));
  if (!block) return nullptr;
  for (unsigned i = count; i-- > 0;) {
    char *text = text_by_mode(deref(t + 2 + i), mode);
    if (!text) return _Pbuerrarg(), nullptr;
    block[i] = pool_copy(text);
    if (!block[i]) return nullptr;
  }
  return block;
}

// The row of a two-dimensional input array: a compound of at least columns arguments.
static CELL *input_row(CELL *arg, long columns) {
  CELL *r = deref(arg);
  if (!is_functor(*r) || long(arity_of_word(r[1])) < columns) {
    _Pbuerrarg();
    return nullptr;
  }
  return r;
}

// A two-dimensional input array, row after row.
template <typename T, T (*element)(CELL *)>
static T *input_matrix(CELL *term, long columns, long rows) {
  CELL *t = _Pbuarg(term);
  if (*t == T_VAR) {
    T *block = static_cast<T *>(_Pballoc(rows * columns));
    narrow_block(block, rows * columns * long(sizeof(T)));
    return block;
  }
  if (!is_array_term(t)) return _Pbuerrarg(), nullptr;
  rows = count_of(t);
  T *block = static_cast<T *>(_Pballoc(rows * columns));
  if (!block) return nullptr;
  narrow_block(block, rows * columns * long(sizeof(T)));
  for (long r = rows; r-- > 0;) {
    if (!input_row(t + 2 + r, columns)) return nullptr;
    for (long c = columns; c-- > 0;)
      block[r * columns + c] = element(deref(array_again(term) + 2 + r) + 2 + c);
    t = array_again(term);
  }
  return block;
}

int32_t *_Pbugid(CELL *term, long columns, long rows) {
  return input_matrix<int32_t, int_element>(term, columns, rows);
}

float *_Pbugfd(CELL *term, long columns, long rows) {
  return input_matrix<float, float_element>(term, columns, rows);
}

// ---- cast terms ----

void *_Pbucast(CELL *term) {
  CELL *t = _Pbuarg(term);
  if (!is_functor(*t)) return _Pbuerrarg(), nullptr;
  CELL *x = _Pbuarg(t + 2);
  CELL name = atom_of(*t);
  if (name == _P_int) {
    int32_t *cell = static_cast<int32_t *>(_Pballoc(1));
    if (!cell) return nullptr;
    int64_t v = _Pa_evali(x);
    if (P.status == STATUS_FAIL || v < INT32_MIN || v > INT32_MAX) _Pbuerrarg();
    *cell = int32_t(v);
    return cell;
  }
  if (name == _P_float) {
    double *cell = static_cast<double *>(_Pballoc(1));
    if (!cell) return nullptr;
    *cell = _Pa_evalf(x);
    if (P.status == STATUS_FAIL) _Pbuerrarg();
    return cell;
  }
  if (name == _P_char || name == _P_kanji) {
    char *text = name == _P_char ? _Pbugetasc(x) : _Pbugetkanji(x);
    if (!text) return _Pbuerrarg(), nullptr;
    return pool_copy(text);
  }
  return _Pbuerrarg(), nullptr;
}

static int mismatch() {
  P.status = STATUS_FAIL;
  return 0;
}

static bool is_anonymous(CELL c) { return tag_of(c) == T_SKELVAR; }

// An integer argument against a C value: an unbound one is bound, a bound one must be an
// equal integer (or the anonymous variable).
static bool match_int(CELL *arg, int64_t v) {
  CELL *a = deref(arg);
  if (*a == T_VAR) {
    CELL value = make_integer(v);
    bind(deref(arg), value);  // the box's allocation may have run the collector
    return true;
  }
  if (is_anonymous(*a)) return true;
  if (is_int(*a)) return int_of(*a) == v;
  return *a == make_long_header(0) && int64_t(a[1]) == v;
}

static bool match_float(CELL *arg, double v) {
  CELL *a = deref(arg);
  if (*a == T_VAR) {
    CELL *box = make_real(v);
    bind(deref(arg), ref_to(box));
    return true;
  }
  if (is_anonymous(*a)) return true;
  return *a == real_header && _Prvalof8(a) == v;
}

// Unifies the term that target() finds with the code list of text. The room is made
// first, which may collect: the term is found after it, while the list and its cell stay
// put (target may take a cell of its own, as an immediate global value does).
template <typename Target> static int unify_codes(const char *text, Target target) {
  _Pmgreserve(3 * long(strlen(text)) + 3);
  CELL list = _Pukstols(text);
  CELL *cell = _Pmgfalloc(1);
  *cell = list;
  CELL *arg = target();
  _Pmgrelease();
  P.status = STATUS_SUCCESS;
  return _Pbunify(arg, cell);
}

int _Pbuucast(CELL *term, void *value) {
  CELL *t = _Pbuarg(term);
  if (!is_functor(*t)) return _Pbuerrarg();
  CELL *x = t + 2;
  CELL name = atom_of(*t);
  if (name == _P_int) return match_int(x, *static_cast<int32_t *>(value)) ? 1 : mismatch();
  if (name == _P_float) return match_float(x, *static_cast<double *>(value)) ? 1 : mismatch();
  if (name == _P_char || name == _P_kanji)
    return unify_codes(static_cast<char *>(value), [term] { return _Pbuarg(term) + 2; });
  return 1;
}

// A count that would put the zero byte outside the text's block is refused.
int _Pbuustr(CELL *term, char *text, long count, long size) {
  if (count && !block_holds(text, count * size + 1)) return _Pbuerrarg();
  if (count) text[count * size] = 0;
  return unify_codes(text, [term] { return _Pbuarg(term); });
}

// ---- output arrays ----

// An output array keeps addresses of its term while it builds and binds the elements,
// so all it may build is made room for first (which may collect, before the term is
// found) and collection is held until it is done.

// The most elements an array or row gets: n for an unbound term, at most the largest
// arity for a bound one.
static long output_limit(long n) { return n < 0 || n > long(max_arity) ? long(max_arity) : n; }

// The rows an output of n rows fills in the term: all n when it is unbound.
static long output_rows(CELL *term, long n) {
  CELL *t = _Pbuarg(term);
  long limit = output_limit(n);
  if (*t == T_VAR || !is_functor(*t)) return limit;
  long count = arity_of_word(t[1]);
  return count < limit ? count : limit;
}

// fill() run with room for cells made first (and one more, for a global value taken as
// the term) and collection held.
template <typename Fill> static int with_output_room(long cells, Fill fill) {
  _Pmgreserve(cells + 1);
  int r = fill();
  _Pmgrelease();
  return r;
}

// The term an output array goes into: an unbound one becomes p(A1, ..., An), or the atom
// p for n = 0; an atom or compound is kept; anything else gives 0.
static CELL *bularg(CELL *t, long n) {
  if (*t == T_VAR) {
    if (n == 0) {
      bind(t, make_atom(_P_p));
      return t;
    }
    CELL *c = _Pugcompound(n);
    if (!c) return nullptr;
    bind(t, ref_to(c));
    return c;
  }
  return is_array_term(t) ? t : nullptr;
}

// An element of an output array: an unbound one receives the C value, a bound one is
// left as it is, whatever the C function wrote in its place.
static void fill_int(CELL *arg, int64_t v) {
  if (*deref(arg) == T_VAR) match_int(arg, v);
}

static void fill_float(CELL *arg, double v) {
  if (*deref(arg) == T_VAR) match_float(arg, v);
}

static int fill_iary(CELL *term, const int32_t *ints, long n) {
  CELL *t = bularg(_Pbuarg(term), n);
  if (!t) return _Pbuerrarg();
  unsigned count = count_of(t);
  for (unsigned i = 0; i < count && i < unsigned(n); ++i) fill_int(t + 2 + i, ints[i]);
  return int(P.status);
}

// Unbound elements receive the C values through the C-interface float cell; bound
// ones are left as they are.
static int fill_fary(CELL *term, const float *floats, long n) {
  CELL *t = bularg(_Pbuarg(term), n);
  if (!t) return _Pbuerrarg();
  CELL *czfloat = reinterpret_cast<CELL *>(_Pmem[MEM_CZFLOAT]);
  unsigned count = count_of(t);
  for (unsigned i = 0; i < count && i < unsigned(n); ++i) {
    CELL *a = deref(t + 2 + i);
    if (*a != T_VAR) continue;
    double v = double(floats[i]);
    if (czfloat) _Prsetreal8(czfloat, v);
    bind(a, ref_to(make_real(v)));
  }
  return int(P.status);
}

// The row of a two-dimensional output array.
static CELL *output_row(CELL *arg, long columns) {
  CELL *r = bularg(deref(arg), columns);
  if (!r || !is_functor(*r) || long(arity_of_word(r[1])) < columns) {
    _Pbuerrarg();
    return nullptr;
  }
  return r;
}

static int fill_id(CELL *term, const int32_t *ints, long rows, long columns) {
  CELL *t = bularg(_Pbuarg(term), rows);
  if (!t) return _Pbuerrarg();
  long count = count_of(t);
  for (long r = 0; r < count && r < rows; ++r) {
    CELL *row = output_row(t + 2 + r, columns);
    if (!row) return 0;
    for (long c = 0; c < columns; ++c) fill_int(row + 2 + c, ints[r * columns + c]);
  }
  return int(P.status);
}

static int fill_fd(CELL *term, const float *floats, long rows, long columns) {
  CELL *t = bularg(_Pbuarg(term), rows);
  if (!t) return _Pbuerrarg();
  long count = count_of(t);
  for (long r = 0; r < count && r < rows; ++r) {
    CELL *row = output_row(t + 2 + r, columns);
    if (!row) return 0;
    for (long c = 0; c < columns; ++c) fill_float(row + 2 + c, double(floats[r * columns + c]));
  }
  return int(P.status);
}

// Each row is a compound of columns elements; a float element takes a box of two cells.
static long matrix_room(CELL *term, long rows, long columns, long element) {
  long filled = output_rows(term, rows), width = output_limit(columns);
  return output_limit(rows) + 2 + filled * (width + 2 + element * width);
}

// Whether the rows of columns elements of element bytes that a result reads from its C
// block lie inside it: all rows for an unbound term, else at most the term's. A count
// that the C function gave back may be negative or beyond the block.
static bool result_in_block(CELL *term, const void *block, long rows, long columns,
                            long element) {
  if (rows < 0 || columns < 0) return false;
  CELL *t = _Pbuarg(term);
  long read = *t == T_VAR ? rows : long(count_of(t));
  if (read > rows) read = rows;
  return block_holds(block, read * columns * element);
}

int _Pbuuiary(CELL *term, const int32_t *ints, long n) {
  if (!result_in_block(term, ints, n, 1, sizeof(int32_t))) return _Pbuerrarg();
  return with_output_room(output_limit(n) + 2, [&] { return fill_iary(term, ints, n); });
}

int _Pbuufary(CELL *term, const float *floats, long n) {
  if (!result_in_block(term, floats, n, 1, sizeof(float))) return _Pbuerrarg();
  long room = output_limit(n) + 2 + 2 * output_rows(term, n);
  return with_output_room(room, [&] { return fill_fary(term, floats, n); });
}

int _Pbuuid(CELL *term, const int32_t *ints, long rows, long columns) {
  if (!result_in_block(term, ints, rows, columns, sizeof(int32_t))) return _Pbuerrarg();
  long room = matrix_room(term, rows, columns, 0);
  return with_output_room(room, [&] { return fill_id(term, ints, rows, columns); });
}

int _Pbuufd(CELL *term, const float *floats, long rows, long columns) {
  if (!result_in_block(term, floats, rows, columns, sizeof(float))) return _Pbuerrarg();
  long room = matrix_room(term, rows, columns, 2);
  return with_output_room(room, [&] { return fill_fd(term, floats, rows, columns); });
}
