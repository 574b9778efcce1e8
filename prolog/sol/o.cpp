// o.cpp: the parser, operator precedence over the tokens of os.cpp. The parse area is the
// gap between the trail and the global stack: parse control blocks (pcbs) and chunks are
// taken upward from its bottom, the parse stack of pcb pointers grows down from its middle
// (_Pobase), and the half above _Pobase takes the global-stack cells made while parsing and
// the term built at the end. Nothing of the area survives the parse.
#include "o.h"

#include <cstring>

#include "cstack.h"
#include "cxmain.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"
#include "vlong.h"

// ---- parse control blocks ----

// pcb classes besides the token classes.
enum : uint16_t {
  PC_PLAIN = TK_SOLO,         // an atom that is no operator, or was demoted to a plain atom
  PC_BRACE = TK_LBRACE,       // {}(T): value {}, first = T
  PC_STRING = TK_STRSTART,    // value = the chain of code chunks
  PC_COMPOUND = 22,           // value = functor atom, first = the argument chain
  PC_LIST = 23                // first = the element chain, whose last member is the tail
};

constexpr unsigned PRI_CLOSE = 2001;  // closing tokens and the sentinel

struct strchunk;

// One pcb per token, and per construct that replaces one. Cells are 64-bit, so a pcb is
// four cells: a double fits its value, and no second value word is needed.
struct pcb {
  uint16_t line;
  uint16_t pricls;   // priority << 5 | class
  uint32_t spare;
  pcb *next;         // next sibling; while the term is built, the next pcb to build
  pcb *first;        // first child: argument, element, operand, inner term
  union {
    token_value tv;
    strchunk *chunk;
    CELL *block;     // while the term is built: the block made for the structure
  } v;
};

constexpr long STRCHUNK_CODES = 20;
struct strchunk {
  strchunk *next;
  long count;
  uint16_t codes[STRCHUNK_CODES];
};

// A variable of the clause: its name (a string box on the global stack), its number
// and the next variable whose name has the same hash.
struct varentry {
  CELL *name;
  long index;
  varentry *same_hash;
};

constexpr long VARCHUNK_NAMES = 10;
struct varchunk {
  varchunk *next;
  long count;
  varentry vars[VARCHUNK_NAMES];
};

// Names are found through a small hash table; a bucket is empty unless it was filled
// during the current parse (its generation).
constexpr unsigned VAR_BUCKETS = 256;
static varentry *var_bucket[VAR_BUCKETS];
static unsigned var_bucket_parse[VAR_BUCKETS];
static unsigned parse_number;

// A '$uv' table holds at most this many pairs (arity 2n fits 16 bits); further variables
// of a clause get cells of their own.
constexpr long TABLE_PAIRS_MAX = max_arity / 2;

static_assert(sizeof(pcb) == 4 * sizeof(CELL), "a pcb is four cells");

static unsigned cls_of(const pcb *p) { return p->pricls & 31; }
static unsigned pri_of(const pcb *p) { return p->pricls >> 5; }
static void set_pc(pcb *p, unsigned pri, unsigned cls) { p->pricls = uint16_t(pri << 5 | cls); }

// ---- the parse area ----

static char *_Popcbh;        // next free byte for pcbs and chunks
static char *_Pobase;        // top of the parse stack, bottom of the global cells' half
static pcb **_Postack;       // next free slot of the parse stack
static varchunk *_Popvarl;   // the variables of the clause
static varchunk *lastvars;
static long varcount;
static CELL *vartable;       // the '$uv' block, whose cells the variables refer to
static CELL *extravars;      // cells of the variables beyond the table's capacity

static pcb sentinel;         // class 2, priority 2001: pushed at the start of every term
static pcb *spcb;            // the operator pcb pushed last, or the sentinel
static parse_pair result_pair;

static unsigned current_line() { return _Pinfcb ? _Pinfcb->line : 0; }

// The clause is given up: the rest of it is passed over, so that the next read starts
// at the next clause instead of inside this one.
[[noreturn]] static void read_overflow() {
  _Po_sskip();
  _Pmresovfl("Stack overflow in read");
}

