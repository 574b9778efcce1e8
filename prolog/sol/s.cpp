// s.cpp: 16-bit characters. Bytes decode to kchar codes and codes encode back by
// P.kanjicode (0 EUC, 1 Shift-JIS); _Puktab gives each byte its full-width counterpart
// and the pairs of cc convert codes on input (char_conversion/2). The converters fill
// shared work areas: _Puwork1 (bytes and codes, never past its 4096 bytes) and _Pkbuf
// (the reader's window, which only grows and always holds _Pksize + 2048 codes).
#include "s.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bf1.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"

// ---- work areas ----

alignas(8) char _Puwork1[4096];
long _Pukslen = 0;
int _Puktoa0l = 0;
uint16_t *_Pkbuf = nullptr;
long _Pksize = 0;

// _Puwork1 is a char array that also carries 16-bit strings: stores go through a type
// that may alias it.
typedef uint16_t __attribute__((may_alias)) alias_u16;

constexpr long work_bytes = sizeof _Puwork1;
constexpr long work_codes = 1023;  // and the terminating 0

// ---- full-width table ----

// Entry b is the JIS X 0208 counterpart of byte b: printable ASCII at 32-126, JIS X 0201
// katakana at 160-223; control bytes stand for themselves and 224-255 have none.
uint16_t _Puktab[256] = {
       0,     1,     2,     3,     4,     5,     6,     7,  // 0-7
       8,     9,    10,    11,    12,    13,    14,    15,  // 8-15
      16,    17,    18,    19,    20,    21,    22,    23,  // 16-23
      24,    25,    26,    27,    28,    29,    30,    31,  // 24-31
    1101,  1110,  1115,  1184,  1180,  1183,  1185,  1113,  // 32-39   !"#$%&'
    1142,  1143,  1186,  1160,  1104,  1161,  1105,  1131,  // 40-47  ()*+,-./
    1316,  1317,  1318,  1319,  1320,  1321,  1322,  1323,  // 48-55  01234567
    1324,  1325,  1107,  1108,  1167,  1165,  1168,  1109,  // 56-63  89:;<=>?
    1187,  1333,  1334,  1335,  1336,  1337,  1338,  1339,  // 64-71  @ABCDEFG
    1340,  1341,  1342,  1343,  1344,  1345,  1346,  1347,  // 72-79  HIJKLMNO
    1348,  1349,  1350,  1351,  1352,  1353,  1354,  1355,  // 80-87  PQRSTUVW
    1356,  1357,  1358,  1146,  1179,  1147,  1116,  1118,  // 88-95  XYZ[\]^_
    1114,  1365,  1366,  1367,  1368,  1369,  1370,  1371,  // 96-103 `abcdefg
    1372,  1373,  1374,  1375,  1376,  1377,  1378,  1379,  // 104-111 hijklmno
    1380,  1381,  1382,  1383,  1384,  1385,  1386,  1387,  // 112-119 pqrstuvw
    1388,  1389,  1390,  1148,  1135,  1149,  1117,   127,  // 120-127 xyz{|}~
     128,   129,   130,   131,   132,   133,   134,   135,  // 128-135
     136,   137,   138,   139,   140,   141,   142,   143,  // 136-143
     144,   145,   146,   147,   148,   149,   150,   151,  // 144-151
     152,   153,   154,   155,   156,   157,   158,   159,  // 152-159
    1101,  1103,  1154,  1155,  1102,  1106,  1582,  1501,  // 160-167
    1503,  1505,  1507,  1509,  1567,  1569,  1571,  1535,  // 168-175
    1128,  1502,  1504,  1506,  1508,  1510,  1511,  1513,  // 176-183
    1515,  1517,  1519,  1521,  1523,  1525,  1527,  1529,  // 184-191
    1531,  1533,  1536,  1538,  1540,  1542,  1543,  1544,  // 192-199
    1545,  1546,  1547,  1550,  1553,  1556,  1559,  1562,  // 200-207
    1563,  1564,  1565,  1566,  1568,  1570,  1572,  1573,  // 208-215
    1574,  1575,  1576,  1577,  1579,  1583,  1111,  1112,  // 216-223
       0,     0,     0,     0,     0,     0,     0,     0,  // 224-231
       0,     0,     0,     0,     0,     0,     0,     0,  // 232-239
       0,     0,     0,     0,     0,     0,     0,     0,  // 240-247
       0,     0,     0,     0,     0,     0,     0,     0,  // 248-255
};

