// reader_fuzz.cpp: the reader's fuzzer (libFuzzer). Each input is read as a file of
// clauses twice, under EUC and under Shift-JIS, from empty stacks, with an abort guard
// around every clause as the tools have. A syntax error is no finding. A finding is a
// crash, a sanitizer report, a hang, a reader that makes no progress, state left behind
// that changes how a fixed probe clause reads afterwards, or, with ORV_FUZZ_ROUNDTRIP=1,
// a clause whose writeq text does not read back as a variant of it (floats compare by
// their written text). ORV_FUZZ_ROUNDTRIP=report prints each mismatch and goes on.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bf0.h"
#include "bf1.h"
#include "cxmain.h"
#include "engine_start.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "prolog.h"
#include "s.h"
#include "u.h"

// ---- the engine ----

// Room for every input up to -max_len=16384; a small global stack so that long inputs
// also reach the reader's own overflow and its abort. Atom names and atoms are never
// given back, so the engine starts again when they have used half of their room.
static EngineSizes fuzz_sizes() {
  EngineSizes sizes;
  sizes.atoms = 65521;
  sizes.heap = 1000000;
  sizes.global = 150000;
  sizes.library = false;
  return sizes;
}

static FILE *quiet;              // the reader's messages to user error end here
static CELL input_name, reread_name, output_name;
static fcb *output_block;        // the current output while a clause is written back

enum class RoundTrip { off, fatal, report };
static RoundTrip round_trip = RoundTrip::off;

static void start_fuzz_engine() {
  start_engine(fuzz_sizes());
  _Pifcb[STREAM_USER_ERR].fp = quiet;
  input_name = _Pmfindas("$fuzz input");
  reread_name = _Pmfindas("$fuzz reread");
  output_name = _Pmfindas("$fuzz output");
  output_block = &_Pifcb[15];
  *output_block = fcb{output_name, 0, nullptr, FCB_WRITE, 0, 1, 0, 0};
}

static bool engine_worn() {
  EngineSizes sizes = fuzz_sizes();
  return P.atomcount > sizes.atoms / 2 || P.heapcells < sizes.heap / 2;
}

// Selects bytes as the current input: a block of the stream table reading memory, so
// that zero bytes and multi-byte codes reach the stream reader as they are.
static bool see_bytes(CELL name, const void *data, size_t size) {
  _Pierr = 0;
  _Piseetext(name, "");
  if (_Pierr) return false;
  fclose(_Pinfcb->fp);
  _Pinfcb->fp = fmemopen(const_cast<void *>(data), size, "r");
  if (_Pinfcb->fp) return true;
  _Pinfcb->name = 0;
  _Pinfcb = &_Pifcb[STREAM_USER_IN];
  return false;
}

[[noreturn]] static void finding(const char *what, const char *text) {
  fprintf(stderr, "\n%s\n%s\n", what, text ? text : "");
  abort();
}

// ---- writing a term to memory ----

static char *written;            // the last text written, malloc'd by open_memstream
static size_t written_len;

static void drop_written() {
  free(written);
  written = nullptr;
  written_len = 0;
}

// The writeq text of a term in `written`; kanji output is on so that every code of a
// quoted name goes out in the multi-byte code instead of its single-byte form.
static void writeq_text(CELL *term) {
  drop_written();
  output_block->fp = open_memstream(&written, &written_len);
  if (!output_block->fp) finding("open_memstream failed", nullptr);
  fcb *saved = _Poutfcb;
  _Poutfcb = output_block;
  int mode = P.kanjimode;
  P.kanjimode = 1;
  _1writeq(term);
  P.kanjimode = mode;
  _Poutfcb = saved;
  fclose(output_block->fp);
  output_block->fp = nullptr;
}

// ---- variants ----

// Floats are equal when their texts in the configured precision are.
static bool same_float(const CELL *a, const CELL *b) {
  char text[128];
  snprintf(text, sizeof text, "%s", _Puftoa(_Prvalof8(a)));
  return strcmp(text, _Puftoa(_Prvalof8(b))) == 0;
}

