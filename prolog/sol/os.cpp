// os.cpp: the tokenizer. Codes pass through the window in _Pkbuf: slot 0 is a blank
// placeholder, codes fill slots 1..4095, and a full window keeps its newest 2047 codes.
// kread is the newest code read, kpos the code last handed out; kpos < kread means codes
// were pushed back. Once _Pierr is set or the clause has ended (state 4) every scan is an
// end of clause, so the first error of a clause is the one reported.
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bf1.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "s.h"

// ---- state ----

enum ScanState { S_NORMAL = 0, S_STRING = 1, S_QUOTED = 3, S_ENDED = 4 };

constexpr long WINDOW_SLOTS = 4096;     // 8192 bytes of _Pkbuf
constexpr long WINDOW_KEEP = 2047;      // codes kept behind the newest one after a slide
constexpr long ECHO_MAX = 513;          // window codes echoed with a syntax error
constexpr long SKIP_ECHO_MAX = 20;      // skipped codes echoed after it
constexpr long NAME_MAX = 2048;         // codes of a name
constexpr long DIGITS_MAX = 4095;       // digits of a fraction and of an exponent
constexpr long DIRECTIVE_MAX = 1040;    // bytes of a "%$" directive, line feed included
constexpr long DIRECTIVE_TEXT_MAX = 80; // bytes of an error directive's message

token tokn;
kchar_source _Posgetk;
int _Posgetp;
int _Posescapes = 1;

static int state;
static int converted_quote;      // the quote that opened the quoted item was converted
static bool source_ended;        // the source has delivered its end; it is not asked again
static bool after_quote;         // reading the code after a closing quote: no end-of-input error
static uint16_t *kread, *kpos;
static unsigned last_raw;        // the code at kread as the source gave it
static bool window_tracked;

static char directive_message[DIRECTIVE_TEXT_MAX + 1];
static const char *const messages[] = {
    "Unexpected character",     "Operator missing",
    "Error in compound term",   "EOF encountered in string/comment",
    "Error in list expression", "Operator precedence violation",
    "Name too long",            directive_message};

// The delimiters, each a token by itself: character, class, atom (looked up per parse).
static const char delim_chars[] = "()],;!|}";
static const uint16_t delim_class[] = {TK_LPAREN, TK_RPAREN, TK_RBRACKET, TK_COMMA,
                                       TK_ATOM,   TK_SOLO,   TK_BAR,      TK_RBRACE};
static CELL delim_atom[8];

static uint16_t namebuf[NAME_MAX];

static bool from_stream() { return _Posgetk == _Piget0; }
static bool escapes() { return from_stream() && _Posescapes; }
static unsigned current_line() { return _Pinfcb ? _Pinfcb->line : 0; }

// ---- character classes ----

static bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }
static bool is_capital(unsigned c) { return c >= 'A' && c <= 'Z'; }
static bool is_small(unsigned c) { return c >= 'a' && c <= 'z'; }
static bool is_name_start(unsigned c) {
  return is_small(c) || c == '$' || (c >= 1119 && c <= 1128) || c >= 1401;
}
static bool is_alnum(unsigned c) {
  return is_name_start(c) || is_digit(c) || is_capital(c) || c == '_';
}

// Digit value in any radix up to 36, -1 for a code that is none.
static int kton(unsigned c) {
  if (is_digit(c)) return int(c - '0');
  if (is_small(c)) return int(c - 'a' + 10);
  if (is_capital(c)) return int(c - 'A' + 10);
  return -1;
}

static int hex_value(unsigned c) {
  int d = kton(c);
  return d >= 0 && d < 16 ? d : -1;
}

extern "C" int _Pissymbol(unsigned code) {
  static const char opchar[] = ":-=+*/^<>~.?@#&`\\";
  static const char sepchar[] = ",)(![]|\"'{}";
  if (code == 0) return 0;
  if (code < 128) return strchr(opchar, int(code)) ? 1 : 0;
  if ((code >= 1105 && code <= 1117) || (code >= 1129 && code <= 1299 && code != 1180)) {
    for (const char *s = sepchar; *s; ++s)
      if (_Puktab[uint8_t(*s)] == code) return 0;
    return 1;
  }
  return 0;
}