// Codes 1100-1399: the ASCII byte whose counterpart the code is, 0 until looked up.
constexpr unsigned khash_first = 1100;
constexpr unsigned khash_end = 1400;
static uint8_t khash[khash_end - khash_first];

// ---- character conversion table ----

// Pairs are never removed (a reset maps the code to itself), and from codes are 16-bit,
// so the table never holds more than 65536 pairs.
struct ccpair {
  uint16_t from, to;
};
static struct {
  uint32_t capacity;
  uint32_t count;
  ccpair *pairs;
} cc = {0, 0, nullptr};

static long ccfind(unsigned c) {
  for (uint32_t i = 0; i < cc.count; ++i)
    if (cc.pairs[i].from == c) return long(i);
  return -1;
}

// False when the table is full and cannot grow; it is then left as it was.
static bool ccadd(unsigned from, unsigned to) {
  long i = ccfind(from);
  if (i >= 0) {
    cc.pairs[i].to = uint16_t(to);
    return true;
  }
  if (cc.count == cc.capacity) {
    uint32_t capacity = cc.capacity ? 2 * cc.capacity : 16;
    void *grown = realloc(cc.pairs, capacity * sizeof(ccpair));
    if (!grown) return false;
    cc.pairs = static_cast<ccpair *>(grown);
    cc.capacity = capacity;
  }
  cc.pairs[cc.count++] = ccpair{uint16_t(from), uint16_t(to)};
  return true;
}

// After a reset c converts to itself: its pair, if any, maps it to itself and it is no
// longer the counterpart of any byte.
static void ccdel(unsigned c) {
  long i = ccfind(c);
  if (i >= 0) cc.pairs[i].to = uint16_t(c);
  for (unsigned b = 0; b < 224; ++b)
    if (_Puktab[b] == c) _Puktab[b] = uint16_t(b);
  if (c >= khash_first && c < khash_end) khash[c - khash_first] = 0;
}

void _Puinit() {
  static const ccpair defaults[] = {
      {1139, '\''},  // right single quotation mark
      {1140, '"'},   // left double quotation mark
      {1141, '"'},   // right double quotation mark
      {1102, ','},   // ideographic comma
      {1103, '.'},   // ideographic full stop
  };
  for (const ccpair &p : defaults)
    if (!ccadd(p.from, p.to)) _Puabend("Memory exhausted.");
}

// ---- decoding and encoding ----

static bool shift_jis() { return P.kanjicode == 1; }

unsigned _Psjistok(unsigned b1, unsigned b2) {
  int row, cell;
  if (!shift_jis()) {
    row = int(b1 & 0x7F) - 32;
    cell = int(b2 & 0x7F) - 32;
  } else {
    int h = int(b1 & 0xFF), l = int(b2 & 0xFF);
    row = h < 0xE0 ? 2 * h - 257 : 2 * h - 385;
    if (l >= 0x9F) ++row;
    cell = l < 0x80 ? l - 63 : l < 0x9F ? l - 64 : l - 158;
  }
  return unsigned(1000 + 100 * row + cell) & 0xFFFF;
}

static int jis_row(unsigned c) { return (int(c) - 1000) / 100; }
static int jis_cell(unsigned c) { return (int(c) - 1000) % 100; }

unsigned _Pktohsjis(unsigned c) {
  int row = jis_row(c);
  if (!shift_jis()) return unsigned(row + 0xA0) & 0xFF;
  return unsigned(row <= 62 ? (row + 257) / 2 : (row + 385) / 2) & 0xFF;
}