// True when b is a variant of a: the same shape, with a one-to-one map between their
// variables. Iterative, since a read term may be a very long list or deeply nested.
static bool variant(CELL *a, CELL *b) {
  static std::vector<CELL *> work;
  static std::unordered_map<CELL *, CELL *> forward, backward;
  work.clear();
  forward.clear();
  backward.clear();
  work.push_back(a);
  work.push_back(b);
  while (!work.empty()) {
    b = deref(work.back());
    work.pop_back();
    a = deref(work.back());
    work.pop_back();
    if (is_var(*a) || is_var(*b)) {
      if (!is_var(*a) || !is_var(*b)) return false;
      if (forward.emplace(a, b).first->second != b) return false;
      if (backward.emplace(b, a).first->second != a) return false;
      continue;
    }
    if (is_immediate(*a) || is_immediate(*b)) {
      if (*a != *b) return false;
      continue;
    }
    if (tag_of(*a) != tag_of(*b)) return false;
    if (tag_of(*a) == T_REAL) {
      if (!same_float(a, b)) return false;
      continue;
    }
    if (!is_functor(*a)) {
      if (*a != *b || !same_box(a, b)) return false;
      continue;
    }
    unsigned n = arity_of_word(a[1]);
    if (*a != *b || n != arity_of_word(b[1])) return false;
    for (unsigned i = 0; i < n; ++i) {
      work.push_back(a + 2 + i);
      work.push_back(b + 2 + i);
    }
  }
  return true;
}

// ---- codes without a byte form ----

// A code that kanji output writes as bytes which decode back to it. Codes of no form
// (from byte pairs that are no character), code 0, and single-byte codes 128-255 under
// EUC have none: they cannot survive any text, so terms holding them are not compared.
static bool encodable(unsigned code) {
  if (code == 0) return false;
  unsigned char bytes[5] = {};
  int n = _Pktosjis(code, bytes);
  bytes[n] = 0;
  const uint16_t *back = _Puastoks(reinterpret_cast<const char *>(bytes));
  return _Pukslen == 1 && back[0] == code;
}

static bool name_encodable(CELL atom) {
  const CELL *box = atom_name(atom);
  for (CELL i = 0; i < upayload(box[0]); ++i)
    if (!encodable(string_code(box, i))) return false;
  return true;
}

// True when every atom name of the term, and every code of its lists that a code-list
// string may carry, has a byte form in the current code.
static bool term_encodable(CELL *term) {
  static std::vector<CELL *> work;
  work.clear();
  work.push_back(term);
  while (!work.empty()) {
    CELL *t = deref(work.back());
    work.pop_back();
    if (is_atom(*t) && !name_encodable(atom_of(*t))) return false;
    if (!is_functor(*t)) continue;
    if (!name_encodable(atom_of(*t))) return false;
    if (*t == make_functor(_P_dot)) {
      CELL head = *deref(t + 2);
      if (is_int(head) && int_of(head) >= 0 && int_of(head) <= 0xFFFF &&
          !encodable(unsigned(int_of(head))))
        return false;
    }
    for (unsigned i = 0; i < arity_of_word(t[1]); ++i) work.push_back(t + 2 + i);
  }
  return true;
}

// ---- the round trip ----

static char *reread_text;        // the writeq text and " .\n"
static fcb *reading_block;       // the input's block while the reread one is selected

static void end_reread() {
  if (reading_block) {
    if (_Pinfcb != reading_block) _Piseen();
    _Pinfcb = reading_block;
    reading_block = nullptr;
  }
  if (output_block && output_block->fp) {
    fclose(output_block->fp);
    output_block->fp = nullptr;
  }
  free(reread_text);
  reread_text = nullptr;
}

static std::string first_text;   // the writeq text of the clause read from the input

// A written text for a report: bytes outside printable ASCII as \xNN.
static std::string shown(const char *text, size_t len) {
  std::string out;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char hex[8];
    snprintf(hex, sizeof hex, "\\x%02X", c);
    if (c >= 32 && c < 127 && c != '\\') out += char(c);
    else out += hex;
  }
  return out;
}

static void mismatch(const char *what, const std::string &detail) {
  fprintf(stderr, "%sround trip: %s\n  writeq: %s\n%s%s", round_trip == RoundTrip::fatal ? "\n" : "",
          what, shown(first_text.data(), first_text.size()).c_str(), detail.c_str(),
          detail.empty() ? "" : "\n");
  if (round_trip == RoundTrip::fatal) abort();
}