static void *area_alloc(size_t bytes) {
  bytes = (bytes + 7) & ~size_t(7);
  if (long(bytes) > reinterpret_cast<char *>(_Postack) - _Popcbh) read_overflow();
  void *p = _Popcbh;
  _Popcbh += bytes;
  return p;
}

// Gives back the pcb allocated last (a token that ended a term and is not kept).
static void release(pcb *p) {
  if (reinterpret_cast<char *>(p) + sizeof(pcb) == _Popcbh) _Popcbh = reinterpret_cast<char *>(p);
}

// Room for n global-stack cells above the parse area.
static void global_room(long n) {
  if (P.gstack - reinterpret_cast<CELL *>(_Pobase) <= n) read_overflow();
}

// The parse area lies in the gap below the global stack and its pcbs hold addresses of
// the terms built so far, so nothing collects during a parse: room is checked against
// the area instead.
extern "C" CELL *_Po_galloc(long n) {
  global_room(n);
  P.gstack -= n;
  return P.gstack;
}

extern "C" void _Po_pinit(void) {
  _Pmgcheck(2000);
  char *low = reinterpret_cast<char *>(P.trail + 3);
  char *high = reinterpret_cast<char *>(P.gstack);
  long units = (high - low) / long(2 * sizeof(pcb));
  _Popcbh = low;
  _Pobase = low + units * long(sizeof(pcb));
  _Postack = reinterpret_cast<pcb **>(_Pobase) - 1;
  _Popvarl = lastvars = nullptr;
  varcount = 0;
  vartable = extravars = nullptr;
  if (++parse_number == 0) {
    memset(var_bucket_parse, 0, sizeof var_bucket_parse);
    parse_number = 1;
  }
  set_pc(&sentinel, PRI_CLOSE, TK_END);
  spcb = &sentinel;
}

// ---- the parse stack ----

static void push(pcb *p) {
  if (reinterpret_cast<char *>(_Postack) < _Popcbh) read_overflow();
  *_Postack-- = p;
}

static pcb *pop() { return *++_Postack; }

static pcb *top() {
  return _Postack + 1 < reinterpret_cast<pcb **>(_Pobase) ? _Postack[1] : &sentinel;
}

// ---- pcbs ----

static unsigned atom_priority(CELL atom) {
  const atomrec *rec = atom_record(atom);
  return rec ? rec->oppri : 0;
}

static pcb *new_pcb(unsigned line, unsigned pri, unsigned cls) {
  pcb *p = static_cast<pcb *>(area_alloc(sizeof(pcb)));
  p->line = uint16_t(line);
  set_pc(p, pri, cls);
  p->spare = 0;
  p->next = p->first = nullptr;
  p->v.tv.i = 0;
  return p;
}

// The pcb of a token: closing tokens have priority 2001, an atom, bar or comma the
// priority of its atom's operator definition (none: a plain atom), any other token 0.
static pcb *_Po_pcb(const token &t) {
  unsigned cls = t.cls, pri = 0;
  switch (cls) {
    case TK_END: case TK_RPAREN: case TK_RBRACKET: case TK_RBRACE:
      pri = PRI_CLOSE;
      break;
    case TK_ATOM: case TK_BAR: case TK_COMMA:
      pri = atom_priority(t.v.atom);
      if (pri == 0) cls = PC_PLAIN;
      break;
    default:
      break;
  }
  pcb *p = new_pcb(t.line, pri, cls);
  p->v.tv = t.v;
  return p;
}

static bool is_operator_pcb(const pcb *p) {
  unsigned c = cls_of(p);
  return c == TK_ATOM || c == TK_BAR || c == TK_COMMA;
}

static const atomrec *operator_record(const pcb *op) {
  return is_operator_pcb(op) ? atom_record(op->v.tv.atom) : nullptr;
}

// ---- strings and variables ----

static strchunk *_Po_psget() {
  strchunk *c = static_cast<strchunk *>(area_alloc(sizeof(strchunk)));
  c->next = nullptr;
  c->count = 0;
  return c;
}

