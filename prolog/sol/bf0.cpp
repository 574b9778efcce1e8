// bf0.cpp: the term writer. One routine family writes every term; the mode of the write
// chooses the stream (desttab), quoting and the form of code lists. Every character goes
// out through _Piput, and nothing is written while an interrupt action is pending.
// Recursion follows argument nesting only, bounded by the depth limit and the C stack;
// list elements are written by a loop over the tails, so list length costs no C stack.
#include "bf0.h"
#include "i_hooks.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "bf1.h"
#include "cstack.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "op.h"
#include "os.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- state of the write in progress ----

int _Pbfdest = WMODE_WRITE;
int _Pbfmax = 32767;
int _Pbfnest = 0;

// Stream of each mode: user output, current output twice, user error, the two sinks.
static constexpr int desttab[6] = {1, 5, 5, 2, 98, 99};

// 1 while the arguments of an operator term are written, 0 inside parentheses.
static int opwriting = 0;
// Class of the last atom written: -1 after anything else, 0 after a string box.
static int curtyp = -1;
// The last thing written is an atom that is an operator.
static bool after_operator_atom = false;
// What a symbol-character operator name just written, where the reader expects an
// operand, must not touch: "-(" and "-1" would read as a compound and a negative number.
enum Guard { GUARD_NONE, GUARD_PAREN, GUARD_PAREN_DIGIT };
static Guard guard = GUARD_NONE;

// The depth and list-length limit without system cell 25.
static constexpr int default_depth = 32767;

// Code lists shown as strings: at most 2047 codes and the terminating 0 in 4096 bytes.
static constexpr long max_string_codes = 2047;
static uint16_t list_codes[max_string_codes + 1];

// ---- system cells ----

static bool style_is(CELL atom) { return _Pmem[MEM_WSTYLE] == make_atom(atom); }
static bool pending() { return P.pending != PENDING_NONE; }

// ---- operators ----

static unsigned operator_priority(CELL atom) {
  const atomrec *rec = atom_record(atom);
  return rec ? rec->oppri : 0;
}

// ---- characters and texts ----

// What comes before the code c goes out: the blank a guard asks for. False while an
// interrupt action is pending, when nothing is written.
static bool bf_prepare(unsigned c) {
  if (pending()) [[unlikely]]
    return false;
  if (guard != GUARD_NONE) {
    if (c == '(' || (guard == GUARD_PAREN_DIGIT && c >= '0' && c <= '9'))
      _Piput(desttab[_Pbfdest], ' ');
    guard = GUARD_NONE;
  }
  curtyp = -1;
  after_operator_atom = false;
  return true;
}

static void bf_pu(unsigned c) {
  if (bf_prepare(c)) _Piput(desttab[_Pbfdest], c);
}

// A front end gets a number's text, or an escape, as one text.
static void put_text(const char *text) {
  if (*text && _Pfront_selected()) {
    if (bf_prepare(static_cast<unsigned char>(*text))) _Piputas(desttab[_Pbfdest], text);
    return;
  }
  for (; *text; ++text) bf_pu(static_cast<unsigned char>(*text));
}

// A code as its escape, closed by a backslash.
static void write_escape(unsigned c) {
  char text[16];
  snprintf(text, sizeof text, "\\x%X\\", c);
  put_text(text);
}

// Inside quotes the reader takes codes as they are, but ends a quoted name at any code
// that converts to the single quote; with kanji output off a code of 256 or more goes
// out as the code it converts to, so one that becomes a backslash would start an escape.
static bool needs_escape_in_name(unsigned c) {
  if (c == '\'' || c == '\\') return false;
  unsigned t = _Puktoa(c);
  return t == '\'' || (!P.kanjimode && c >= 256 && t == '\\');
}

// A quoted name doubles its quotes and backslashes and writes as escapes the codes that
// would not read back as themselves; a code 0, which the reader would take for the end
// of the input, among them.
static void write_name(CELL atom, bool quoted) {
  const CELL *name = atom_name(atom);
  CELL n = upayload(name[0]);
  if (quoted) bf_pu('\'');
  for (CELL i = 0; i < n; ++i) {
    unsigned c = string_code(name, i);
    if (quoted && c == 0) {
      put_text("\\0\\");
      continue;
    }
    if (quoted && needs_escape_in_name(c)) {
      write_escape(c);
      continue;
    }
    if (quoted && (c == '\'' || c == '\\')) bf_pu(c);
    bf_pu(c);
  }
  if (quoted) bf_pu('\'');
}

