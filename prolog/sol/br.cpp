// br.cpp: the writer of a compiled module's constant table K and symbol table A, as C
// text on the current output while the compiler writes the module: $brinit/0 starts a
// module, $brsetpub/3 declares a predicate, $brdynamic/2 and $brclause/1 a dynamic one
// and its clauses, $broutterm/2 and $broutatom/2 write
// constants and give their K index, $brstartindex/0, $broutindex/1 and $brendindex/2
// write switch tables, $broutsource/1 records the source file and its time, and
// $broutsym/0 closes K, writes A and ends the module. Cells are machine words, so K is
// an array of pointers: "static CELL *K[]". Names are written in the table text of
// prolog.h, as escapes outside printable ASCII.
#include "br.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bf1.h"
#include "bf_cname.h"
#include "bg2.h"
#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "s.h"
#include "u.h"

namespace {

// The kinds of a record; all but the written term give a row of A.
enum RecordType : uint8_t {
  REC_TERM = 0, REC_PUBLIC = 1, REC_ATOM = 2, REC_SWITCH = 3, REC_COPY = 4, REC_KEY = 5,
  REC_SOURCE = 6, REC_DYNAMIC = 7, REC_CLAUSE = 8
};

struct Record {
  CELL cell;        // the atom cell or functor header the record is about; 0 for tables
  RecordType type;
  uint8_t flag;     // predicates: the flag of $brsetpub/3 or $brdynamic/2
  uint16_t number;  // arity, pair count, or the K index of the first occurrence
  long index;       // the K index the record is about; -1 for a public predicate
};

std::vector<Record> records;
long term_index = 0;   // K cells written so far
long start_index = 0;  // where the current switch table began
bool writing = false;  // between $brinit/0 and the end of $broutsym/0
std::string source_path;  // the module's source file, when $broutsource/1 found it
int64_t source_time = 0;  // its modification time in nanoseconds

void out(const char *text) { _Piputas(STREAM_CURRENT, text); }

void out_cell(CELL value) {
  if (term_index == 0) out("static CELL *K[] = {\n");
  char text[40];
  snprintf(text, sizeof text, "(CELL*)(0x%" PRIxPTR "),", value);
  out(text);
  ++term_index;
}

void out_reference(long target) {
  char text[40];
  snprintf(text, sizeof text, "(CELL*)(K+%ld),", target);
  out(text);
  ++term_index;
}

long add_record(const Record &r) {
  records.push_back(r);
  return long(records.size()) - 1;
}

// The fixed constants [], ','/N and '.'/2 mean the same in every run: they get no row.
bool fixed_constant(CELL cell, unsigned arity) {
  if (is_atom(cell)) return atom_of(cell) == _P_nil;
  return atom_of(cell) == _P_comma || (atom_of(cell) == _P_dot && arity == 2);
}

// The record of an atom or functor cell written at the current index: the first
// occurrence of a name and arity is patched by name, later ones copy its number.
void reference_name(CELL cell, unsigned arity) {
  if (fixed_constant(cell, arity)) return;
  for (const Record &r : records)
    if (r.type == REC_ATOM && r.cell == cell && r.number == arity) {
      add_record({cell, REC_COPY, 0, uint16_t(r.index), term_index});
      return;
    }
  add_record({cell, REC_ATOM, 0, uint16_t(arity), term_index});
}

// The K index of a one-word term written before, or -1.
long written_before(CELL cell) {
  for (const Record &r : records)
    if ((r.type == REC_TERM || r.type == REC_ATOM || r.type == REC_COPY) && r.cell == cell &&
        r.index >= 0)
      return r.index;
  return -1;
}

// Writes the cells of a term block: compound headers with their arity words, boxes with
// their words, and every other cell as its value or, for a reference into the block, as
// the K index it names.
void out_block(CELL *block, long size) {
  long base = term_index;
  for (long i = 0; i < size;) {
    CELL c = block[i];
    if (is_functor(c)) {
      reference_name(c, arity_of_word(block[i + 1]));
      out_cell(c);
      out_cell(block[i + 1]);
      i += 2;
    } else if (is_structure(c)) {
      long n = box_cells(c);
      for (long k = 0; k < n; ++k) out_cell(block[i + k]);
      i += n;
    } else if (is_ref(c)) {
      out_reference(base + (ref_target(c) - block));
      ++i;
    } else {
      if (is_atom(c)) reference_name(c, 0);
      out_cell(c);
      ++i;
    }
  }
  out("\n");
}

int unify_index(CELL *index, long value) { return _Pbuint(index, value); }

// A byte inside a C string: printable ASCII as itself, except the quote, the backslash
// and "?" (which could start a trigraph), and every other byte as an octal escape.
void add_c_byte(std::string &text, unsigned char b) {
  if (b == '"' || b == '\\' || b == '?') {
    text += '\\';
    text += char(b);
  } else if (b >= 32 && b <= 126) {
    text += char(b);
  } else {
    char escape[8];
    snprintf(escape, sizeof escape, "\\%03o", b);
    text += escape;
  }
}

// Each 16-bit code of a name as the table text: UTF-8 with code 0 as two bytes, so that
// every code reads back as itself whatever the character code of the run. The text is
// static: output taken by a front end's hook may leave through a long jump.
void out_name(CELL atom) {
  const CELL *name = atom_name(atom);
  CELL n = upayload(name[0]);
  static std::string text;
  text.clear();
  for (CELL i = 0; i < n; ++i) {
    unsigned code = string_code(name, i);
    if (code != 0 && code < 0x80) {
      add_c_byte(text, static_cast<unsigned char>(code));
    } else if (code < 0x800) {
      add_c_byte(text, static_cast<unsigned char>(0xC0 | (code >> 6)));
      add_c_byte(text, static_cast<unsigned char>(0x80 | (code & 0x3F)));
    } else {
      add_c_byte(text, static_cast<unsigned char>(0xE0 | (code >> 12)));
      add_c_byte(text, static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)));
      add_c_byte(text, static_cast<unsigned char>(0x80 | (code & 0x3F)));
    }
  }
  out(text.c_str());
}