// Adds a code to the last chunk of a chain; returns the chunk now last.
static strchunk *_Po_psadd(strchunk *chunk, unsigned code) {
  if (chunk->count == STRCHUNK_CODES) {
    strchunk *fresh = _Po_psget();
    chunk->next = fresh;
    chunk = fresh;
  }
  chunk->codes[chunk->count++] = uint16_t(code);
  return chunk;
}

static long _Po_pslen(const strchunk *chunk) {
  long n = 0;
  for (; chunk; chunk = chunk->next) n += chunk->count;
  return n;
}

extern "C" long _Po_pvarx(const uint16_t *name, long length) {
  unsigned h = unsigned(length);
  for (long i = 0; i < length; ++i) h = h * 31 + name[i];
  h %= VAR_BUCKETS;
  if (var_bucket_parse[h] != parse_number) {
    var_bucket_parse[h] = parse_number;
    var_bucket[h] = nullptr;
  }
  bool anonymous = length == 1 && name[0] == '_';
  if (!anonymous)
    for (varentry *e = var_bucket[h]; e; e = e->same_hash)
      if (_Puscmpks(e->name, name, length)) return e->index;
  if (!lastvars || lastvars->count == VARCHUNK_NAMES) {
    varchunk *fresh = static_cast<varchunk *>(area_alloc(sizeof(varchunk)));
    fresh->next = nullptr;
    fresh->count = 0;
    if (lastvars) lastvars->next = fresh;
    else _Popvarl = fresh;
    lastvars = fresh;
  }
  varentry *e = &lastvars->vars[lastvars->count++];
  e->name = _Pustrof(name, length, _Po_galloc);
  e->index = varcount;
  e->same_hash = nullptr;
  if (!anonymous) {
    e->same_hash = var_bucket[h];
    var_bucket[h] = e;
  }
  return varcount++;
}

// The '$uv' table: a pair (unbound cell, name) per variable, or the atom '$uv'.
static CELL *_Po_pvtable() {
  if (varcount == 0) {
    CELL *cell = _Po_galloc(1);
    *cell = make_atom(_P_uvtab);
    return cell;
  }
  long pairs = varcount < TABLE_PAIRS_MAX ? varcount : TABLE_PAIRS_MAX;
  CELL *t = _Po_galloc(2 * pairs + 2);
  t[0] = make_functor(_P_uvtab);
  t[1] = make_arity_word(unsigned(2 * pairs), 0);
  long i = 0;
  for (varchunk *c = _Popvarl; c && i < pairs; c = c->next)
    for (long k = 0; k < c->count && i < pairs; ++k, ++i) {
      t[2 + 2 * i] = T_VAR;
      t[3 + 2 * i] = ref_to(c->vars[k].name);
    }
  if (varcount > pairs) {
    extravars = _Po_galloc(varcount - pairs);
    for (long k = 0; k < varcount - pairs; ++k) extravars[k] = T_VAR;
    _Pierrmess("\nCompound term truncated.\n");
  }
  vartable = t;
  return t;
}

static CELL *variable_cell(int64_t index) {
  if (index < TABLE_PAIRS_MAX) return vartable + 2 + 2 * index;
  return extravars + (index - TABLE_PAIRS_MAX);
}

// ---- readings of an operator ----

// The operator pcb becomes the compound of its operands and is pushed.
static void make_compound(pcb *op, pcb *arg1, pcb *arg2) {
  set_pc(op, pri_of(op), PC_COMPOUND);
  op->first = arg1;
  arg1->next = arg2;
  if (arg2) arg2->next = nullptr;
  push(op);
}

static void negate(pcb *n) {
  switch (cls_of(n)) {
    case TK_INT:
      n->v.tv.i = -n->v.tv.i;  // |value| <= INT64_MAX: the tokenizer makes no INT64_MIN
      break;
    case TK_FLOAT:
      n->v.tv.d = -n->v.tv.d;
      break;
    default: {
      CELL *box = n->v.tv.box;
      global_room(box_cells(box[0]) + 1);
      n->v.tv.box = Pvl_uminus(box);
      break;
    }
  }
}

static bool tryxf(pcb *a, pcb *op) {
  const atomrec *rec = operator_record(op);
  if (!rec) return false;
  unsigned type = rec->opprepost >> 4, p = pri_of(op), pa = pri_of(a);
  if (!((type == 1 && pa < p) || (type == 2 && pa <= p))) return false;
  make_compound(op, a, nullptr);
  return true;
}