// Negative numbers inside operator terms are bracketed so that they do not read as the
// prefix minus applied to a number.
static bool bracket_negative() { return opwriting == 1 && _Pbfnest > 1; }

static void write_signed(int64_t v) {
  char text[32];
  if (v < 0 && bracket_negative())
    snprintf(text, sizeof text, "(-%" PRIu64 ")", uint64_t(0) - uint64_t(v));
  else
    snprintf(text, sizeof text, "%" PRId64, v);
  put_text(text);
}

// writeq gives an infinity as a number beyond the double range, which reads back as the
// same infinity; the float text ("inf") would read back as an atom.
static const char *float_text(double x) {
  if (_Pbfdest == WMODE_WRITEQ && std::isinf(x)) return x < 0 ? "-1.0e999" : "1.0e999";
  return _Puftoa(x);
}

static void write_float(double x) {
  if (std::signbit(x) && bracket_negative()) {
    put_text("(-");
    put_text(float_text(-x));
    bf_pu(')');
  } else {
    put_text(float_text(x));
  }
}

static void write_big(CELL *box) {
  bool enclose = opwriting == 1 && _Pbfnest != 0;
  if (enclose) bf_pu('(');
  put_text(vlong_text(box, nullptr));
  if (enclose) bf_pu(')');
}

// Variables are numbered by their place: global-stack cells even (twice the distance
// below the global-stack base), local-stack cells odd (twice the distance below the
// trail base, plus 1). Heap cells and cells outside the stacks are just "_".
static void write_variable(const CELL *v) {
  if (style_is(_P_nil) || _Pbfdest == WMODE_ITEXT || _Pbfdest == WMODE_KTEXT) {
    bf_pu('_');
    return;
  }
  char text[32];
  if (v > P.trail && v < P.gbase)
    snprintf(text, sizeof text, "_%ld", 2 * long(P.gbase - v));
  else if (v >= P.lbottom && v < P.trailbase)
    snprintf(text, sizeof text, "_%ld", 2 * long(P.trailbase - v) + 1);
  else
    snprintf(text, sizeof text, "_");
  put_text(text);
}

static void write_string_box(const CELL *box) {
  CELL n = upayload(box[0]);
  for (CELL i = 0; i < n; ++i) bf_pu(string_code(box, i));
}

// ---- the atomic writer ----

static void bf_pa(CELL *term, bool flag) {
  if (pending()) [[unlikely]]
    return;
  CELL *t = deref(term);
  CELL c = *t;
  if (is_atom(c) || is_functor(c)) {
    CELL atom = atom_of(c);
    // [], {} and ! are solo atoms; as the name of a compound they need quotes, since
    // [](x), {}(x) and !(x) do not read as compounds.
    bool solo = atom == _P_nil || atom == _P_curly || atom == _P_cut;
    int k = atom == _P_nil || atom == _P_curly ? 0 : _Posatomtyp(atom, 2);
    if (solo && is_functor(c)) k = 2;
    if (k == curtyp) bf_pu(' ');
    bool quoted = _Pbfdest == WMODE_WRITEQ &&
                  ((flag && k == 2) || (k >= 1 && style_is(_P_minus)) || (solo && is_functor(c)));
    write_name(atom, quoted);
    curtyp = k;
    after_operator_atom = is_atom(c) && operator_priority(atom) != 0;
    return;
  }
  switch (tag_of(c)) {
    case T_INT: write_signed(int_of(c)); break;
    case T_VAR: write_variable(t); break;
    case T_FRAMEVAR:
    case T_SKELVAR: bf_pu('_'); break;
    case T_LONG:
      if (upayload(c) == 0)
        write_signed(int64_t(t[1]));
      else
        write_big(t);
      break;
    case T_REAL: write_float(_Prvalof8(t)); break;
    case T_STRING:
      write_string_box(t);
      curtyp = 0;
      return;
    case T_ADDR: {
      // Cells are 64-bit: the address takes the whole word.
      char text[32];
      snprintf(text, sizeof text, "0x%" PRIxPTR, uintptr_t(t[1]));
      put_text(text);
      break;
    }
    default: _Pbureterr(ERR_ARGUMENT, 0); return;
  }
  curtyp = -1;
}

