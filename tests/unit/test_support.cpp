// test_support.cpp: the shared scaffolding of the unit tests (see test_support.h). The
// text source and the error record are single globals: one test runs at a time.
#include "test_support.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "bh.h"
#include "cxmain.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "u.h"
#include "vlong.h"

// ---- reading terms from text ----

static std::string source_text;
static size_t source_pos;

// The cast to unsigned char keeps bytes above 127 positive, so 0xA3 arrives as 163. The argument
// is ignored.
unsigned text_source(int) {
  return source_pos < source_text.size() ? static_cast<unsigned char>(source_text[source_pos++])
                                         : 0;
}

// The text is copied, so the caller's string may go away while terms are still being read.
void set_source_text(const std::string &text) {
  source_text = text;
  source_pos = 0;
}

// The end marker is appended so that callers can leave out the clause end. A failed read is a
// non-fatal failure and null is still returned, so a caller must not follow the pointer blindly.
CELL *read_term(const std::string &text, CELL **names, const char *end) {
  set_source_text(text + end);
  parse_pair *r = _Poparse(text_source, 0);
  EXPECT_NE(r->term, nullptr) << text;
  if (names) *names = r->names;
  return r->term;
}

// ---- recorded errors ----

Raised raised;
static Keep keep_error = Keep::last;
static int handler_result = 0;

static int record_error(long cls, long code, void *, CELL *, CELL *, CELL *) {
  ++raised.calls;
  // A negative class marks an empty record. With Keep::first, errors (3,4) and then (5,6) leave
  // (3,4) with calls at 2; with Keep::last they leave (5,6).
  if (keep_error == Keep::last || raised.cls < 0) {
    raised.cls = cls;
    raised.code = code;
  }
  return handler_result;
}

void record_errors(Keep keep, int result) {
  raised = none;
  keep_error = keep;
  handler_result = result;
  _Pbuseterr(record_error);
}

// ---- files, directories and user streams ----

std::string make_temp_dir(const std::string &stem) {
  std::string templ = "/tmp/" + stem + "-XXXXXX";
  // Thrown from SetUp, this fails the test before its body runs.
  if (!mkdtemp(templ.data())) throw std::runtime_error("no temporary directory " + templ);
  return templ;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string &path, const std::string &bytes, bool append) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << bytes;
}

void see_file(const std::string &path, const std::string &bytes) {
  write_file(path, bytes);
  _Piseen();
  // Cleared after _Piseen so that the assertion below judges the _Pisee call alone. A failed
  // assertion leaves only this function; a caller that must stop wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  _Pierr = 0;
  _Pisee(_Pmfindas(path.c_str()));
  ASSERT_EQ(_Pierr, 0);
}

// Both streams are flushed before the switch, or text buffered earlier would land in the capture
// file. The old descriptor is kept in saved_ for restore().
Capture::Capture(int fd, const std::string &path) : fd_(fd), path_(path) {
  fflush(stdout);
  fflush(stderr);
  saved_ = dup(fd);
  if (path.empty()) {
    file_ = tmpfile();
    dup2(fileno(file_), fd);
    return;
  }
  int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(f, fd);
  // The redirected fd keeps the file open, so the extra descriptor can go.
  close(f);
}

Capture::~Capture() {
  restore();
  if (file_) fclose(file_);
}

std::string Capture::text() {
  // Restoring first flushes what is still buffered into the file. Capturing is over from here on,
  // but text() can be called again for the same text.
  restore();
  if (!file_) return read_file(path_);
  std::string s;
  // The duplicated descriptor shares its offset with file_, which therefore stands behind the last
  // byte written.
  rewind(file_);
  for (int c; (c = fgetc(file_)) != EOF;) s += char(c);
  return s;
}

void Capture::restore() {
  // A saved_ of -1 means already restored, which lets text() and the destructor both call this.
  if (saved_ < 0) return;
  fflush(stdout);
  fflush(stderr);
  dup2(saved_, fd_);
  close(saved_);
  saved_ = -1;
}

StdinFrom::StdinFrom(const std::string &path) {
  saved_ = dup(0);
  int f = open(path.c_str(), O_RDONLY);
  dup2(f, 0);
  close(f);
  // Bytes read ahead from the old input are dropped and the end-of-file mark is cleared, so the
  // next read starts at the file's first byte.
  __fpurge(stdin);
  clearerr(stdin);
}

StdinFrom::~StdinFrom() {
  // What is left of the file in the buffer must not be read as standard input later.
  __fpurge(stdin);
  dup2(saved_, 0);
  close(saved_);
  clearerr(stdin);
}