extern "C" int _Posatomtyp(CELL atom, int dflt) {
  if (atom == _P_nil) return dflt;
  const CELL *box = atom_name(atom);
  CELL n = upayload(box[0]);
  if (n == 0) return 2;
  unsigned first = string_code(box, 0);
  if (n == 1 && _Pmem[MEM_WSTYLE] != make_atom(_P_minus)) {
    if (first == ',' || first == ';' || first == '|') return dflt;
    if (first == '!') return 0;
  }
  // Outside quotes the reader converts full-width forms and the pairs of
  // char_conversion; a name holding such a code reads back as itself only quoted.
  for (CELL i = 0; i < n; ++i)
    if (_Puktoa(string_code(box, i)) != string_code(box, i)) return 2;
  if (is_name_start(first)) {
    for (CELL i = 1; i < n; ++i)
      if (!is_alnum(string_code(box, i))) return 2;
    return 0;
  }
  for (CELL i = 0; i < n; ++i)
    if (!_Pissymbol(string_code(box, i))) return 2;
  // Unquoted, "." alone ends a clause and "/*" opens a comment.
  if (n == 1 && first == '.') return 2;
  if (n >= 2 && first == '/' && string_code(box, 1) == '*') return 2;
  return 1;
}

// ---- the window ----

// The newer half moves to the front; only called when no code is pending.
static void slide_window() {
  memmove(_Pkbuf + 1, _Pkbuf + WINDOW_SLOTS - WINDOW_KEEP, WINDOW_KEEP * sizeof(uint16_t));
  kread = kpos = _Pkbuf + WINDOW_KEEP;
}

extern "C" unsigned _Pinput(void) {
  if (kpos < kread) return *++kpos;
  if (kread + 1 == _Pkbuf + WINDOW_SLOTS) slide_window();
  kpos = ++kread;
  unsigned r = 0;
  if (!source_ended) {
    r = _Posgetk(_Posgetp) & 0xFFFF;
    // After its end a file reports an error on every further read.
    if (r == 0) source_ended = true;
  }
  last_raw = r;
  unsigned c = _Puktoa(r);
  unsigned result;
  if (state == S_STRING || state == S_QUOTED) {
    result = converted_quote ? c : r;
    *kread = uint16_t(result);
    if (r == 0 && !after_quote) _Po_serror(3, 0);
    return result;
  }
  result = c;
  if (c == '"' || c == '\'') converted_quote = c != r;
  *kread = uint16_t(result);
  return result;
}

static void unread() { --kpos; }

// Pushes back a code read inside a quoted item so that it is read again converted.
static void unread_converted() {
  if (kpos == kread) {
    unsigned c = _Puktoa(last_raw);
    *kpos = uint16_t(c);
    if (c == '"' || c == '\'') converted_quote = c != last_raw;
  }
  --kpos;
}

extern "C" void _Po_sinit(void) {
  if (!_Pkbuf) _Pkbuf_init();
  if (!window_tracked) {
    _Po_srealloc_track(&kread, &kpos);
    window_tracked = true;
  }
  _Pkbuf[0] = ' ';
  kread = kpos = _Pkbuf;
  state = S_NORMAL;
  source_ended = after_quote = false;
  _Pierr = 0;
  for (int i = 0; i < 8; ++i) {
    uint16_t c = uint16_t(delim_chars[i]);
    delim_atom[i] = _Pmfindks(&c, 1);
  }
}

// ---- syntax errors ----

// From a text: the rest of the clause is skipped silently.
static void skip_text_clause() {
  for (;;) {
    unsigned c1 = _Pinput();
    if (c1 == 0 || state == S_ENDED) return;
    if (c1 == '.') {
      unsigned c2 = _Pinput();
      if (c2 <= 32) return;
      unread();
    }
  }
}

// From a stream: the rest of the clause (of the line, for user input) is skipped, its
// first codes echoed.
static void skip_stream_clause() {
  long echoed = 0;
  auto echo = [&echoed](unsigned c) {
    if (echoed++ < SKIP_ECHO_MAX) _Piput(STREAM_USER_ERR, c);
  };
  for (;;) {
    unsigned c = _Pinput();
    if (c == 0) return;
    echo(c);
    if (c == '\n' && _Posgetp == STREAM_USER_IN) return;
    if (c == '.') {
      unsigned c2 = _Pinput();
      if (c2 <= 32) {
        if (c2) echo(c2);
        return;
      }
      unread();
    }
  }
}

static bool skipping = false;  // the rest of a clause is being passed over unreported