// Written in place of what lies beyond the depth limit: the term of system cell 26, or
// a mark of our own while that cell is unset.
static void write_depth_mark() {
  if (_Pmem[MEM_DEPTHMARK] == 0)
    put_text("...");
  else
    bf_pa(&_Pmem[MEM_DEPTHMARK], false);
}

// ---- terms ----

static void bf_wc(CELL *term);

// Atomic term or functor name: quoted (in writeq) unless it is of class 0.
static void bf_wf(CELL *term) {
  CELL *t = deref(term);
  bool flag = (is_atom(*t) || is_functor(*t)) && _Posatomtyp(atom_of(*t), 2) != 0;
  bf_pa(t, flag);
}

// Operator name: quoted only when it needs quotes as a name, so , ; | never are.
static void bf_wo(CELL *t) { bf_pa(t, _Posatomtyp(atom_of(*t), 0) == 2); }

static void bf_ws(CELL *t) {
  bf_pu(' ');
  bf_wo(t);
  bf_pu(' ');
}

static void bf_wp(CELL *t) {
  int outer = opwriting;
  bf_pu('(');
  opwriting = 0;
  bf_wc(t);
  opwriting = outer;
  bf_pu(')');
}

// An argument or list element: an operator atom or term of the priority of ',' or more
// goes in parentheses, so that its commas do not separate arguments.
static void bf_wl(CELL *term) {
  CELL *t = deref(term);
  if ((is_atom(*t) || is_functor(*t)) &&
      operator_priority(atom_of(*t)) >= operator_priority(_P_comma))
    bf_wp(t);
  else
    bf_wc(t);
}

static void bf_ww(CELL *t) {
  unsigned n = arity_of_word(t[1]);
  bf_wf(t);
  bf_pu('(');
  for (unsigned i = 0; i < n; ++i) {
    if (i) bf_pu(',');
    bf_wl(t + 2 + i);
  }
  bf_pu(')');
}

// The elements of a list, tail by tail; beyond _Pbfmax + 1 elements the depth mark
// ends them.
static void bf_wt(CELL *list) {
  long count = 0;
  CELL *cell = list;
  for (;;) {
    CELL *tail = deref(cell + 3);
    if (!is_list_cell(tail)) break;
    if (pending()) [[unlikely]]
      return;
    if (++count > _Pbfmax) {
      write_depth_mark();
      return;
    }
    bf_wl(cell + 2);
    bf_pu(',');
    cell = tail;
  }
  bf_wl(cell + 2);
  CELL *tail = deref(cell + 3);
  if (!(is_atom(*tail) && atom_of(*tail) == _P_nil)) {
    bf_pu('|');
    bf_wl(tail);
  }
}

// A proper list of at most max_string_codes small integers that are 16-bit codes, and
// printable as a string: its codes in list_codes, ended by 0.
static bool as_code_string(CELL *list) {
  long n = 0;
  CELL *cell = list;
  while (is_list_cell(cell)) {
    CELL head = *deref(cell + 2);
    if (!is_int(head) || int_of(head) < 0 || int_of(head) > 0xFFFF || n == max_string_codes)
      return false;
    list_codes[n++] = uint16_t(int_of(head));
    cell = deref(cell + 3);
  }
  if (!(is_atom(*cell) && atom_of(*cell) == _P_nil)) return false;
  list_codes[n] = 0;
  int type = _Pukstrtype(list_codes, n);
  return type == 0 || type == 1;
}