static bool tryfx(pcb *op, pcb *a) {
  const atomrec *rec = operator_record(op);
  if (!rec) return false;
  unsigned type = rec->opprepost & 0x0F, p = pri_of(op), pa = pri_of(a);
  if (!((type == 1 && pa < p) || (type == 2 && pa <= p))) return false;
  unsigned ac = cls_of(a);
  if (op->v.tv.atom == _P_minus && (ac == TK_INT || ac == TK_FLOAT || ac == TK_BIGINT)) {
    negate(a);
    push(a);
    return true;
  }
  make_compound(op, a, nullptr);
  return true;
}

static bool tryxfx(pcb *l, pcb *op, pcb *r) {
  if (l == &sentinel) return false;
  const atomrec *rec = operator_record(op);
  if (!rec) return false;
  unsigned p = pri_of(op), pl = pri_of(l), pr = pri_of(r);
  bool fits;
  switch (rec->opinfix) {
    case 1: fits = pl < p && pr < p; break;   // xfx
    case 2: fits = pl <= p && pr < p; break;  // yfx
    case 3: fits = pl < p && pr <= p; break;  // xfy
    default: fits = false; break;
  }
  if (!fits) return false;
  make_compound(op, l, r);
  return true;
}

// ---- precedence ----

// 1 reduce the stacked operator first, -1 shift the incoming one, 0 error.
static int prelof(const pcb *s, const pcb *t) {
  unsigned ps = pri_of(s), pt = pri_of(t);
  if (ps < pt) return 1;
  if (ps > pt) return -1;
  if (ps > 2000) return 0;
  const atomrec *rec = operator_record(t);
  return rec && (rec->opinfix == 2 || (rec->opprepost >> 4) == 2) ? 1 : -1;
}

static bool reduce() {
  pcb *t1 = pop(), *t2 = pop();
  if (spcb == t1) {
    // An operator with nothing after it.
    spcb = top();
    if (tryxf(t2, t1)) return true;
  } else if (spcb == t2) {
    // An operator followed by its operand.
    pcb *t3 = pop();
    spcb = top();
    if (tryxfx(t3, t2, t1)) return true;
    push(t3);
    spcb = t3;
    if (tryfx(t2, t1)) return true;
  }
  push(t2);
  spcb = t2;
  if (is_operator_pcb(t1)) {
    set_pc(t1, 0, PC_PLAIN);
    push(t1);
    return true;
  }
  _Po_serror(5, t2->line);
  return false;
}

// ---- terms ----

constexpr uint32_t stop_bit(unsigned cls) { return uint32_t(1) << cls; }
constexpr uint32_t STOP_CLAUSE = stop_bit(TK_END) | stop_bit(TK_EOF);
constexpr uint32_t STOP_ELEMENT = stop_bit(TK_COMMA) | stop_bit(TK_BAR) | stop_bit(TK_RBRACKET) | STOP_CLAUSE;
constexpr uint32_t STOP_PAREN = stop_bit(TK_RPAREN) | STOP_CLAUSE;
constexpr uint32_t STOP_ARG = stop_bit(TK_COMMA) | STOP_PAREN;
constexpr uint32_t STOP_BRACE = stop_bit(TK_RBRACE) | STOP_CLAUSE;

static pcb *_Po_term(uint32_t stopset);

// A term that ends a construct: its pcb (popped) and the class and line of the token
// that ended it, which is given back to the area.
struct ended_term {
  pcb *term;
  unsigned cls;
  unsigned line;
};

static bool read_term(uint32_t stopset, ended_term &out) {
  pcb *end = _Po_term(stopset);
  if (!end) return false;
  out.term = pop();
  out.cls = cls_of(end);
  out.line = end->line;
  release(end);
  return true;
}