void out_source_row() {
  std::string text = "{" + std::to_string(int(REC_SOURCE)) + ",0,0,\"";
  for (char c : source_path) add_c_byte(text, static_cast<unsigned char>(c));
  char time[48];
  snprintf(time, sizeof time, "\",(PF)%" PRId64 "},\n", source_time);
  out((text + time).c_str());
}

void out_row(const Record &r) {
  char text[96];
  switch (r.type) {
    case REC_PUBLIC:
    case REC_ATOM:
    case REC_KEY:
    case REC_DYNAMIC:
      snprintf(text, sizeof text, "{%d,%d,%d,\"", r.type, r.flag, r.number);
      out(text);
      out_name(atom_of(r.cell));
      if (r.type == REC_PUBLIC) {
        out("\",(PF)");
        CELL name = make_atom(atom_of(r.cell));
        _Pbf_putcn(&name, r.number);
        out("},\n");
      } else {
        snprintf(text, sizeof text, "\",(PF)%ld},\n", r.index);
        out(text);
      }
      break;
    case REC_SWITCH:
    case REC_COPY:
    case REC_CLAUSE:
      snprintf(text, sizeof text, "{%d,%d,%d,0,(PF)%ld},\n", r.type, r.flag, r.number, r.index);
      out(text);
      break;
    default: break;
  }
}

void reset() {
  source_path.clear();
  records.clear();
  records.shrink_to_fit();
  term_index = 0;
  writing = false;
}

}  // namespace