// writeq doubles the backslashes of a string as well as its quotes, so that the reader
// takes none of them for an escape. With kanji output on codes go out as they are, and
// one that converts to the double quote, which would end the string, as its escape.
static void write_code_string() {
  if (_Pbfdest != WMODE_WRITEQ) {
    _Piputks(desttab[_Pbfdest], list_codes);
    return;
  }
  for (const uint16_t *p = list_codes; *p; ++p) {
    if (P.kanjimode && *p != '"' && _Puktoa(*p) == '"') {
      write_escape(*p);
      continue;
    }
    unsigned c = P.kanjimode ? *p : _Puktoa(*p);
    if (c == '"' || c == '\\') bf_pu(c);
    bf_pu(c);
  }
}

static void write_list(CELL *t) {
  if (_Pbfdest != WMODE_WRITE && as_code_string(t)) {
    bf_pu('"');
    write_code_string();
    bf_pu('"');
    return;
  }
  bf_pu('[');
  bf_wt(t);
  bf_pu(']');
}

// A symbol-character operator name where the reader expects an operand: after it a
// blank keeps a "(" (and, after "-", a digit) apart from it.
static void bf_wo_guarded(CELL *t) {
  bf_wo(t);
  guard = atom_of(*t) == _P_minus ? GUARD_PAREN_DIGIT : GUARD_PAREN;
}

// The reader expects an operand after an operator atom, so an infix name written right
// after one is guarded as a prefix name is.
static void write_infix_name(CELL *t, bool symbolic) {
  if (!symbolic)
    bf_ws(t);
  else if (after_operator_atom)
    bf_wo_guarded(t);
  else
    bf_wo(t);
}

// -(1) in operator form would read back as the number -1, and "- 1" too.
static bool minus_of_number(CELL *t) {
  if (atom_of(*t) != _P_minus || arity_of_word(t[1]) != 1) return false;
  CELL a = *deref(t + 2);
  return is_int(a) || tag_of(a) == T_LONG || tag_of(a) == T_REAL;
}

// The operand of a prefix operator of priority p needs parentheses when it is an atom, or
// a term in operator form, whose name is an operator of priority p that associates to
// the left: the reader compares the two priorities alone and takes the prefix operator
// first, so - a-b reads as (-a)-b and spy + (=) as spy+(=).
static bool binds_prefix_first(CELL *arg, unsigned p) {
  CELL *t = deref(arg);
  if (!is_atom(*t) && !is_functor(*t)) return false;
  const atomrec *rec = atom_record(atom_of(*t));
  if (!rec || rec->oppri != p || (rec->opinfix != 2 && (rec->opprepost >> 4) != 2)) return false;
  return is_atom(*t) || (_Poptyp(t) != -1 && !minus_of_number(t));
}

// Operator form by bracket class; names of symbol characters are written without
// blanks around them, all other names with blanks.
static void bf_we(CELL *t, int cls) {
  if (style_is(_P_minus)) {
    bf_ww(t);
    return;
  }
  int outer = opwriting;
  opwriting = 1;
  bool symbolic = _Posatomtyp(atom_of(*t), 0) == 1;
  CELL *a = t + 2, *b = t + 3;
  switch (cls) {
    case 1: bf_wc(a); write_infix_name(t, symbolic); bf_wc(b); break;
    case 2: bf_wp(a); write_infix_name(t, symbolic); bf_wc(b); break;
    case 3: bf_wc(a); write_infix_name(t, symbolic); bf_wp(b); break;
    case 11:
    case 12:
      if (symbolic) {
        bf_wo_guarded(t);
      } else {
        bf_wo(t);
        bf_pu(' ');
      }
      if (cls == 11 && !binds_prefix_first(a, operator_priority(atom_of(*t))))
        bf_wc(a);
      else
        bf_wp(a);
      break;
    case 21:
    case 22:
      if (cls == 21) bf_wc(a); else bf_wp(a);
      if (!symbolic) bf_pu(' ');
      bf_wo(t);
      break;
    default: bf_wp(a); write_infix_name(t, symbolic); bf_wp(b); break;
  }
  opwriting = outer;
}