// Arguments of a name directly followed by "(".
static pcb *_Po_func(pcb *f) {
  pcb *saved = spcb;
  if (_Po_scan()->cls != TK_LPAREN) return nullptr;
  pcb *last = nullptr;
  for (;;) {
    ended_term e;
    if (!read_term(STOP_ARG, e)) return nullptr;
    if (last) last->next = e.term;
    else f->first = e.term;
    last = e.term;
    if (e.cls == TK_COMMA) continue;
    if (e.cls == TK_RPAREN) break;
    _Po_serror(2, int(e.line));
    return nullptr;
  }
  last->next = nullptr;
  set_pc(f, 0, PC_COMPOUND);
  spcb = saved;
  return f;
}

static pcb *_Po_list(pcb *l) {
  pcb *saved = spcb;
  pcb *last = nullptr;
  auto append = [&](pcb *member) {
    if (last) last->next = member;
    else l->first = member;
    last = member;
    member->next = nullptr;
  };
  for (;;) {
    ended_term e;
    if (!read_term(STOP_ELEMENT, e)) return nullptr;
    append(e.term);
    if (e.cls == TK_COMMA) continue;
    if (e.cls == TK_BAR) {
      if (!read_term(STOP_ELEMENT, e)) return nullptr;
      append(e.term);
      if (e.cls != TK_RBRACKET) {
        _Po_serror(4, int(e.line));
        return nullptr;
      }
      break;
    }
    if (e.cls == TK_RBRACKET) {
      pcb *nil = new_pcb(e.line, 0, PC_PLAIN);
      nil->v.tv.atom = _P_nil;
      append(nil);
      break;
    }
    _Po_serror(4, int(e.line));
    return nullptr;
  }
  set_pc(l, 0, PC_LIST);
  spcb = saved;
  return l;
}

// A parenthesized term: the inner term itself, with priority 0.
static pcb *_Po_parlen(pcb *) {
  pcb *saved = spcb;
  ended_term e;
  if (!read_term(STOP_PAREN, e)) return nullptr;
  spcb = saved;
  if (e.cls != TK_RPAREN) return nullptr;
  set_pc(e.term, 0, cls_of(e.term));
  return e.term;
}

static pcb *_Po_curly(pcb *b) {
  pcb *saved = spcb;
  ended_term e;
  if (!read_term(STOP_BRACE, e)) return nullptr;
  spcb = saved;
  if (e.cls != TK_RBRACE) return nullptr;
  b->v.tv.atom = _P_curly;
  set_pc(b, 0, PC_BRACE);
  b->first = e.term;
  e.term->next = nullptr;
  return b;
}

static pcb *_Po_string(pcb *s) {
  strchunk *head = _Po_psget(), *chunk = head;
  for (;;) {
    const token *t = _Po_scan();
    if (t->cls == TK_STRCODE) {
      chunk = _Po_psadd(chunk, unsigned(t->v.i));
      continue;
    }
    if (t->cls != TK_STREND) return nullptr;
    break;
  }
  s->v.chunk = head;
  set_pc(s, 0, PC_STRING);
  return s;
}

static bool infix_operator(CELL atom) {
  const atomrec *rec = atom_record(atom);
  return rec && rec->oppri != 0 && rec->opinfix != 0;
}

// "-" directly followed by a digit where an operand is expected: the number that follows,
// negated, is one operand (2 * -1 is 2*(-1), [-1] a list of -1). The pcb of the "-" stays
// behind in the area unused. Anything but a number (a malformed one) is returned as it is.
static pcb *signed_number(pcb *minus) {
  pcb *n = _Po_pcb(*_Po_scan());
  unsigned c = cls_of(n);
  if (c == TK_INT || c == TK_FLOAT || c == TK_BIGINT) {
    negate(n);
    n->line = minus->line;
  }
  return n;
}

