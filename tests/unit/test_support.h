// test_support.h: the scaffolding the unit tests share: terms read from a text, errors
// recorded through a foreign handler, temporary directories and files, user streams
// redirected to files, cells built by hand on the global stack and builtins installed
// by hand. Everything acts on the engine the current test started (engine_fixture.h).
#ifndef ORV_TEST_SUPPORT_H
#define ORV_TEST_SUPPORT_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "m1.h"
#include "prolog.h"

// A status word no builtin leaves: set before a call to see that the builtin sets it.
constexpr intptr_t STATUS_UNSET = 7;

// ---- reading terms from text ----

// The text source for _Poparse: the next byte of the text set last, then 0 for ever.
unsigned text_source(int);
// Makes the text source start over on the bytes of text.
void set_source_text(const std::string &text);
// The first clause of text followed by end, read through the text source; a failure is
// reported for a text that does not read. names receives the variable table.
CELL *read_term(const std::string &text, CELL **names = nullptr, const char *end = " . ");

// ---- recorded errors ----

// One error pair; calls counts the errors since the record was cleared and is no part
// of the comparison.
struct Raised {
  long cls = -1, code = -1;
  int calls = 0;
  bool operator==(const Raised &other) const { return cls == other.cls && code == other.code; }
};
constexpr Raised none{};
// What the recording handler saw.
extern Raised raised;
// Which error of several the record holds.
enum class Keep { last, first };
// Clears the record and installs the recording handler, which gives result back to the
// raiser; _Pbureseterr() puts the default back.
void record_errors(Keep keep = Keep::last, int result = 0);

// ---- files, directories and user streams ----

// A fresh directory /tmp/<stem>-XXXXXX; throws when none can be made.
std::string make_temp_dir(const std::string &stem);
// The bytes of a file, empty when it cannot be read.
std::string read_file(const std::string &path);
// Writes the bytes to a file, replacing or appending to what it held.
void write_file(const std::string &path, const std::string &bytes, bool append = false);

// Writes the bytes to a file and selects it as the current input.
void see_file(const std::string &path, const std::string &bytes);

// Sends standard output or standard error (fd 1 or 2) to a file while it lives (to an
// unnamed temporary file when no path is given); text() puts the stream back and gives
// what was written.
class Capture {
 public:
  explicit Capture(int fd, const std::string &path = "");
  ~Capture();
  Capture(const Capture &) = delete;
  Capture &operator=(const Capture &) = delete;
  std::string text();

 private:
  void restore();
  int fd_, saved_;
  std::string path_;
  FILE *file_ = nullptr;
};

// Reads standard input from a file while it lives.
class StdinFrom {
 public:
  explicit StdinFrom(const std::string &path);
  ~StdinFrom();
  StdinFrom(const StdinFrom &) = delete;
  StdinFrom &operator=(const StdinFrom &) = delete;

 private:
  int saved_;
};

// ---- cells and terms built by hand ----

// A cell on the global stack holding c, so that bindings of it are ordinary bindings.
CELL *cell_of(CELL c);
// An unbound cell on the global stack.
CELL *fresh();
// The atom cell of a name.
CELL atom(const char *name);
// A cell on the global stack holding the atom of a name.
CELL *atom_cell(const char *name);
// The i-th argument (from 1) of the compound a term is bound to.
CELL *arg(CELL *t, unsigned i);
// A compound on the global stack; an argument given as T_VAR is an unbound cell in place.
CELL *compound(const char *name, const std::vector<CELL> &args);
// The codes of a string box (an atom name too) as bytes.
std::string box_text(const CELL *box);
// The name of an atom (by number) as bytes.
std::string atom_text(CELL atom);
// The name of the atom a term is bound to; "?" for any other term.
std::string atom_text(CELL *t);
// A code list as a string of its (byte-sized) codes; "?" when it is no code list.
std::string codes_of(CELL *list);
// The display text of a term (writer mode 5).
std::string show(CELL *t);
// An address box on the global stack.
CELL *address_box(const void *a);

// Canonical text of a live or stored term, without operators or quotes: unbound variables
// as _A, _B... by first appearance (the same cell gives the same name across the calls of
// one Shower), frame variables as $k, anonymous skeleton cells as _, strings in quotes.
class Shower {
 public:
  std::string operator()(CELL *t);

 private:
  std::map<CELL *, std::string> vars_;
};
// The canonical text of one term by a fresh Shower.
std::string canonical(CELL *t);

// ---- builtins installed by hand ----

// Defines name/arity as a procedure of the kind (K_BUILTIN, K_EVALUABLE...) whose value is
// fn, and gives its record.
proprec *install_procedure(const char *name, unsigned arity, unsigned kind, void *fn);

#endif