extern "C" {

int _0_brinit() {
  P.status = STATUS_SUCCESS;
  reset();
  writing = true;
  return 1;
}

// The record of the predicate named by Name or Name(...) with the flag given, of the
// type and index given: its number, or -1 after the error of a bad argument.
static long predicate_record(CELL *pred, CELL *flag, RecordType type, long index) {
  CELL *t = deref(pred);
  if (!writing || !(is_atom(*t) || is_functor(*t))) {
    _Pbureterr(ERR_FOREIGN_ARG, 0);
    return -1;
  }
  unsigned arity = is_atom(*t) ? 0 : arity_of_word(t[1]);
  long f = long(_Pbugint(flag));
  if (P.status != STATUS_SUCCESS) return -1;
  return add_record({make_atom(atom_of(*t)), type, uint8_t(f), uint16_t(arity), index});
}

int _3_brsetpub(CELL *pred, CELL *index, CELL *flag) {
  P.status = STATUS_SUCCESS;
  long n = predicate_record(pred, flag, REC_PUBLIC, -1);
  return n < 0 ? 0 : unify_index(index, n);
}

// A dynamic predicate of the module: its declaration row, then a row for each of its
// clauses, which the clause's K index names.
int _2_brdynamic(CELL *pred, CELL *flag) {
  P.status = STATUS_SUCCESS;
  return predicate_record(pred, flag, REC_DYNAMIC, 0) >= 0;
}

int _1_brclause(CELL *index) {
  P.status = STATUS_SUCCESS;
  if (!writing) return _Pbureterr(ERR_FOREIGN_ARG, 0);
  long i = long(_Pbugint(index));
  if (P.status != STATUS_SUCCESS) return 0;
  add_record({0, REC_CLAUSE, 0, 0, i});
  return 1;
}

int _2_broutterm(CELL *term, CELL *index) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(term);
  CELL c = *t;
  if (tag_of(c) == T_STRING || tag_of(c) == T_ADDR) return P.status = STATUS_FAIL, 0;
  if (!is_structure(c)) {
    long before = written_before(c);
    if (before >= 0) return unify_index(index, before);
  }
  long at = term_index;
  add_record({c, REC_TERM, 0, 0, at});
  if (!is_structure(c)) {
    if (is_atom(c)) reference_name(c, 0);
    out_cell(c);
    out("\n");
  } else if (!is_functor(c)) {
    out_block(t, box_cells(c));
  } else {
    // A contiguous heap copy, whose references all lie inside it.
    CELL copy = 0;
    _Pbgcopyh(t, &copy);
    CELL *block = ref_target(copy);
    out_block(block, _Puevalsize(block));
    _Puhfree(block);
  }
  return unify_index(index, at);
}

int _2_broutatom(CELL *atom, CELL *index) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(atom);
  CELL c = *t;
  long before = written_before(c);
  if (before >= 0) return unify_index(index, before);
  if (tag_of(c) == T_LONG) return _2_broutterm(t, index);
  long at = term_index;
  add_record({c, REC_TERM, 0, 0, at});
  if (is_functor(c)) reference_name(c, arity_of_word(t[1]));
  else if (is_atom(c)) reference_name(c, 0);
  out_cell(c == T_VAR ? CELL(0x0F) : c);
  out("\n");
  return unify_index(index, at);
}

// $broutsource(File): the module's source, by its full path, and its modification
// time, for the loader to compare; a file that cannot be found is not recorded.
int _1_broutsource(CELL *file) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(file);
  if (!writing || !is_atom(*t)) return _Pbureterr(ERR_FOREIGN_ARG, 0);
  char full[PATH_MAX];
  struct stat st {};
  if (!realpath(_Puasofatom(t), full) || stat(full, &st) != 0) return 1;
  source_path = full;
  source_time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return 1;
}

int _0_brstartindex() {
  P.status = STATUS_SUCCESS;
  start_index = term_index;
  return 1;
}

int _1_broutindex(CELL *key) {
  P.status = STATUS_SUCCESS;
  CELL c = *deref(key);
  if (is_atom(c) || is_functor(c)) {
    unsigned arity = is_functor(c) ? arity_of_word(deref(key)[1]) : 0;
    if (!fixed_constant(c, arity)) add_record({c, REC_KEY, 0, 0, term_index});
  }
  out_cell(c);
  return 1;
}

int _2_brendindex(CELL *start, CELL *count) {
  P.status = STATUS_SUCCESS;
  long pairs = (term_index - start_index) / 2;
  add_record({0, REC_SWITCH, 0, uint16_t(pairs), start_index});
  return unify_index(start, start_index) && unify_index(count, pairs);
}

int _0_broutsym() {
  P.status = STATUS_SUCCESS;
  if (term_index == 0) out("static CELL *K[] = {\n0");
  out("};\nstatic ATOMS A[] = {\n");
  for (const Record &r : records) out_row(r);
  if (!source_path.empty()) out_source_row();
  out("{0,0,0,0,0}};\n");
  reset();
  return 1;
}

}  // extern "C"