// One term up to a token of the stop set: returns that token, the term's pcb left on
// the stack in place of the sentinel pushed here; 0 after a syntax error.
static pcb *term_body(uint32_t stopset) {
  unsigned termline = current_line();
  pcb **base = _Postack;
  push(&sentinel);
  spcb = &sentinel;
  for (;;) {
    const token &t = *_Po_scan();
    bool sign = t.minus_digit;
    pcb *p = _Po_pcb(t);
    if (_Pitopline == 0) _Pitopline = int(current_line());
    if (p->line > termline) termline = p->line;
    // An operand is expected where the last pcb pushed is an operator (or the sentinel):
    // at the start of a term and after a prefix or infix operator.
    bool expecting = top() == spcb;
    if (sign && expecting) p = signed_number(p);
    pcb *operand = nullptr;
    switch (cls_of(p)) {
      case TK_ERROR:
        _Po_serror(0, p->line);
        return nullptr;
      case TK_EOF:
        set_pc(p, 0, TK_END);
        if (base == reinterpret_cast<pcb **>(_Pobase) - 1 && _Postack == base - 1) {
          pcb *eof = new_pcb(p->line, 0, PC_PLAIN);
          eof->v.tv.atom = _P_eof;
          *base = eof;
          return p;
        }
        break;
      case TK_LPAREN:
        if (!(operand = _Po_parlen(p))) {
          _Po_serror(5, int(termline));
          return nullptr;
        }
        break;
      case TK_LBRACKET:
        if (!(operand = _Po_list(p))) {
          _Po_serror(4, p->line);
          return nullptr;
        }
        break;
      case TK_LBRACE:
        if (!(operand = _Po_curly(p))) {
          _Po_serror(2, p->line);
          return nullptr;
        }
        break;
      case TK_STRSTART:
        if (!(operand = _Po_string(p))) {
          _Po_serror(3, p->line);
          return nullptr;
        }
        break;
      case TK_FUNCTOR:
        // After an operand an infix operator stays infix: 1+(2+3) and a- (b:-c)
        // read alike, with the "(" opening a parenthesized term.
        if (!expecting && infix_operator(p->v.tv.atom)) {
          set_pc(p, atom_priority(p->v.tv.atom), TK_ATOM);
          break;
        }
        if (!(operand = _Po_func(p))) {
          _Po_serror(2, p->line);
          return nullptr;
        }
        break;
      case TK_FLOAT: case TK_INT: case TK_VAR: case PC_PLAIN: case TK_BIGINT:
        operand = p;
        break;
      default:
        break;
    }
    if (!operand) {
      // An operator, a comma, a bar, a closing token or the end.
      int r = prelof(spcb, p);
      while (r == 1) {
        if (!reduce()) return nullptr;
        r = prelof(spcb, p);
      }
      if (_Postack == base - 2 && (stopset & stop_bit(cls_of(p)))) {
        pcb *term = pop();
        _Postack = base - 1;
        *base = term;
        if (cls_of(term) == TK_ATOM) set_pc(term, 0, PC_PLAIN);
        return p;
      }
      if (r == 0) {
        _Po_serror(0, p->line);
        return nullptr;
      }
      spcb = operand = p;
    }
    // An operand right after an operand (priority 0) lacks the operator between them.
    if ((operand != spcb && pri_of(top()) == 0) || cls_of(operand) <= TK_END) {
      _Po_serror(1, operand->line);
      return nullptr;
    }
    push(operand);
  }
}

// The parse recurses on the nesting of terms; a clause nested deeper than the C stack
// allows ends as a full parse area does.
static pcb *_Po_term(uint32_t stopset) {
  if (cstack_exhausted()) read_overflow();
  return term_body(stopset);
}

// ---- building the term ----

// A value beyond the immediate range takes a one-word box from the parse area, since
// the general allocator may collect, which must not happen during a parse.
static CELL integer_cell(int64_t v) {
  if (fits_small(intptr_t(v))) return make_int(intptr_t(v));
  CELL *box = _Po_galloc(2);
  box[0] = make_long_header(0);
  box[1] = CELL(v);
  return ref_to(box);
}

// The code list of a string, 3 cells per code and one for the end.
static CELL string_term(const strchunk *chunk) {
  long n = _Po_pslen(chunk);
  if (n == 0) return make_atom(_P_nil);
  CELL *block = _Po_galloc(3 * n + 1);
  CELL *end = block;
  for (; chunk; chunk = chunk->next)
    for (long i = 0; i < chunk->count; ++i) end = _Pukaddls(end, chunk->codes[i]);
  return ref_to(block);
}

