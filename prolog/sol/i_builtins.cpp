// i_builtins.cpp: the I/O builtins over the stream table. A builtin that touches a
// stream clears the pending I/O error first and ends with _Pbf_ret, which turns a new
// one into a failure or error class 4; the queries of settings and positions leave the
// pending error alone. Codes read are unified before a pending error is reported.
#include "i_builtins.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

#include "ba.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "s.h"

// The readers' stream number of the current input (any number but 0 selects it).
constexpr int CURRENT_INPUT = 4;

// ---- common ----

static void start() {
  _Pierr = 0;
  P.status = STATUS_SUCCESS;
}

static bool atom_at(CELL *cell, CELL &atom) {
  CELL *v = deref(cell);
  if (!is_atom(*v)) return false;
  atom = atom_of(*v);
  return true;
}

// A character code from an expression value: the value modulo 65536.
static unsigned code_of(int64_t value) { return unsigned(uint64_t(value) & 0xFFFF); }

// True when the reader stream is user input, directly or as the current input.
static bool reads_user(int stream) {
  return stream == STREAM_USER_IN || _Pinfcb == &_Pifcb[STREAM_USER_IN];
}

// seen/0, told/0 and nolog/0 always succeed: whatever their close left pending is dropped,
// so that no later builtin that does not start by clearing it can report it.
static int succeed() {
  _Pierr = 0;
  P.status = STATUS_SUCCESS;
  return 1;
}

// ---- streams and files ----

// see/2 and tell/2: the empty file name does nothing; [] as command opens a file, any
// other command a pipe (its text runs through the shell; the file name is one argument).
static int select_stream(CELL *file, CELL *command, bool input) {
  start();
  CELL name, cmd;
  if (!atom_at(file, name) || !atom_at(command, cmd)) return _Pbureterr(ERR_ARGUMENT, 0);
  if (name == _P_null) return 1;
  if (cmd == _P_nil) {
    if (input)
      _Pisee(name);
    else
      _Pitell(name, "w");
  } else if (input) {
    _Piseepipe(name, cmd);
  } else {
    _Pitellpipe(name, cmd);
  }
  return _Pbf_ret();
}

// seeing/2 and telling/2: the block's name atom and its pipe command, [] for a file.
static int describe(const fcb *b, CELL *file, CELL *command) {
  P.status = STATUS_SUCCESS;
  if (!_Pbuatom(file, b->name)) return 0;
  return _Pbuatom(command, b->command ? b->command : _P_nil);
}

extern "C" {

int _2see(CELL *file, CELL *command) { return select_stream(file, command, true); }
int _2tell(CELL *file, CELL *command) { return select_stream(file, command, false); }

int _2seeing(CELL *file, CELL *command) { return describe(_Pinfcb, file, command); }
int _2telling(CELL *file, CELL *command) { return describe(_Poutfcb, file, command); }

// $cf/2: '$cf'(File, Result) opens the file that consult reads a program from, or the
// file with ".pl" added, and selects it: Result = open. Result = nested when the file is
// being read as a program already, and none when neither name can be opened; both leave
// the streams as they are, and the consult driver reports them ('$openerr'/1 then gives
// why the name as given did not open, unless no file has that name: then why the name
// with ".pl" did not). The empty name selects nothing, as with see/2. The block belongs to the
// caller's frame, the consult's own.
int _2_cf(CELL *file, CELL *result) {
  start();
  CELL name;
  if (!atom_at(file, name)) return _Pbureterr(ERR_ARGUMENT, 0);
  int opened = 1;
  int why = 0;
  if (name != _P_null) {
    opened = _Piseeprogram(name, P.frame);
    if (opened == 0) {
      why = _Piopenerr;
      _Pierr = 0;
      std::string with_suffix = std::string(_Pustrtoas(atom_name(name))) + ".pl";
      opened = _Piseeprogram(_Pmfindas(with_suffix.c_str()), P.frame);
      if (why == ENOENT) why = _Piopenerr;
      _Pierr = 0;
    }
  }
  if (opened == 0) _Piopenerr = why;
  const char *outcome = opened > 0 ? "open" : opened < 0 ? "nested" : "none";
  return _Pbuatom(result, _Pmfindas(outcome));
}

// The errno of the latest open for reading that failed; after '$cf'/2 answers none, the
// one that its consult reports.
int _1_openerr(CELL *code) {
  start();
  CELL value = make_int(_Piopenerr);
  return _Pbunify(code, &value);
}

int _0seen() {
  start();
  _Piseen();
  return succeed();
}

int _0told() {
  start();
  _Pitold();
  return succeed();
}

int _1tella(CELL *file) {
  start();
  CELL name;
  if (!atom_at(file, name)) return _Pbureterr(ERR_ARGUMENT, 0);
  _Pitell(name, "a");
  return _Pbf_ret();
}

int _1log(CELL *file) {
  start();
  CELL name;
  if (!atom_at(file, name)) return _Pbureterr(ERR_ARGUMENT, 0);
  _Pilog(name);
  return _Pbf_ret();
}

int _1logging(CELL *file) {
  P.status = STATUS_SUCCESS;
  const fcb *log = &_Pifcb[STREAM_LOG];
  if (log->name == 0) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return _Pbuatom(file, log->name);
}

int _0nolog() {
  start();
  _Pinolog();
  return succeed();
}

int _2rename(CELL *oldname, CELL *newname) {
  start();
  CELL from, to;
  if (!atom_at(oldname, from) || !atom_at(newname, to)) return _Pbureterr(ERR_ARGUMENT, 0);
  _Pirename(from, to);
  return _Pbf_ret();
}

int _1close(CELL *file) {
  start();
  CELL name;
  if (!atom_at(file, name)) return _Pbureterr(ERR_ARGUMENT, 0);
  _Pi_close(name);
  return _Pbf_ret();
}

int _0close() {
  start();
  _Pireset();
  return _Pbf_ret();
}

}  // extern "C"