static void bf_wc(CELL *term) {
  if (pending()) [[unlikely]]
    return;
  // A term nested deeper than the C stack allows is cut there as at the depth limit.
  if (++_Pbfnest > _Pbfmax || cstack_exhausted()) {
    write_depth_mark();
  } else {
    CELL *t = deref(term);
    if (!is_functor(*t)) {
      bf_wf(t);
    } else if (is_list_cell(t)) {
      write_list(t);
    } else if (atom_of(*t) == _P_curly && arity_of_word(t[1]) == 1) {
      bf_pu('{');
      bf_wc(t + 2);
      bf_pu('}');
    } else if (int cls = _Poptyp(t); cls == -1 || minus_of_number(t)) {
      bf_ww(t);
    } else {
      bf_we(t, cls);
    }
  }
  --_Pbfnest;
}

// ---- front-end hand-off ----

// Gives the whole term to the front end's display predicate when system cell 27
// selects a front end, and tells whether it did; P.status then holds the predicate's
// result.
static bool front_end_display(CELL *term) { return _Pfront_display(term) != 0; }

// ---- entries ----

// The globals of a write, saved around each entry: a write that a front-end hook
// starts from inside another write must not leave the outer one in its mode.
namespace {
struct WriteState {
  int dest, max, nest, opwriting, curtyp;
  bool after_operator_atom;
  Guard guard;
};
}  // namespace

static WriteState enter(int mode) {
  WriteState outer{_Pbfdest, _Pbfmax, _Pbfnest, opwriting, curtyp, after_operator_atom, guard};
  _Pbfdest = mode;
  opwriting = 0;
  curtyp = -1;
  after_operator_atom = false;
  guard = GUARD_NONE;
  return outer;
}

static void leave(const WriteState &outer) {
  _Pbfdest = outer.dest;
  _Pbfmax = outer.max;
  _Pbfnest = outer.nest;
  opwriting = outer.opwriting;
  curtyp = outer.curtyp;
  after_operator_atom = outer.after_operator_atom;
  guard = outer.guard;
}

static int write_term(CELL *term, int mode) {
  WriteState outer = enter(mode);
  int result = _Pbfwterm(term);
  leave(outer);
  return result;
}

// User output and user error are flushed at the end of a write like the current output,
// so that what display/1 writes shows at once.
static void flush_mode_stream() {
  int stream = desttab[_Pbfdest];
  if (stream < STREAM_SINK && stream != STREAM_CURRENT) _Piflush(stream);
}

// puta/1 and ttyputa/1: an atomic term only.
static int put_atomic(CELL *term, int mode) {
  if (is_functor(*deref(term))) return _Pbureterr(ERR_ARGUMENT, 0);
  WriteState outer = enter(mode);
  bf_pa(term, false);
  flush_mode_stream();
  if (desttab[_Pbfdest] == STREAM_CURRENT) _Piflush(STREAM_CURRENT);
  leave(outer);
  return _Pbf_ret();
}


extern "C" {

int _Pbfwterm(CELL *term) {
  CELL depth = _Pmem[MEM_PRINTDEPTH];
  if (is_int(depth)) {
    intptr_t v = int_of(depth);
    _Pbfmax = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int(v);
  } else {
    _Pbfmax = default_depth;
  }
  _Pbfnest = 0;
  if (style_is(_P_nil))
    bf_wl(term);
  else
    bf_wc(term);
  flush_mode_stream();
  _Piflush(STREAM_CURRENT);
  return _Pbf_ret();
}

int _1display(CELL *term) {
  if (front_end_display(term)) return 1;
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return write_term(term, WMODE_DISPLAY);
}

int _1write(CELL *term) {
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return write_term(term, WMODE_WRITE);
}

int _1writeq(CELL *term) {
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return write_term(term, WMODE_WRITEQ);
}

int _1puta(CELL *term) {
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return put_atomic(term, WMODE_WRITE);
}

int _1ttyputa(CELL *term) {
  if (front_end_display(term)) return 1;
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return put_atomic(term, WMODE_DISPLAY);
}

int _1disp_error(CELL *term) {
  P.status = STATUS_SUCCESS;
  _Pierr = 0;
  return _Pbferror(term);
}

int _Pbferror(CELL *term) {
  if (front_end_display(term)) return int(P.status);
  return write_term(term, WMODE_ERROR);
}

int _Pbfiwrite(CELL *term) { return write_term(term, WMODE_ITEXT); }
int _Pbfkwrite(CELL *term) { return write_term(term, WMODE_KTEXT); }

}  // extern "C"