// Writes the term with writeq, reads that text as a clause and compares the two. The
// term stays where it is on the global stack; the reread parse works below it.
static void check_round_trip(CELL *term) {
  if (P.pending != PENDING_NONE || !term_encodable(term)) return;
  writeq_text(term);
  first_text.assign(written, written_len);
  reread_text = static_cast<char *>(malloc(written_len + 4));
  memcpy(reread_text, written, written_len);
  memcpy(reread_text + written_len, " .\n", 4);
  reading_block = _Pinfcb;
  if (!see_bytes(reread_name, reread_text, written_len + 3)) finding("cannot read memory", nullptr);
  CELL *second = _Poparse(_Piget0, 4)->term;
  std::string message = _Pierrsave ? _Pierrsave : "";
  bool one_clause = second && *_Poparse(_Piget0, 4)->term == make_atom(_P_eof);
  end_reread();
  if (!second) {
    mismatch("rereads with a syntax error", "  error: " + message);
  } else if (!one_clause) {
    mismatch("rereads as more than one clause", "");
  } else if (!variant(term, second)) {
    writeq_text(second);
    mismatch("rereads as another term", "  reread: " + shown(written, written_len));
  }
  drop_written();
}

// ---- reading an input ----

// The probe's writeq texts from a fresh engine, one per code; after every input the
// probe must read the same, else the input left state behind.
static const char probe[] =
    "probe(X, 'a b', \"s\\x41\\\", [X, Y|Z], 0'c, -1.5e10, 123456789012345678901234567890, "
    "{x}, - 1, a - (-1), f(;, '|', []), -(-(1)), 'it''s', /* c */ \\+a) .\n";
static std::string probe_expected[2];

static std::string probe_text() {
  std::string text;
  empty_stacks();
  if (!see_bytes(input_name, probe, sizeof probe - 1)) finding("cannot read memory", nullptr);
  parse_pair *read = _Poparse(_Piget0, 4);
  if (read->term) {
    writeq_text(read->term);
    text.assign(written, written_len);
    drop_written();
  } else {
    text = "syntax error";
  }
  _Piseen();
  return text;
}

// Reads every clause of the input under one code; an abort gives up the clause only.
static void read_input(const uint8_t *data, size_t size, int code) {
  P.kanjicode = code;
  if (!see_bytes(input_name, data, size)) finding("cannot read memory", nullptr);
  fcb *input = _Pinfcb;
  // Every clause but the end of input consumes at least one byte.
  volatile size_t clauses = 0;
  if (setjmp(P.abortjb)) {
    P.status = STATUS_FAIL;
    P.pending = PENDING_NONE;
    end_reread();
    drop_written();
  }
  _Pguarded = 1;
  for (;;) {
    if (_Pinfcb != input) finding("the current input changed while reading", nullptr);
    clauses = clauses + 1;
    if (clauses > size + 2) finding("the reader makes no progress", nullptr);
    empty_stacks();
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, 4);
    if (!read->term) {
      if (input->eof) break;  // a syntax error at the end of the input
      continue;
    }
    if (*read->term == make_atom(_P_eof)) break;
    if (round_trip != RoundTrip::off) check_round_trip(read->term);
  }
  _Pguarded = 0;
  _Piseen();
  P.status = STATUS_FAIL;
  P.pending = PENDING_NONE;
}

// ---- libFuzzer entry points ----

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  quiet = fopen("/dev/null", "w");
  if (!quiet) finding("cannot open /dev/null", nullptr);
  if (const char *mode = getenv("ORV_FUZZ_ROUNDTRIP")) {
    if (!strcmp(mode, "1")) round_trip = RoundTrip::fatal;
    else if (!strcmp(mode, "report")) round_trip = RoundTrip::report;
  }
  start_fuzz_engine();
  for (int code = 0; code < 2; ++code) {
    P.kanjicode = code;
    probe_expected[code] = probe_text();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (engine_worn()) start_fuzz_engine();
  for (int code = 0; code < 2; ++code) {
    read_input(data, size, code);
    if (probe_text() != probe_expected[code]) {
      std::string detail = "  now: " + probe_text() + "\n  fresh: " + probe_expected[code];
      finding("the probe clause reads differently after this input", detail.c_str());
    }
  }
  return 0;
}