extern "C" void _Po_serror(int message, int line) {
  if (_Pierr || skipping) return;
  _Pierr = IOERR_SYNTAX;
  _Pierrsave_set(messages[message]);
  if (line) _Pierrline = line;
  if (!from_stream()) {
    if (state != S_ENDED) skip_text_clause();
    return;
  }
  int topline = _Pitopline;
  _Pierrmess("\nSyntax error...\n");
  uint16_t *from = kpos - (ECHO_MAX - 1);
  if (from < _Pkbuf + 1) from = _Pkbuf + 1;
  // The end of the input is stored in the window as code 0; it is not text.
  unsigned last = 0;
  for (uint16_t *p = from; p <= kpos; ++p)
    if (*p) _Piput(STREAM_USER_ERR, last = *p);
  if (last != '\n') _Piput(STREAM_USER_ERR, '\n');
  _Pierrmess(messages[message]);
  _Pierrmess(".\n");
  if (state != S_ENDED) skip_stream_clause();
  _Pierrmess("\n");
  P.status = STATUS_FAIL;
  _Pitopline = topline;
}

extern "C" void _Po_sskip(void) {
  skipping = true;
  while (state != S_ENDED) _Po_scan();
  skipping = false;
}

// ---- tokens ----

static token *result(uint16_t cls) {
  tokn.cls = cls;
  return &tokn;
}

static token *atom_result(uint16_t cls, CELL atom) {
  tokn.v.atom = atom;
  return result(cls);
}

static token *int_result(uint16_t cls, int64_t value) {
  tokn.v.i = value;
  return result(cls);
}

// The code after a closing quote, which may end the input without an error.
static unsigned read_after_quote() {
  after_quote = true;
  unsigned c = _Pinput();
  after_quote = false;
  return c;
}

// ---- escapes ----

// The code of the escape after a backslash inside a string, quoted atom or 0'.
static unsigned bescape() {
  for (;;) {
    unsigned c = _Pinput();
    switch (c) {
      case 'a': return 7;
      case 'b': return 8;
      case 'f': return 12;
      case 'n': return 10;
      case 'r': return 13;
      case 't': return 9;
      case 'v': return 11;
      case 'x': {
        unsigned value = 0;
        int h;
        while ((h = hex_value(c = _Pinput())) >= 0) value = (value * 16 + unsigned(h)) & 0xFFFF;
        if (c != '\\') unread();
        return value;
      }
      case '\n':
        // A line continuation: the code after the line feed, or the next escape.
        c = _Pinput();
        if (c == '\\' && escapes()) continue;
        return c;
      default:
        if (is_digit(c)) {
          unsigned value = c - '0';
          while (is_digit(c = _Pinput())) value = (value * 8 + (c - '0')) & 0xFFFF;
          if (c != '\\') unread();
          return value;
        }
        return c;
    }
  }
}

// ---- names ----

// A name or a variable from its first character: alphanumerics up to the first other code.
static token *getatom(unsigned first, bool variable) {
  long n = 0;
  unsigned c = first;
  do {
    if (n < NAME_MAX) namebuf[n] = uint16_t(c);
    ++n;
  } while (is_alnum(c = _Pinput()));
  unread();
  if (n > NAME_MAX) {
    _Po_serror(6, tokn.line);
    return result(TK_ERROR);
  }
  if (variable) {
    tokn.v.i = _Po_pvarx(namebuf, n);
    return result(TK_VAR);
  }
  return atom_result(c == '(' ? TK_FUNCTOR : TK_ATOM, _Pmfindks(namebuf, n));
}

// A symbol atom from its first character; a functor token when "(" follows directly.
static token *getop(unsigned first) {
  long n = 0;
  unsigned c = first;
  do {
    if (n < NAME_MAX) namebuf[n] = uint16_t(c);
    ++n;
  } while (_Pissymbol(c = _Pinput()));
  unread();
  if (n > NAME_MAX) {
    _Po_serror(6, tokn.line);
    return result(TK_ERROR);
  }
  tokn.minus_digit = n == 1 && first == '-' && is_digit(c);
  return atom_result(c == '(' ? TK_FUNCTOR : TK_ATOM, _Pmfindks(namebuf, n));
}