// ---- cells and terms built by hand ----

CELL *cell_of(CELL c) {
  CELL *v = _Pmgfalloc(1);
  *v = c;
  return v;
}

CELL *fresh() { return cell_of(T_VAR); }

CELL atom(const char *name) { return make_atom(_Pmfindas(name)); }

CELL *atom_cell(const char *name) { return cell_of(atom(name)); }

// Cell 0 is the functor and cell 1 the arity word, so argument 1 is at offset 2. The index is not
// checked against the arity.
CELL *arg(CELL *t, unsigned i) { return deref(t) + 1 + i; }

CELL *compound(const char *name, const std::vector<CELL> &args) {
  CELL *f = _Pmgfalloc(long(2 + args.size()));
  f[0] = make_functor(_Pmfindas(name));
  // The size half of the word stays 0 here.
  f[1] = make_arity_word(unsigned(args.size()), 0);
  for (size_t i = 0; i < args.size(); ++i) f[2 + i] = args[i];
  return f;
}

std::string box_text(const CELL *box) {
  std::string s;
  // Codes are narrowed to a byte, so a code above 255 loses its high bits.
  for (CELL i = 0; i < upayload(box[0]); ++i) s += char(string_code(box, i));
  return s;
}

std::string atom_text(CELL atom) { return box_text(atom_name(atom)); }

std::string atom_text(CELL *t) {
  CELL *v = deref(t);
  return is_atom(*v) ? atom_text(atom_of(*v)) : "?";
}

std::string codes_of(CELL *list) {
  std::string s;
  CELL *t = deref(list);
  // The head is at t + 2 and the tail at t + 3. An empty list gives an empty string; an unbound or
  // other non-nil tail ends the loop and gives "?".
  while (is_functor(*t) && atom_of(*t) == _P_dot) {
    CELL *h = deref(t + 2);
    if (!is_int(*h)) return "?";
    s += char(int_of(*h));
    t = deref(t + 3);
  }
  return *t == make_atom(_P_nil) ? s : "?";
}

std::string show(CELL *t) {
  char text[4096];
  _Pbhdecode(t, text, sizeof text);
  return text;
}

CELL *address_box(const void *a) {
  CELL *b = _Pmgfalloc(2);
  b[0] = addr_header;
  b[1] = CELL(a);
  return b;
}

std::string Shower::operator()(CELL *t) {
  t = deref(t);
  CELL c = *t;
  if (c == T_VAR) {
    auto it = vars_.find(t);
    if (it != vars_.end()) return it->second;
    // The letter repeats every 26 variables and a number follows from the 27th on: with 26 names
    // given the next is _A1, with 52 it is _A2.
    std::string name = "_" + std::string(1, char('A' + vars_.size() % 26));
    if (vars_.size() >= 26) name += std::to_string(vars_.size() / 26);
    return vars_[t] = name;
  }
  // Offsets are in bytes and shown in cells, so offset 16 prints as $2.
  if (tag_of(c) == T_FRAMEVAR) return "$" + std::to_string(framevar_offset(c) / 8);
  if (tag_of(c) == T_SKELVAR) return "_";
  if (is_atom(c)) return box_text(atom_name(atom_of(c)));
  if (is_int(c)) return std::to_string(int_of(c));
  if (c == real_header) return std::to_string(_Prvalof8(t));
  if (tag_of(c) == T_LONG) {
    char buf[128];
    Pvl_toas(t, sizeof buf, buf);
    return buf;
  }
  if (c == addr_header) return "<addr>";
  if (tag_of(c) == T_STRING) return "\"" + box_text(t) + "\"";
  if (!is_functor(c)) return "?";
  unsigned n = arity_of_word(t[1]);
  std::string s = box_text(atom_name(atom_of(c))) + "(";
  // The argument's address is passed, not its value, because an unbound cell in place is told
  // apart by its address.
  for (unsigned i = 0; i < n; ++i) s += (i ? "," : "") + (*this)(t + 2 + i);
  return s + ")";
}

std::string canonical(CELL *t) { return Shower()(t); }

// ---- builtins installed by hand ----

proprec *install_procedure(const char *name, unsigned arity, unsigned kind, void *fn) {
  proprec *r = _Pmprocdef(_Pmfindas(name), arity);
  set_prop_kind(r, kind);
  // The pointer is stored untyped, so nothing here checks that its signature suits the kind.
  r->value = fn;
  return r;
}