unsigned _Pktolsjis(unsigned c) {
  int row = jis_row(c), cell = jis_cell(c);
  if (!shift_jis()) return unsigned(cell + 0xA0) & 0xFF;
  if (row % 2 != 0) return unsigned(cell <= 63 ? cell + 63 : cell + 64) & 0xFF;
  return unsigned(cell + 158) & 0xFF;
}

// A JIS X 0208 character: row and cell both 1-94.
static bool is_jis(unsigned c) {
  if (c < 1101 || c > 10494) return false;
  int cell = jis_cell(c);
  return cell >= 1 && cell <= 94;
}

// The form 0x100 + b that a half-width kana takes (any code below 1000 with 0x100 set).
static bool is_kana_form(unsigned c) { return c < 1000 && (c & 0x100); }

// Bytes 128-255 are written as they stand, so put/1 can still write any byte. A code
// the current multi-byte code cannot carry (the three-byte form under Shift-JIS, values
// of no form) becomes "?" rather than bytes of no character.
int _Pktosjis(unsigned c, unsigned char *buf) {
  c &= 0xFFFF;
  if (c < 0x100) {
    buf[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (is_kana_form(c)) {
    if (shift_jis()) {
      buf[0] = static_cast<unsigned char>(c & 0xFF);
      return 1;
    }
    buf[0] = 0x8E;
    buf[1] = static_cast<unsigned char>(c & 0xFF);
    return 2;
  }
  if (c & 0x8000) {
    if (shift_jis()) {
      buf[0] = '?';
      return 1;
    }
    buf[0] = 0x8F;
    buf[1] = static_cast<unsigned char>(c >> 8);
    buf[2] = static_cast<unsigned char>((c & 0xFF) | 0x80);
    return 3;
  }
  if (!is_jis(c)) {
    buf[0] = '?';
    return 1;
  }
  buf[0] = static_cast<unsigned char>(_Pktohsjis(c));
  buf[1] = static_cast<unsigned char>(_Pktolsjis(c));
  return 2;
}

// The next character of a zero-terminated byte string; false at its end, which a
// multi-byte character cut short by the zero byte also is.
static bool decode_char(const unsigned char *&p, unsigned &code) {
  unsigned b = *p;
  if (b == 0) return false;
  if (b < 0x80) {
    code = b;
    ++p;
    return true;
  }
  if (shift_jis() && ((b >= 0xA0 && b <= 0xDF) || b >= 0xFD)) {
    code = b;
    ++p;
    return true;
  }
  unsigned b1 = p[1];
  if (b1 == 0) return false;
  if (!shift_jis() && b == 0x8E) {
    code = 0x180 | b1;
    p += 2;
    return true;
  }
  if (!shift_jis() && b == 0x8F) {
    unsigned b2 = p[2];
    if (b2 == 0) return false;
    code = (((b1 << 8) + (b2 & 0x7F)) | 0x8000) & 0xFFFF;
    p += 3;
    return true;
  }
  code = _Psjistok(b, b1);
  p += 2;
  return true;
}

uint16_t *_Puastoks(const char *bytes) {
  alias_u16 *out = reinterpret_cast<alias_u16 *>(_Puwork1);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes ? bytes : "");
  long n = 0;
  unsigned code;
  while (n < work_codes && decode_char(p, code)) out[n++] = uint16_t(code);
  out[n] = 0;
  _Pukslen = n;
  return reinterpret_cast<uint16_t *>(_Puwork1);
}

CELL _Pukstols(const char *bytes) {
  const unsigned char *text = reinterpret_cast<const unsigned char *>(bytes ? bytes : "");
  // Counting exactly takes the exact room, so no uninitialised cells are left on the
  // global stack.
  const unsigned char *p = text;
  long n = 0;
  unsigned code;
  while (decode_char(p, code)) ++n;
  if (n == 0) return make_atom(_P_nil);
  CELL *first = _Pmgfalloc(3 * n + 1);
  CELL *cell = first;
  p = text;
  while (decode_char(p, code)) cell = _Pukaddls(cell, code);
  return ref_to(first);
}

// ---- conversion and output ----

unsigned _Puktoa(unsigned c) {
  long i = ccfind(c);
  if (i >= 0) return cc.pairs[i].to;
  if (c < 256) return c;
  if (c >= khash_first && c < khash_end && khash[c - khash_first] != 0)
    return khash[c - khash_first];
  for (unsigned b = 32; b <= 126; ++b) {
    if (_Puktab[b] != c) continue;
    if (c >= khash_first && c < khash_end) khash[c - khash_first] = uint8_t(b);
    return b;
  }
  return c;
}

// c as bytes by the current code without conversion: the first byte returned, the
// second in _Puktoa0l. The three-byte form does not fit and becomes "?".
static unsigned code_bytes(unsigned c) {
  _Puktoa0l = 0;
  if (c < 256) return c;
  if (is_kana_form(c)) {
    if (shift_jis()) return c & 0xFF;
    _Puktoa0l = int(c & 0xFF);
    return 0x8E;
  }
  if (c & 0x8000) return '?';
  _Puktoa0l = int(_Pktolsjis(c));
  return _Pktohsjis(c);
}

// A pair may convert a code to another code of 256 or more: that code is written as its
// own bytes, not as its low byte.
unsigned _Puktoa0(unsigned c) {
  c &= 0xFFFF;
  _Puktoa0l = 0;
  if (c < 256) return c;
  unsigned t = _Puktoa(c);
  if (t != c) return t < 256 ? t : code_bytes(t & 0xFFFF);
  return code_bytes(c);
}

unsigned _Puktoa1(unsigned c) {
  if (c < 256) return c;
  unsigned t = _Puktoa(c);
  return t != c && t < 256 ? t : '?';
}

char *_Pustrtoas(const CELL *box) {
  CELL n = upayload(box[0]);
  long out = 0;
  for (CELL i = 0; i < n; ++i) {
    unsigned first = _Puktoa0(string_code(box, i));
    int second = _Puktoa0l;
    long need = second ? 2 : 1;
    if (out + need + 1 > work_bytes) break;
    _Puwork1[out++] = char(first);
    if (second) _Puwork1[out++] = char(second);
  }
  _Puwork1[out] = 0;
  return _Puwork1;
}

char *_Puasofatom(CELL *term) { return _Pustrtoas(atom_name(atom_of(*deref(term)))); }

static bool is_nil(const CELL *t) { return is_atom(*t) && atom_of(*t) == _P_nil; }

// A list element that is a 16-bit code; other integers are no characters.
static bool element_code(CELL *slot, unsigned &code) {
  CELL c = *deref(slot);
  if (!is_int(c) || int_of(c) < 0 || int_of(c) > 0xFFFF) return false;
  code = unsigned(int_of(c));
  return true;
}

// A cyclic list is no code list: the walk keeps a mark that it moves to the cell it has
// reached after 1, 2, 4, ... more cells (Brent's test), and meets it again only in a
// cycle, before the text has grown past twice the cycle's length.
char *_Pulstoas(CELL *list) {
  _Pkbuf_init();
  long out = 0;
  CELL *t = deref(list);
  CELL *mark = t;
  long stretch = 1, walked = 0;
  while (is_list_cell(t)) {
    unsigned code;
    if (!element_code(t + 2, code)) return nullptr;
    unsigned first = _Puktoa0(code);
    int second = _Puktoa0l;
    // The buffer holds 2 x (_Pksize + 2048) bytes and grows once _Pksize are used, so
    // two more bytes and the final zero always fit.
    char *bytes = reinterpret_cast<char *>(_Pkbuf);
    bytes[out++] = char(first);
    if (second) bytes[out++] = char(second);
    if (out >= _Pksize) {
      long size = _Pksize;
      _Po_srealloc();
      if (_Pksize == size) return nullptr;
    }
    t = deref(t + 3);
    if (t == mark) return nullptr;
    if (++walked == stretch) {
      mark = t;
      stretch *= 2;
      walked = 0;
    }
  }
  if (!is_nil(t)) return nullptr;
  char *bytes = reinterpret_cast<char *>(_Pkbuf);
  bytes[out] = 0;
  return bytes;
}

// ---- char_conversion/2 ----

static bool one_char_atom(CELL *term, unsigned &code) {
  CELL *t = deref(term);
  if (!is_atom(*t)) return false;
  CELL *name = atom_name(atom_of(*t));
  if (upayload(name[0]) != 1) return false;
  code = string_code(name, 0);
  return true;
}

int _2char_conversion(CELL *from, CELL *to) {
  P.status = STATUS_SUCCESS;
  unsigned f, t;
  if (!one_char_atom(from, f) || !one_char_atom(to, t)) return _Pbureterr(ERR_ARGUMENT, 0);
  if (f == t)
    ccdel(f);
  else if (!ccadd(f, t))
    return _Pbureterr(ERR_MEMORY, 0);
  return int(P.status);
}

// ---- the shared window ----

static uint16_t **tracked[2] = {nullptr, nullptr};

void _Po_srealloc_track(uint16_t **first, uint16_t **second) {
  tracked[0] = first;
  tracked[1] = second;
}

void _Pkbuf_init() {
  if (_Pkbuf) return;
  _Pkbuf = static_cast<uint16_t *>(malloc(2 * (2048 + 2048)));
  if (!_Pkbuf) _Puabend("Memory exhausted.");
  _Pksize = 2048;
}

void _Po_srealloc() {
  if (!_Pkbuf) {
    _Pkbuf_init();
    return;
  }
  uintptr_t old = uintptr_t(_Pkbuf);
  uintptr_t old_end = old + 2 * uintptr_t(_Pksize + 2048);
  // Offsets are taken before the move: the old addresses are no longer valid after it.
  long offset[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    if (!tracked[i] || !*tracked[i]) continue;
    uintptr_t at = uintptr_t(*tracked[i]);
    if (at >= old && at <= old_end) offset[i] = long((at - old) / sizeof(uint16_t));
  }
  void *grown = nullptr;
  long size = _Pksize;
  if (size <= (LONG_MAX / 4) - 2048) grown = realloc(_Pkbuf, 2 * size_t(2 * size + 2048));
  if (!grown) {
    _Pbureterr(ERR_MEMORY, 0);
    return;
  }
  _Pkbuf = static_cast<uint16_t *>(grown);
  _Pksize = 2 * size;
  for (int i = 0; i < 2; ++i)
    if (offset[i] >= 0) *tracked[i] = _Pkbuf + offset[i];
}

// ---- code strings and string boxes ----

CELL *_Pustrof(const uint16_t *codes, long n, CellAllocator alloc) {
  if (n < 0) n = 0;
  long cells = long(string_cells(CELL(n)));
  CELL *box = alloc(cells);
  box[0] = make_string_header(CELL(n));
  for (long i = 1; i < cells; ++i) box[i] = 0;
  for (long i = 0; i < n; ++i) set_string_code(box, CELL(i), codes[i]);
  return box;
}

long _Pulstoks(CELL *list, uint16_t *out, long max) {
  long n = 0;
  CELL *t = deref(list);
  while (is_list_cell(t)) {
    unsigned code;
    if (n > max || !element_code(t + 2, code)) return -1;
    out[n++] = uint16_t(code);
    t = deref(t + 3);
  }
  if (!is_nil(t)) return -1;
  out[n] = 0;
  return n;
}

CELL *_Pukaddls(CELL *cell, unsigned code) {
  cell[0] = make_functor(_P_dot);
  cell[1] = make_arity_word(2, 0);
  cell[2] = make_int(intptr_t(code));
  cell[3] = make_atom(_P_nil);
  return cell + 3;
}

int _Puscmpks(const CELL *box, const uint16_t *codes, long n) {
  if (n < 0 || upayload(box[0]) != CELL(n)) return 0;
  for (long i = 0; i < n; ++i)
    if (string_code(box, CELL(i)) != codes[i]) return 0;
  return 1;
}

long _Puscmps(const CELL *box1, const CELL *box2) {
  CELL l1 = upayload(box1[0]), l2 = upayload(box2[0]);
  for (CELL i = 0; i < l1 && i < l2; ++i) {
    unsigned c1 = string_code(box1, i), c2 = string_code(box2, i);
    if (c1 != c2) return long(c1) - long(c2);
  }
  return long(l1) - long(l2);
}

// ---- printable codes ----

// Printable by the C library's classification in the C locale: bytes 32-126.
static bool is_print_byte(unsigned c) { return c >= 32 && c <= 126; }

int _Piskprint(unsigned c) {
  if (c == '\n' || c == '\t' || c == '\\') return 1;
  if (is_print_byte(_Puktoa(c)) || is_print_byte(c)) return 1;
  for (unsigned b = 32; b <= 126; ++b)
    if (_Puktab[b] == c) return 1;
  return 0;
}

static bool is_ascii_alnum(unsigned c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

static bool is_kana_or_kanji(unsigned c) {
  return (c >= 1401 && c <= 1483) || (c >= 1501 && c <= 1586) || (c >= 2601 && c <= 9404);
}

int _Pukstrtype(const uint16_t *codes, long n) {
  if (n <= 0) return 2;
  int type = 0;
  for (long i = 0; i < n; ++i) {
    unsigned c = codes[i];
    if (is_ascii_alnum(c) || _Piskprint(c)) continue;
    if (!is_kana_or_kanji(c)) return 2;
    type = 1;
  }
  return type;
}

// ---- float texts ----

static const char default_real_format[] = "%-.10g";
static bool real_format_read = false;
static char *real_format = nullptr;  // the accepted PROLOGPRINTREAL, else 0

// The format comes from outside: it may hold exactly one conversion, a floating one
// (e, f, g, E, G) with flags, width and precision but no "*" and no length modifier, and
// no other "%" ("%%" included).
static bool is_real_format(const char *f) {
  int conversions = 0;
  for (const char *p = f; *p; ++p) {
    if (*p != '%') continue;
    if (++conversions > 1) return false;
    ++p;
    while (*p && strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !strchr("efgEG", *p)) return false;
  }
  return conversions == 1;
}

static void read_real_format() {
  real_format_read = true;
  const char *env = getenv("PROLOGPRINTREAL");
  if (env && is_real_format(env)) real_format = strdup(env);
}

void _Puftoa_reset() {
  free(real_format);
  real_format = nullptr;
  real_format_read = false;
}

// The default text is marked as a float by ".0" when it looks like an integer; "inf"
// and "nan" are left alone.
static bool looks_integral(const char *text) {
  if (*text == '-' || *text == '+') ++text;
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

char *_Puftoa(double x) {
  if (!real_format_read) read_real_format();
  if (real_format) {
    // The format was checked to take exactly one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = snprintf(_Puwork1, work_bytes, real_format, x);
#pragma GCC diagnostic pop
    if (n >= 0) return _Puwork1;
  }
  snprintf(_Puwork1, work_bytes, default_real_format, x);
  if (looks_integral(_Puwork1)) strcat(_Puwork1, ".0");
  return _Puwork1;
}

// ---- options and fatal errors ----

long _Pugetint(const char *text) {
  if (!text) return -1;
  int64_t value = 0;
  for (const char *p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      int d = *p - '0';
      if (value > (INT64_MAX - d) / 10) return -1;
      value = value * 10 + d;
    } else if (*p == 'K' || *p == 'k') {
      if (value > (INT64_MAX >> 10)) return -1;
      value <<= 10;
    } else if (*p == 'M' || *p == 'm') {
      if (value > (INT64_MAX >> 20)) return -1;
      value <<= 20;
    } else {
      return -1;
    }
  }
  return long(value);
}

void _Puabend(const char *message) {
  fprintf(stderr, "%s\n", message);
  _Ppkill(0);
}