// A quoted atom after its opening quote.
static token *getqfunc() {
  state = S_QUOTED;
  long n = 0;
  unsigned after = 0;
  for (;;) {
    unsigned c = _Pinput();
    if (_Pierr) {
      state = S_NORMAL;
      return result(TK_ERROR);
    }
    if (c == '\\' && escapes()) {
      c = bescape();
      if (_Pierr) {
        state = S_NORMAL;
        return result(TK_ERROR);
      }
    } else if (_Puktoa(c) == '\'') {
      after = read_after_quote();
      if (_Puktoa(after) != '\'') break;
      c = '\'';
    }
    if (n < NAME_MAX) namebuf[n] = uint16_t(c);
    ++n;
  }
  state = S_NORMAL;
  unread_converted();
  if (_Pierr) return result(TK_ERROR);
  if (n > NAME_MAX) {
    _Po_serror(6, tokn.line);
    return result(TK_ERROR);
  }
  return atom_result(after == '(' ? TK_FUNCTOR : TK_ATOM, _Pmfindks(namebuf, n));
}

// ---- numbers ----

// The number being read: the magnitude of its digits in 32-bit limbs, least significant
// first, and for a float its decimal text (integral digits, fraction, exponent) for
// strtod. Both areas grow with the number, so an integer may have any count of digits;
// they are kept for the next number and never freed.
static uint32_t *limbs;
static long nlimbs, limbs_cap;
static char *numtext;
static long numlen, numtext_cap;

static void *grow(void *area, long &cap, long need, size_t unit) {
  long fresh = cap < 64 ? 64 : cap;
  while (fresh < need) fresh *= 2;
  void *p = realloc(area, size_t(fresh) * unit);
  if (!p) _Puabend("Memory exhausted.");
  cap = fresh;
  return p;
}

static void numtext_put(char c) {
  if (numlen + 2 > numtext_cap)
    numtext = static_cast<char *>(grow(numtext, numtext_cap, numlen + 2, 1));
  numtext[numlen++] = c;
}

// Magnitude := magnitude * multiplier + add, both below 2^32.
static void limbs_muladd(uint64_t multiplier, uint64_t add) {
  uint64_t carry = add;
  for (long i = 0; i < nlimbs; ++i) {
    uint64_t x = uint64_t(limbs[i]) * multiplier + carry;
    limbs[i] = uint32_t(x);
    carry = x >> 32;
  }
  if (carry) {
    if (nlimbs == limbs_cap)
      limbs = static_cast<uint32_t *>(grow(limbs, limbs_cap, nlimbs + 1, sizeof(uint32_t)));
    limbs[nlimbs++] = uint32_t(carry);
  }
}

static double limbs_value() {
  double x = 0.0;
  for (long i = nlimbs - 1; i >= 0; --i) x = x * 4294967296.0 + limbs[i];
  return x;
}

// The integer read: int64 in the token, or a box of the fewest limbs beyond.
static token *integer_result() {
  if (nlimbs <= 2) {
    uint64_t m = (nlimbs > 0 ? uint64_t(limbs[0]) : 0) | (nlimbs > 1 ? uint64_t(limbs[1]) << 32 : 0);
    if (m <= uint64_t(INT64_MAX)) return int_result(TK_INT, int64_t(m));
  }
  CELL *box = _Po_galloc(nlimbs + 2);
  box[0] = make_long_header(CELL(nlimbs));
  for (long i = 0; i < nlimbs; ++i) box[1 + i] = limbs[i];
  box[1 + nlimbs] = 1;
  tokn.v.box = box;
  return result(TK_BIGINT);
}

static token *too_long() {
  _Po_serror(6, tokn.line);
  return result(TK_ERROR);
}

// Decimal digits appended to the float text; false when there are too many.
static bool decimal_digits(unsigned &c) {
  long count = 0;
  while (is_digit(c = _Pinput())) {
    if (++count <= DIGITS_MAX) numtext_put(char(c));
  }
  return count <= DIGITS_MAX;
}

// The float of the text collected. In radix 10 the text is the whole number; in another
// radix it holds the decimal fraction and the exponent, added to and applied to the
// value of the digits. Zero stays zero and digits beyond the double range stay infinite
// whatever the exponent, so that no number reads as a NaN (0 x 10^999, inf x 10^-999).
static token *float_result(unsigned radix, long exp_at) {
  numtext[numlen] = 0;
  if (radix == 10) {
    tokn.v.d = strtod(numtext, nullptr);
    return result(TK_FLOAT);
  }
  double e = 0.0;
  if (exp_at >= 0) {
    e = strtod(numtext + exp_at + 1, nullptr);
    numtext[exp_at] = 0;
  }
  double x = limbs_value() + (numtext[0] ? strtod(numtext, nullptr) : 0.0);
  tokn.v.d = exp_at >= 0 && x != 0.0 && !std::isinf(x) ? x * pow(10.0, e) : x;
  return result(TK_FLOAT);
}