// Puts the term of p into the cell d. An atomic term is written at once; a structure
// gets its block now, keeps it in its value (the functor is in the block's header) and
// waits in the work chain for its arguments.
static void place(pcb *&work, pcb *p, CELL *d) {
  CELL *block;
  switch (cls_of(p)) {
    case TK_ATOM: case TK_BAR: case TK_COMMA: case PC_PLAIN:
      *d = make_atom(p->v.tv.atom);
      return;
    case TK_INT:
      *d = integer_cell(p->v.tv.i);
      return;
    case TK_FLOAT:
      block = _Po_galloc(2);
      _Prsetreal8(block, p->v.tv.d);
      *d = ref_to(block);
      return;
    case TK_BIGINT:
      *d = vlong_term(p->v.tv.box);
      return;
    case TK_VAR:
      *d = ref_to(variable_cell(p->v.tv.i));
      return;
    case PC_STRING:
      *d = string_term(p->v.chunk);
      return;
    case PC_BRACE:
      block = _Po_galloc(3);
      block[0] = make_functor(_P_curly);
      block[1] = make_arity_word(1, 0);
      break;
    case PC_COMPOUND: {
      long n = 0;
      for (pcb *a = p->first; a; a = a->next) ++n;
      if (n > long(max_arity)) {
        _Pierrmess("\nCompound term truncated.\n");
        n = max_arity;
      }
      block = _Po_galloc(n + 2);
      block[0] = make_functor(p->v.tv.atom);
      block[1] = make_arity_word(unsigned(n), 0);
      break;
    }
    case PC_LIST: {
      // Members e1 ... ek and the tail: k list cells of 4 cells, each tail the next.
      long cells = -1;
      for (pcb *a = p->first; a; a = a->next) ++cells;
      block = _Po_galloc(4 * cells);
      break;
    }
    default:
      _Puabend("PCB type");
  }
  *d = ref_to(block);
  p->v.block = block;
  p->next = work;
  work = p;
}

// The arguments of a structure placed before.
static void place_arguments(pcb *&work, pcb *p) {
  CELL *block = p->v.block;
  pcb *a = p->first;
  switch (cls_of(p)) {
    case PC_BRACE:
      place(work, a, block + 2);
      return;
    case PC_COMPOUND: {
      unsigned n = arity_of_word(block[1]);
      for (unsigned i = 0; i < n; ++i) {
        pcb *sibling = a->next;
        place(work, a, block + 2 + i);
        a = sibling;
      }
      return;
    }
    default:
      for (CELL *cell = block;; cell += 4) {
        pcb *sibling = a->next;
        cell[0] = make_functor(_P_dot);
        cell[1] = make_arity_word(2, 0);
        place(work, a, cell + 2);
        if (!sibling->next) {
          place(work, sibling, cell + 3);
          return;
        }
        cell[3] = ref_to(cell + 4);
        a = sibling;
      }
  }
}

// Builds the term of a pcb tree into dest. Structures waiting for their arguments are
// chained through their pcbs, so long lists and deep terms need no C stack.
static void _Po_pgenterm(pcb *root, CELL *dest) {
  pcb *work = nullptr;
  place(work, root, dest);
  while (work) {
    pcb *p = work;
    work = p->next;
    place_arguments(work, p);
  }
}

static CELL *_Po_pterm(pcb *term, CELL *table) {
  vartable = table;
  CELL *cell = _Po_galloc(1);
  _Po_pgenterm(term, cell);
  return cell;
}

// ---- reading a clause ----

extern "C" parse_pair *_Poparse(kchar_source source, int argument) {
  _Pitopline = 0;
  _Posgetk = source;
  _Posgetp = argument;
  _Po_sinit();
  _Po_pinit();
  // The pcbs hold addresses of the tokens' boxes and of the terms built so far: no
  // allocation of the parse (a number's box among them) may collect.
  ++_Pmghold;
  result_pair.term = result_pair.names = nullptr;
  pcb *end = _Po_term(STOP_CLAUSE);
  if (end && cls_of(end) == TK_END) {
    CELL *table = _Po_pvtable();
    pcb *term = pop();
    result_pair.term = _Po_pterm(term, table);
    result_pair.names = table;
  }
  --_Pmghold;
  return &result_pair;
}