// ---- characters ----

static int get0_from(int stream, CELL *code) {
  start();
  unsigned c = _Piget0(stream);
  _Pbuint(code, c);
  return _Pbf_ret();
}

// Layout codes (1 to 32) are passed over; 0 (end of input) ends the search too.
static int get_from(int stream, CELL *code) {
  start();
  unsigned c;
  do {
    c = _Piget0(stream);
  } while (c >= 1 && c <= 32 && _Pierr == 0);
  _Pbuint(code, c);
  return _Pbf_ret();
}

// Reads up to and including the wanted code. A file ends the search at its second read
// past the end, which leaves 255 pending. User input never reports its end, so a 0
// read there at the end of input is taken as that second read: the loop cannot wait
// forever, and the builtin fails or raises as it would on a file.
static int skip_in(int stream, CELL *expr) {
  start();
  int64_t value;
  int raised;
  if (!eval_integer(expr, &value, &raised)) return raised;
  unsigned wanted = code_of(value);
  for (;;) {
    unsigned c = _Piget0(stream);
    if (c == wanted || _Pierr != 0) break;
    if (c == 0 && reads_user(stream) && _Piuser_ended()) {
      _Pierr = IOERR_EOF;
      break;
    }
  }
  return _Pbf_ret();
}

static int put_to(int stream, CELL *expr) {
  start();
  int64_t value;
  int raised;
  if (!eval_integer(expr, &value, &raised)) return raised;
  _Piput(stream, code_of(value));
  return _Pbf_ret();
}

static int unget_to(int stream, CELL *expr) {
  start();
  int64_t value;
  int raised;
  if (!eval_integer(expr, &value, &raised)) return raised;
  _Piunget(stream, code_of(value));
  return _Pbf_ret();
}

// A write error ends the blanks early: the builtin fails or raises anyway.
static int tab_to(int stream, CELL *expr) {
  start();
  int64_t n;
  int raised;
  if (!eval_integer(expr, &n, &raised)) return raised;
  for (int64_t i = 0; i < n && _Pierr == 0; ++i) _Piput(stream, ' ');
  return _Pbf_ret();
}

extern "C" {

int _0nl() {
  start();
  _Pinl(STREAM_CURRENT);
  return _Pbf_ret();
}

int _0flush() {
  start();
  _Piflush(STREAM_CURRENT);
  return _Pbf_ret();
}

int _1get0(CELL *code) { return get0_from(CURRENT_INPUT, code); }
int _1get(CELL *code) { return get_from(CURRENT_INPUT, code); }
int _1skip(CELL *expr) { return skip_in(CURRENT_INPUT, expr); }
int _1put(CELL *expr) { return put_to(STREAM_CURRENT, expr); }
int _1unget(CELL *expr) { return unget_to(CURRENT_INPUT, expr); }
int _1tab(CELL *expr) { return tab_to(STREAM_CURRENT, expr); }

int _0ttynl() {
  start();
  _Pinl(STREAM_USER_OUT);
  return _Pbf_ret();
}

int _0ttyflush() {
  start();
  _Piflush(STREAM_USER_OUT);
  return _Pbf_ret();
}

int _1ttyget0(CELL *code) { return get0_from(STREAM_USER_IN, code); }
int _1ttyget(CELL *code) { return get_from(STREAM_USER_IN, code); }
int _1ttyskip(CELL *expr) { return skip_in(STREAM_USER_IN, expr); }
int _1ttyput(CELL *expr) { return put_to(STREAM_USER_OUT, expr); }
int _1ttyunget(CELL *expr) { return unget_to(STREAM_USER_IN, expr); }
int _1ttytab(CELL *expr) { return tab_to(STREAM_USER_OUT, expr); }

// $ttypos(Line, Column): where the terminal's cursor is; the toplevel compares two of
// them to tell whether a line was left open in between.
int _2_ttypos(CELL *line, CELL *column) {
  P.status = 1;
  long l, c;
  _Piterminal_position(&l, &c);
  if (!_Pbuint(line, l)) return 0;
  return _Pbuint(column, c);
}

}  // extern "C"

// ---- terms ----