// The exponent after "e": an optional sign and decimal digits.
static token *getexpon(unsigned radix) {
  unsigned c = _Pinput();
  char sign = '+';
  if (c == '-' || c == '+') {
    sign = char(c);
    c = _Pinput();
  }
  if (!is_digit(c)) return result(TK_ERROR);
  unread();
  long exp_at = numlen;
  numtext_put('e');
  numtext_put(sign);
  bool fits = decimal_digits(c);
  unread();
  if (!fits) return too_long();
  return float_result(radix, exp_at);
}

// The fraction after "." (decimal digits), then an optional exponent.
static token *getfloat(unsigned radix) {
  if (radix != 10) {
    numlen = 0;
    numtext_put('0');
  }
  numtext_put('.');
  unsigned c;
  if (!decimal_digits(c)) {
    unread();
    return too_long();
  }
  if (c == 'e' || c == 'E') return getexpon(radix);
  unread();
  return float_result(radix, -1);
}

// Digits of the radix, then what the code after them makes of the number. Digits are
// taken into the limbs in groups whose multiplier stays below 2^32, so a long number
// costs one pass over the limbs per group rather than per digit.
static token *getdigit(unsigned radix) {
  nlimbs = 0;
  numlen = 0;
  long count = 0;
  uint64_t group = 0, multiplier = 1;
  unsigned c;
  int d;
  while ((d = kton(c = _Pinput())) >= 0 && unsigned(d) < radix) {
    ++count;
    group = group * radix + unsigned(d);
    multiplier *= radix;
    if (multiplier * radix > UINT32_MAX) {
      limbs_muladd(multiplier, group);
      group = 0;
      multiplier = 1;
    }
    if (radix == 10) numtext_put(char(c));
  }
  if (multiplier > 1) limbs_muladd(multiplier, group);
  if (count == 0) return result(TK_ERROR);
  if (c == '.') {
    unsigned next = _Pinput();
    unread();
    if (next > 32) return getfloat(radix);
    unread();
    return integer_result();
  }
  if (c == 'e' || c == 'E') return getexpon(radix);
  if (is_alnum(c)) return result(TK_ERROR);
  unread();
  return integer_result();
}

// A character code after 0 and a quote.
static token *getcharcode() {
  state = S_QUOTED;
  unsigned c = _Pinput();
  if (!_Pierr) {
    if (c == '\\' && escapes()) {
      c = bescape();
    } else if (_Puktoa(c) == '\'') {
      if (_Puktoa(read_after_quote()) != '\'') unread_converted();
    }
  }
  state = S_NORMAL;
  if (_Pierr) return result(TK_ERROR);
  return int_result(TK_INT, int64_t(c));
}

// A digit or letter that may open a radix prefix (d', 0x, 0b, 0o). Returns 0 when it
// does not; the code after it is then pushed back.
static token *isbase(unsigned c, int d) {
  unsigned next = _Pinput();
  if (next == '\'') {
    if (d == 0) return getcharcode();
    return getdigit(unsigned(d));
  }
  if (c == '0') {
    if (next == 'x') return getdigit(16);
    if (next == 'b') return getdigit(2);
    if (next == 'o') return getdigit(8);
  }
  unread();
  return nullptr;
}

// ---- end of clause ----

// After ".": layout or the end of the input ends the clause (so a file may end right
// after its last full stop), a digit starts a fraction, anything else a symbol atom.
static token *lookperiod() {
  unsigned c = _Pinput();
  if (c <= 32) {
    state = S_ENDED;
    return result(TK_END);
  }
  unread();
  if (is_digit(c)) {
    nlimbs = 0;
    numlen = 0;
    numtext_put('0');
    return getfloat(10);
  }
  return getop('.');
}

// ---- comments ----

enum CommentResult { NOT_COMMENT, SKIPPED, COMMENT_ERROR };

// After "/": a block comment up to the next "*/".
static CommentResult comment() {
  if (_Pinput() != '*') {
    unread();
    return NOT_COMMENT;
  }
  unsigned prev = 0;
  for (;;) {
    unsigned c = _Pinput();
    if (c == 0) {
      _Po_serror(3, 0);
      state = S_ENDED;
      return COMMENT_ERROR;
    }
    if (prev == '*' && c == '/') return SKIPPED;
    prev = c;
  }
}