// One clause from the stream; the variable table is unified first, then the term. After
// a syntax error nothing is unified and the pending -9 decides. A syntax error whose
// clause ran into the end of a file or pipe has used up the end that a read gives as
// end_of_file: the end is made new again, so the next read gives end_of_file as after
// the last clause of any input.
static int read_from(int stream, CELL *term, CELL *vars) {
  fcb *input = stream == STREAM_USER_IN ? &_Pifcb[STREAM_USER_IN] : _Pinfcb;
  bool at_end = input->eof == END_OF_FILE;
  parse_pair *r = _Poparse(_Piget0, stream);
  if (!r->term) {
    if (_Pierr == IOERR_SYNTAX && !at_end && input->eof == END_OF_FILE) input->eof = 0;
    if (_Pierr == 0) P.status = STATUS_FAIL;
    return _Pbf_ret();
  }
  CELL *read = r->term, *names = r->names;
  if (_Pbunify(vars, names)) _Pbunify(term, read);
  return _Pbf_ret();
}

extern "C" {

int _2read(CELL *term, CELL *vars) {
  start();
  return read_from(CURRENT_INPUT, term, vars);
}

// The prompt written so far must be seen before the terminal is read.
int _2ttyread(CELL *term, CELL *vars) {
  start();
  _Piflush(STREAM_USER_OUT);
  return read_from(STREAM_USER_IN, term, vars);
}

}  // extern "C"

// ---- kanji settings ----

enum class Setting { ascii, euc, sjis, other };

// The setting an atom or a code list names.
static Setting setting_named(CELL *cell) {
  static const char *const names[] = {"ascii", "euc", "sjis"};
  CELL *v = deref(cell);
  char text[8] = {0};
  if (is_atom(*v)) {
    for (int i = 0; i < 3; ++i)
      if (atom_of(*v) == _Pmfindas(names[i])) return Setting(i);
    return Setting::other;
  }
  // Five codes are enough for every setting's name; a longer list names none.
  uint16_t codes[8];
  long n = _Pulstoks(v, codes, 5);
  if (n < 0 || n > 5) return Setting::other;
  for (long i = 0; i < n; ++i) {
    if (codes[i] == 0 || codes[i] > 127) return Setting::other;
    text[i] = char(codes[i]);
  }
  for (int i = 0; i < 3; ++i)
    if (std::string_view(text) == names[i]) return Setting(i);
  return Setting::other;
}

static const char *code_name() { return P.kanjicode == 1 ? "sjis" : "euc"; }

static int unify_text(CELL *cell, const char *text) {
  CELL list = _Pukstols(text);
  return _Pbunify(cell, &list);
}

extern "C" {

int _0kanji() {
  P.kanjimode = 1;
  P.status = STATUS_SUCCESS;
  return 1;
}

int _0nokanji() {
  P.kanjimode = 0;
  P.status = STATUS_SUCCESS;
  return 1;
}

int _1kanji(CELL *setting) {
  P.status = STATUS_SUCCESS;
  if (*deref(setting) == T_VAR) return unify_text(setting, P.kanjimode ? code_name() : "ascii");
  switch (setting_named(setting)) {
    case Setting::ascii: P.kanjimode = 0; break;
    case Setting::euc: P.kanjicode = 0; P.kanjimode = 1; break;
    case Setting::sjis: P.kanjicode = 1; P.kanjimode = 1; break;
    case Setting::other: return _Pbureterr(ERR_ARGUMENT, 0);
  }
  return 1;
}

int _1_code(CELL *setting) {
  P.status = STATUS_SUCCESS;
  return unify_text(setting, code_name());
}

}  // extern "C"

// ---- positions of the reader ----

extern "C" {

int _3_fl(CELL *top, CELL *err, CELL *last) {
  P.status = STATUS_SUCCESS;
  int first = _Pitopline;
  int error = std::min(_Pierrline, int(_Pinfcb->line));
  int last_line = std::max(_Pitopline, _Pierrline);
  if (!_Pbuint(top, first) || !_Pbuint(err, error)) return 0;
  return _Pbuint(last, last_line);
}

// Line numbers are C ints here; a small integer beyond them names no line.
int _2_line(CELL *file, CELL *line) {
  P.status = STATUS_SUCCESS;
  CELL *l = deref(line), *f = deref(file);
  if (!is_int(*l) || int_of(*l) < INT_MIN || int_of(*l) > INT_MAX)
    return _Pbureterr(ERR_ARGUMENT, 0);
  CELL name;
  if (is_atom(*f)) {
    name = atom_of(*f) == _P_null ? 0 : atom_of(*f);
  } else {
    const char *text = _Pulstoas(f);
    if (!text) return _Pbureterr(ERR_ARGUMENT, 0);
    name = _Pmfindas(text);
  }
  int n = int(int_of(*l));
  _Pinfcb->line = uint16_t(n);
  _Pierrline = n;
  _Pinfcb->fname = name;
  return 1;
}

int _1_fn(CELL *file) {
  P.status = STATUS_SUCCESS;
  return _Pbuatom(file, _Picurrent_file());
}

}  // extern "C"