// A "%$" directive line: "line\tFILE\tN\t" resets the file name and line; "error..."
// reports its text as a syntax error. Returns false when it reported one.
static bool directive(const char *text) {
  if (strncmp(text, "line\t", 5) == 0) {
    char name[DIRECTIVE_MAX + 1];
    int line;
    if (sscanf(text, "line\t%1040s\t%d\t", name, &line) == 2) {
      _Pi_line(name, line);
      _Pierrline = line;
    }
    return true;
  }
  if (strncmp(text, "error", 5) != 0) return true;
  int line = 0, errline = 0;
  if (sscanf(text, "error\t%d\t", &line) == 1) {
    if (line) _Pi_line("-", line);
    errline = line ? line : int(current_line());
  }
  const char *tab = strlen(text) > 7 ? strchr(text + 7, '\t') : nullptr;
  snprintf(directive_message, sizeof directive_message, "%s", tab ? tab + 1 : "unknown");
  _Po_serror(7, errline);
  return false;
}

// After "%": the rest of the line. The end of the input is left to be read again.
static bool lcomment() {
  unsigned c = _Pinput();
  if (c != '$') {
    while (c != '\n' && c != 0) c = _Pinput();
    if (c == 0) unread();
    return true;
  }
  char text[DIRECTIVE_MAX + 4];
  long len = 0;
  for (;;) {
    c = _Pinput();
    if (c == 0) {
      unread();
      break;
    }
    unsigned b = _Puktoa(c);
    unsigned char bytes[4];
    int n = 1;
    if (b < 256) bytes[0] = uint8_t(b);
    else n = _Pktosjis(b, bytes);
    if (len + n <= DIRECTIVE_MAX) {
      memcpy(text + len, bytes, size_t(n));
      len += n;
    }
    if (c == '\n') break;
  }
  text[len] = 0;
  return directive(text);
}

// The next code that is neither layout nor inside a comment.
static unsigned skip() {
  for (;;) {
    unsigned c = _Pinput();
    if (c >= 1 && c <= 32) continue;
    if (c == '%') {
      if (lcomment()) continue;
      return 0;
    }
    if (c == '/') {
      CommentResult r = comment();
      if (r == SKIPPED) continue;
      if (r == COMMENT_ERROR) return 0;
    }
    return c;
  }
}

// ---- scanning ----

// Inside a double-quoted string: one code, or its end.
static token *string_token(unsigned c) {
  if (c == '\\' && escapes()) return int_result(TK_STRCODE, int64_t(bescape()));
  if (_Puktoa(c) != '"') return int_result(TK_STRCODE, int64_t(c));
  unsigned next = read_after_quote();
  if (_Puktoa(next) == '"') return int_result(TK_STRCODE, int64_t(next));
  unread_converted();
  state = S_NORMAL;
  return result(TK_STREND);
}

extern "C" token *_Po_scan(void) {
  tokn.minus_digit = false;
  if (_Pierr || state == S_ENDED) return result(TK_END);
  for (;;) {
    tokn.line = uint16_t(current_line());
    unsigned c = _Pinput();
    if (c == 0) {
      state = S_ENDED;
      return result(from_stream() ? TK_EOF : TK_ERROR);
    }
    if (state == S_STRING) return string_token(c);
    if (c <= 32) continue;
    if (const char *p = c < 128 ? strchr(delim_chars, int(c)) : nullptr) {
      long i = p - delim_chars;
      return atom_result(delim_class[i], delim_atom[i]);
    }
    if (c == '[' || c == '{') {
      unsigned close = c == '[' ? ']' : '}';
      unsigned next = skip();
      if (next == close) return atom_result(TK_SOLO, c == '[' ? _P_nil : _P_curly);
      unread();
      return result(c == '[' ? TK_LBRACKET : TK_LBRACE);
    }
    if (int d = kton(c); d >= 0) {
      if (token *t = isbase(c, d)) return t;
    }
    if (is_capital(c) || c == '_') return getatom(c, true);
    if (is_name_start(c)) return getatom(c, false);
    if (c == '"') {
      state = S_STRING;
      return result(TK_STRSTART);
    }
    if (c == '\'') return getqfunc();
    if (c == '.') return lookperiod();
    if (is_digit(c)) {
      unread();
      return getdigit(10);
    }
    if (c == '/') {
      CommentResult r = comment();
      if (r == SKIPPED) continue;
      if (r == COMMENT_ERROR) return result(TK_ERROR);
    }
    if (c == '%') {
      if (lcomment()) continue;
      return result(TK_ERROR);
    }
    if (_Pissymbol(c)) return getop(c);
    return result(TK_ERROR);
  }
}
