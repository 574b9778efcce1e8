// chars_test.cpp: 16-bit characters: EUC and Shift-JIS decoding and encoding, the
// full-width table, the character conversion table and char_conversion/2, the text
// converters, code strings, float texts and option values. Each test leaves the tables
// (and the code setting) as it found them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "test_support.h"

namespace {

// Drives the character code in both byte encodings by comparing its results with tables of literal
// cases. Bytes are decoded to 16-bit codes, where a two-byte character is 1000 + 100 * row + cell,
// and such codes then pass through input or output conversion, code lists and string boxes back to
// bytes. P.kanjicode, the table _Puktab and the conversion pairs are shared state: the fixture
// restores the first two, but a test that adds or removes a pair must undo that itself. Float
// texts, option values and the fatal exit are tested without the engine fixture.
constexpr int EUC = 0, SJIS = 1;

class CharsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    memcpy(saved_ktab, _Puktab, sizeof saved_ktab);
    P.kanjicode = EUC;
  }
  void TearDown() override {
    memcpy(_Puktab, saved_ktab, sizeof saved_ktab);
    P.kanjicode = EUC;
  }
  uint16_t saved_ktab[256];
};

// The length comes from _Pukslen, which the call sets, so it is read only afterwards. The input
// goes through c_str(), so a zero byte inside the string would end it early. Each use also checks
// that a zero code follows the last one.
std::vector<unsigned> decode(const std::string &bytes) {
  const uint16_t *codes = _Puastoks(bytes.c_str());
  std::vector<unsigned> out(codes, codes + _Pukslen);
  EXPECT_EQ(codes[_Pukslen], 0u);
  return out;
}

// The return value of _Pktosjis is the number of bytes it wrote; buf is not treated as
// zero-terminated.
std::string encode(unsigned c) {
  unsigned char buf[4];
  int n = _Pktosjis(c, buf);
  return std::string(reinterpret_cast<char *>(buf), size_t(n));
}

std::string bytes_of(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s.push_back(char(b));
  return s;
}

CELL atom_of_codes(std::initializer_list<uint16_t> codes) {
  return make_atom(_Pmfindks(codes.begin(), long(codes.size())));
}

// A code list laid out in one run of cells, as _Pukaddls builds it.
struct CodeList {
  std::vector<CELL> cells;
  // An element takes three cells (functor, arity, code) and the list end takes one more. Code i
  // therefore sits at cells[3 * i + 2] and the end of an n-element list at cells[3 * n], which the
  // tests below overwrite to break a list. An empty list never reaches _Pukaddls, so its end atom
  // is stored by hand.
  explicit CodeList(const std::vector<unsigned> &codes) : cells(3 * codes.size() + 1) {
    CELL *end = cells.data();
    if (codes.empty()) cells[0] = make_atom(_P_nil);
    for (unsigned c : codes) end = _Pukaddls(end, c);
  }
  CELL *term() { return cells.data(); }
};

// ---- decoding ----

struct DecodeCase {
  int code;
  std::string bytes;
  std::vector<unsigned> expected;
};

TEST_F(CharsTest, DecodesByTheCodeSetting) {
  // In EUC the row and cell are the two bytes less 0xA0: A3 C1 gives row 3, cell 33, so 1000 + 300
  // + 33 = 1333. After 0x8E the code is 0x100 plus the byte, and after 0x8F it is the two bytes
  // with the top bit of the last one cleared, so B0 A1 becomes 0xB021. A character cut short at
  // the end yields no code.
  const DecodeCase cases[] = {
      {EUC, "ab", {'a', 'b'}},
      {EUC, "\xA3\xC1", {1333}},                         // full-width A
      {EUC, "\xB0\xA1", {2601}},                         // first kanji
      {EUC, "\x8E\xB1", {0x1B1}},                        // half-width katakana A
      {EUC, "a\x8E", {'a'}},                             // cut short: dropped
      {EUC, "\x8F\xB0\xA1x", {0xB021, 'x'}},             // three-byte form
      {EUC, "\x8F\xB0", {}},
      {EUC, "\xA4\xA2\xA3", {1402}},
      {SJIS, "\x88\x9F", {2601}},
      {SJIS, "\x82\x60", {1333}},
      {SJIS, "\x82\xA0", {1402}},
      {SJIS, "\xE0\x40", {7301}},                        // first row of the 0xE0 lead bytes
      {SJIS, "\xEA\xA4", {9406}},
      {SJIS, "\xB1\xA0\xFD\xFE\xFF", {0xB1, 0xA0, 0xFD, 0xFE, 0xFF}},  // single bytes
      {SJIS, "a\x82", {'a'}},
  };
  for (const DecodeCase &c : cases) {
    P.kanjicode = c.code;
    // Taking c by reference is what makes &c - cases the index of the failing case.
    EXPECT_EQ(decode(c.bytes), c.expected) << "code " << c.code << " case " << &c - cases;
  }
}

TEST_F(CharsTest, ByteDecoderStopsAfter1023Codes) {
  std::string text(2000, 'a');
  // The 2000 letters are cut without an error; decode also checks that the zero code directly
  // follows the 1023rd.
  EXPECT_EQ(decode(text).size(), 1023u);
  EXPECT_EQ(decode("").size(), 0u);
  EXPECT_EQ(_Puastoks(nullptr)[0], 0u);
}

// ---- encoding ----

struct EncodeCase {
  int code;
  unsigned c;
  std::string bytes;
};

TEST_F(CharsTest, KanjiOutputByTheCodeSetting) {
  // Shift-JIS puts two rows on one lead byte. In an odd row the second byte starts at 0x40 and
  // leaves out 0x7F, so cell 63 is 0x7E and cell 64 is 0x80; in an even row it starts at 0x9F, so
  // row 62, cell 94 ends at 0x9F + 93 = 0xFC. Cells run from 1 to 94, which is why 1100 and 1195
  // come out as a question mark.
  const EncodeCase cases[] = {
      {EUC, 'a', "a"},
      {EUC, 2601, "\xB0\xA1"},
      {SJIS, 2601, "\x88\x9F"},
      {EUC, 1333, "\xA3\xC1"},
      {SJIS, 1333, "\x82\x60"},
      {SJIS, 1164, "\x81\x80"},      // odd row, cell 64 skips 0x7F
      {SJIS, 1163, "\x81\x7E"},
      {SJIS, 7294, "\x9F\xFC"},      // last row below the 0xE0 lead bytes
      {SJIS, 7301, "\xE0\x40"},
      {SJIS, 10494, "\xEF\xFC"},     // last JIS character
      {EUC, 0x1B1, "\x8E\xB1"},
      {SJIS, 0x1B1, "\xB1"},
      {EUC, 0xB021, "\x8F\xB0\xA1"},
      {SJIS, 0xB021, "?"},           // Shift-JIS cannot carry the three-byte form
      {EUC, 200, "\xC8"},            // a byte of its own is written as it stands
      {SJIS, 0xB1, "\xB1"},
      {EUC, 1100, "?"},              // cell 0: no character
      {EUC, 1195, "?"},
      {EUC, 0x10000 + 'a', "a"},     // taken modulo 65536
  };
  for (const EncodeCase &c : cases) {
    P.kanjicode = c.code;
    EXPECT_EQ(encode(c.c), c.bytes) << "code " << c.code << " char " << c.c;
  }
}

TEST_F(CharsTest, EveryJisCharacterRoundTripsInBothCodes) {
  for (int code : {EUC, SJIS}) {
    P.kanjicode = code;
    for (unsigned row = 1; row <= 94; ++row)
      for (unsigned cell = 1; cell <= 94; ++cell) {
        unsigned c = 1000 + 100 * row + cell;
        std::string bytes = encode(c);
        // Must stop the test on failure, because the lead byte is read from the string next.
        ASSERT_EQ(bytes.size(), 2u) << c;
        if (code == EUC) {
          EXPECT_EQ(bytes, bytes_of({0xA0 + row, 0xA0 + cell}));
        } else {
          // Plain char may be signed, and then 0x81 and above would compare as negative numbers.
          unsigned char lead = static_cast<unsigned char>(bytes[0]);
          EXPECT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) << c;
        }
        // Decoding runs under the same code setting as encoding, so the pair has to be its own
        // inverse for all 94 * 94 characters.
        EXPECT_EQ(decode(bytes), std::vector<unsigned>{c});
      }
  }
}

// ---- the full-width table ----

// The EUC and Shift-JIS bytes of the full-width counterpart of each JIS X 0201 katakana.
struct KanaRow {
  unsigned byte, euc1, euc2, sjis1, sjis2;
};
// The rows run from 0xA1 to 0xDF without a gap. Both byte pairs of a row name one character: for
// 0xB1, EUC A5 A2 is row 5, cell 2, and Shift-JIS 83 41 is the same place, so both decode to 1502.
const KanaRow kana_rows[] = {
    {0xA1, 0xA1, 0xA3, 0x81, 0x42}, {0xA2, 0xA1, 0xD6, 0x81, 0x75}, {0xA3, 0xA1, 0xD7, 0x81, 0x76},
    {0xA4, 0xA1, 0xA2, 0x81, 0x41}, {0xA5, 0xA1, 0xA6, 0x81, 0x45}, {0xA6, 0xA5, 0xF2, 0x83, 0x92},
    {0xA7, 0xA5, 0xA1, 0x83, 0x40}, {0xA8, 0xA5, 0xA3, 0x83, 0x42}, {0xA9, 0xA5, 0xA5, 0x83, 0x44},
    {0xAA, 0xA5, 0xA7, 0x83, 0x46}, {0xAB, 0xA5, 0xA9, 0x83, 0x48}, {0xAC, 0xA5, 0xE3, 0x83, 0x83},
    {0xAD, 0xA5, 0xE5, 0x83, 0x85}, {0xAE, 0xA5, 0xE7, 0x83, 0x87}, {0xAF, 0xA5, 0xC3, 0x83, 0x62},
    {0xB0, 0xA1, 0xBC, 0x81, 0x5B}, {0xB1, 0xA5, 0xA2, 0x83, 0x41}, {0xB2, 0xA5, 0xA4, 0x83, 0x43},
    {0xB3, 0xA5, 0xA6, 0x83, 0x45}, {0xB4, 0xA5, 0xA8, 0x83, 0x47}, {0xB5, 0xA5, 0xAA, 0x83, 0x49},
    {0xB6, 0xA5, 0xAB, 0x83, 0x4A}, {0xB7, 0xA5, 0xAD, 0x83, 0x4C}, {0xB8, 0xA5, 0xAF, 0x83, 0x4E},
    {0xB9, 0xA5, 0xB1, 0x83, 0x50}, {0xBA, 0xA5, 0xB3, 0x83, 0x52}, {0xBB, 0xA5, 0xB5, 0x83, 0x54},
    {0xBC, 0xA5, 0xB7, 0x83, 0x56}, {0xBD, 0xA5, 0xB9, 0x83, 0x58}, {0xBE, 0xA5, 0xBB, 0x83, 0x5A},
    {0xBF, 0xA5, 0xBD, 0x83, 0x5C}, {0xC0, 0xA5, 0xBF, 0x83, 0x5E}, {0xC1, 0xA5, 0xC1, 0x83, 0x60},
    {0xC2, 0xA5, 0xC4, 0x83, 0x63}, {0xC3, 0xA5, 0xC6, 0x83, 0x65}, {0xC4, 0xA5, 0xC8, 0x83, 0x67},
    {0xC5, 0xA5, 0xCA, 0x83, 0x69}, {0xC6, 0xA5, 0xCB, 0x83, 0x6A}, {0xC7, 0xA5, 0xCC, 0x83, 0x6B},
    {0xC8, 0xA5, 0xCD, 0x83, 0x6C}, {0xC9, 0xA5, 0xCE, 0x83, 0x6D}, {0xCA, 0xA5, 0xCF, 0x83, 0x6E},
    {0xCB, 0xA5, 0xD2, 0x83, 0x71}, {0xCC, 0xA5, 0xD5, 0x83, 0x74}, {0xCD, 0xA5, 0xD8, 0x83, 0x77},
    {0xCE, 0xA5, 0xDB, 0x83, 0x7A}, {0xCF, 0xA5, 0xDE, 0x83, 0x7D}, {0xD0, 0xA5, 0xDF, 0x83, 0x7E},
    {0xD1, 0xA5, 0xE0, 0x83, 0x80}, {0xD2, 0xA5, 0xE1, 0x83, 0x81}, {0xD3, 0xA5, 0xE2, 0x83, 0x82},
    {0xD4, 0xA5, 0xE4, 0x83, 0x84}, {0xD5, 0xA5, 0xE6, 0x83, 0x86}, {0xD6, 0xA5, 0xE8, 0x83, 0x88},
    {0xD7, 0xA5, 0xE9, 0x83, 0x89}, {0xD8, 0xA5, 0xEA, 0x83, 0x8A}, {0xD9, 0xA5, 0xEB, 0x83, 0x8B},
    {0xDA, 0xA5, 0xEC, 0x83, 0x8C}, {0xDB, 0xA5, 0xED, 0x83, 0x8D}, {0xDC, 0xA5, 0xEF, 0x83, 0x8F},
    {0xDD, 0xA5, 0xF3, 0x83, 0x93}, {0xDE, 0xA1, 0xAB, 0x81, 0x4A}, {0xDF, 0xA1, 0xAC, 0x81, 0x4B},
};

TEST_F(CharsTest, KanaBytesAndTheirFullWidthFormsRoundTrip) {
  for (const KanaRow &r : kana_rows) {
    // The expected code is not in the row: it is taken from _Puktab and then proved by encoding it
    // to the row's bytes in each code.
    unsigned full = _Puktab[r.byte];
    P.kanjicode = EUC;
    std::string half = bytes_of({0x8E, r.byte});
    // A half-width katakana has two internal codes. Read as EUC it is 0x100 plus the byte, so 0xB1
    // gives 0x1B1; read as Shift-JIS it is the byte itself, 0xB1. Code that compares such
    // characters has to allow for the setting they were read under.
    EXPECT_EQ(decode(half), std::vector<unsigned>{0x100 + r.byte});
    EXPECT_EQ(encode(0x100 + r.byte), half);
    EXPECT_EQ(encode(full), bytes_of({r.euc1, r.euc2})) << std::hex << r.byte;
    EXPECT_EQ(decode(bytes_of({r.euc1, r.euc2})), std::vector<unsigned>{full});
    P.kanjicode = SJIS;
    EXPECT_EQ(decode(bytes_of({r.byte})), std::vector<unsigned>{r.byte});
    EXPECT_EQ(encode(r.byte), bytes_of({r.byte}));
    EXPECT_EQ(encode(full), bytes_of({r.sjis1, r.sjis2})) << std::hex << r.byte;
    EXPECT_EQ(decode(bytes_of({r.sjis1, r.sjis2})), std::vector<unsigned>{full});
  }
  EXPECT_EQ(_Puktab[0xA0], 1101);  // the no-break byte takes the ideographic space
}

// The EUC bytes of the full-width counterpart of each printable ASCII character.
struct AsciiRow {
  char ascii;
  unsigned euc1, euc2;
};
const AsciiRow ascii_rows[] = {
    {' ', 0xA1, 0xA1}, {'!', 0xA1, 0xAA}, {'"', 0xA1, 0xAF}, {'#', 0xA1, 0xF4}, {'$', 0xA1, 0xF0},
    {'%', 0xA1, 0xF3}, {'&', 0xA1, 0xF5}, {'\'', 0xA1, 0xAD}, {'(', 0xA1, 0xCA}, {')', 0xA1, 0xCB},
    {'*', 0xA1, 0xF6}, {'+', 0xA1, 0xDC}, {',', 0xA1, 0xA4}, {'-', 0xA1, 0xDD}, {'.', 0xA1, 0xA5},
    {'/', 0xA1, 0xBF}, {'0', 0xA3, 0xB0}, {'1', 0xA3, 0xB1}, {'2', 0xA3, 0xB2}, {'3', 0xA3, 0xB3},
    {'4', 0xA3, 0xB4}, {'5', 0xA3, 0xB5}, {'6', 0xA3, 0xB6}, {'7', 0xA3, 0xB7}, {'8', 0xA3, 0xB8},
    {'9', 0xA3, 0xB9}, {':', 0xA1, 0xA7}, {';', 0xA1, 0xA8}, {'<', 0xA1, 0xE3}, {'=', 0xA1, 0xE1},
    {'>', 0xA1, 0xE4}, {'?', 0xA1, 0xA9}, {'@', 0xA1, 0xF7}, {'A', 0xA3, 0xC1}, {'B', 0xA3, 0xC2},
    {'C', 0xA3, 0xC3}, {'D', 0xA3, 0xC4}, {'E', 0xA3, 0xC5}, {'F', 0xA3, 0xC6}, {'G', 0xA3, 0xC7},
    {'H', 0xA3, 0xC8}, {'I', 0xA3, 0xC9}, {'J', 0xA3, 0xCA}, {'K', 0xA3, 0xCB}, {'L', 0xA3, 0xCC},
    {'M', 0xA3, 0xCD}, {'N', 0xA3, 0xCE}, {'O', 0xA3, 0xCF}, {'P', 0xA3, 0xD0}, {'Q', 0xA3, 0xD1},
    {'R', 0xA3, 0xD2}, {'S', 0xA3, 0xD3}, {'T', 0xA3, 0xD4}, {'U', 0xA3, 0xD5}, {'V', 0xA3, 0xD6},
    {'W', 0xA3, 0xD7}, {'X', 0xA3, 0xD8}, {'Y', 0xA3, 0xD9}, {'Z', 0xA3, 0xDA}, {'[', 0xA1, 0xCE},
    {'\\', 0xA1, 0xEF}, {']', 0xA1, 0xCF}, {'^', 0xA1, 0xB0}, {'_', 0xA1, 0xB2}, {'`', 0xA1, 0xAE},
    {'a', 0xA3, 0xE1}, {'b', 0xA3, 0xE2}, {'c', 0xA3, 0xE3}, {'d', 0xA3, 0xE4}, {'e', 0xA3, 0xE5},
    {'f', 0xA3, 0xE6}, {'g', 0xA3, 0xE7}, {'h', 0xA3, 0xE8}, {'i', 0xA3, 0xE9}, {'j', 0xA3, 0xEA},
    {'k', 0xA3, 0xEB}, {'l', 0xA3, 0xEC}, {'m', 0xA3, 0xED}, {'n', 0xA3, 0xEE}, {'o', 0xA3, 0xEF},
    {'p', 0xA3, 0xF0}, {'q', 0xA3, 0xF1}, {'r', 0xA3, 0xF2}, {'s', 0xA3, 0xF3}, {'t', 0xA3, 0xF4},
    {'u', 0xA3, 0xF5}, {'v', 0xA3, 0xF6}, {'w', 0xA3, 0xF7}, {'x', 0xA3, 0xF8}, {'y', 0xA3, 0xF9},
    {'z', 0xA3, 0xFA}, {'{', 0xA1, 0xD0}, {'|', 0xA1, 0xC3}, {'}', 0xA1, 0xD1}, {'~', 0xA1, 0xB1},
};

TEST_F(CharsTest, FullWidthAsciiReadsAsAscii) {
  // The printable range 0x20 to 0x7E has 95 characters, so a row lost from the table is noticed
  // here.
  ASSERT_EQ(std::size(ascii_rows), 95u);
  for (const AsciiRow &r : ascii_rows) {
    unsigned b = static_cast<unsigned char>(r.ascii);
    // _Puktab leads from the ASCII byte to the full-width code, and _Puktoa has to lead back: 'A'
    // gives 1333, and 1333 gives 'A' again.
    unsigned full = _Puktab[b];
    EXPECT_EQ(encode(full), bytes_of({r.euc1, r.euc2})) << r.ascii;
    EXPECT_EQ(_Puktoa(full), b) << r.ascii;
    EXPECT_EQ(_Puktoa(full), b) << r.ascii;  // the second lookup goes through the cache
  }
  // These three ranges, the printable rows above and the katakana test with its check of 0xA0
  // together cover all 256 entries. Control bytes stand for themselves, while 0 marks the bytes
  // from 224 up as having no full-width form.
  for (unsigned b = 0; b < 32; ++b) EXPECT_EQ(_Puktab[b], b);
  for (unsigned b = 127; b < 160; ++b) EXPECT_EQ(_Puktab[b], b);
  for (unsigned b = 224; b < 256; ++b) EXPECT_EQ(_Puktab[b], 0u);
}

// ---- conversion for input and output ----

TEST_F(CharsTest, DefaultPairsAndFullWidthConversion) {
  // Two sources feed _Puktoa. 1333 and 1104 are the _Puktab entries of 'A' and the comma, whereas
  // 1102, 1103 and 1139 to 1141 are not in that table and come from default pairs. A code without
  // a conversion is returned unchanged, even 70000, which does not fit 16 bits; the encoder would
  // reduce such a value instead.
  struct {
    unsigned c, converted;
  } cases[] = {
      {1333, 'A'}, {1103, '.'}, {1102, ','}, {1139, '\''}, {1140, '"'}, {1141, '"'},
      {1104, ','}, {2601, 2601}, {'a', 'a'}, {0x1B1, 0x1B1}, {70000, 70000},
  };
  for (auto &c : cases) EXPECT_EQ(_Puktoa(c.c), c.converted) << c.c;
}

// The field first is what _Puktoa0 returns and second is what it leaves in _Puktoa0l: the second
// byte, or 0 when the character takes only one.
struct OutputCase {
  int code;
  unsigned c;
  unsigned first;
  int second;
};

TEST_F(CharsTest, OutputWithKanjiOff) {
  const OutputCase cases[] = {
      {EUC, 'a', 'a', 0},        {EUC, 200, 200, 0},        {EUC, 1333, 'A', 0},
      {EUC, 1103, '.', 0},       {EUC, 2601, 0xB0, 0xA1},   {SJIS, 2601, 0x88, 0x9F},
      {EUC, 0x1B1, 0x8E, 0xB1},  {SJIS, 0x1B1, 0xB1, 0},    {EUC, 0xB021, '?', 0},
  };
  for (const OutputCase &c : cases) {
    P.kanjicode = c.code;
    // A value no case expects, so a call that fails to set the second byte cannot pass on what the
    // case before it left behind.
    _Puktoa0l = -1;
    EXPECT_EQ(_Puktoa0(c.c), c.first) << c.c;
    EXPECT_EQ(_Puktoa0l, c.second) << c.c;
  }
  // _Puktoa1 has room for one byte only, so a kanji becomes a question mark where _Puktoa0 would
  // give two bytes.
  EXPECT_EQ(_Puktoa1(1333), unsigned('A'));
  EXPECT_EQ(_Puktoa1(200), 200u);
  EXPECT_EQ(_Puktoa1(2601), unsigned('?'));
}

// ---- char_conversion/2 ----

int char_conversion(CELL from, CELL to) { return _2char_conversion(&from, &to); }

TEST_F(CharsTest, ResettingAFullWidthLetterMakesItItself) {
  CELL full_a = atom_of_codes({1333});
  // Converting a full-width letter to itself replaces its _Puktab entry by the plain letter. The
  // lookup for 1333 then finds no ASCII partner, so input keeps 1333 and output writes its EUC
  // bytes A3 C1 instead of 'A'.
  ASSERT_EQ(char_conversion(full_a, full_a), 1);
  EXPECT_EQ(_Puktoa(1333), 1333u);
  EXPECT_EQ(_Puktab[int('A')], 'A');
  EXPECT_EQ(_Puktoa0(1333), 0xA3u);
  EXPECT_EQ(_Puktoa0l, 0xC1);
  // Putting the entry back has to take effect at once: a result remembered from the lookups above
  // would still give 1333.
  _Puktab[int('A')] = 1333;
  EXPECT_EQ(_Puktoa(1333), unsigned('A'));
}

TEST_F(CharsTest, PairsApplyToInputOnly) {
  CELL a = atom_of_codes({'a'}), b = atom_of_codes({'b'});
  ASSERT_EQ(char_conversion(a, b), 1);
  // The new pair changes what _Puktoa returns, but _Puktoa0 still writes the original letter.
  EXPECT_EQ(_Puktoa('a'), unsigned('b'));
  EXPECT_EQ(_Puktoa0('a'), unsigned('a'));
  // Mapping a character to itself removes its pair.
  ASSERT_EQ(char_conversion(a, a), 1);
  EXPECT_EQ(_Puktoa('a'), unsigned('a'));

  CELL stop = atom_of_codes({1103}), dot = atom_of_codes({'.'});
  // 1103 has a default pair to the full stop. It is removed here and must be put back below,
  // because later tests rely on it and TearDown does not restore pairs.
  ASSERT_EQ(char_conversion(stop, stop), 1);
  EXPECT_EQ(_Puktoa(1103), 1103u);
  ASSERT_EQ(char_conversion(stop, dot), 1);
  EXPECT_EQ(_Puktoa(1103), unsigned('.'));
}

TEST_F(CharsTest, ManyPairsGrowTheTable) {
  CELL x = atom_of_codes({'x'});
  for (uint16_t c = 3000; c < 3100; ++c) ASSERT_EQ(char_conversion(atom_of_codes({c}), x), 1);
  // Checked only after all 100 pairs are in, so the early ones must have survived every growth of
  // the table; the line below asks the same of a default pair.
  for (unsigned c = 3000; c < 3100; ++c) EXPECT_EQ(_Puktoa(c), unsigned('x'));
  EXPECT_EQ(_Puktoa(1103), unsigned('.'));
  // Removes the pairs again, since they would otherwise stay in force for the tests that follow.
  for (uint16_t c = 3000; c < 3100; ++c) {
    CELL self = atom_of_codes({c});
    char_conversion(self, self);
  }
  EXPECT_EQ(_Puktoa(3050), 3050u);
}

TEST_F(CharsTest, CharConversionRefusesWhatIsNoOneCharacterAtom) {
  record_errors();
  CELL a = atom_of_codes({'a'});
  // The cases are an atom of two characters, an integer on either side, an unbound variable and
  // the atom [], whose name has two characters. Each has to raise the same error.
  CELL cases[][2] = {
      {atom_of_codes({'a', 'b'}), a},
      {a, atom_of_codes({'a', 'b'})},
      {make_int(1), a},
      {a, make_int(7)},
      {T_VAR, a},
      {a, make_atom(_P_nil)},
  };
  for (auto &c : cases) {
    // Cleared for each case, or the error of the case before would satisfy the checks.
    raised = none;
    char_conversion(c[0], c[1]);
    EXPECT_EQ(raised.cls, 6);
    EXPECT_EQ(raised.code, 0);
  }
  _Pbureseterr();
  // Shows that none of the refused calls left a pair for 'a' behind.
  EXPECT_EQ(_Puktoa('a'), unsigned('a'));
}

// ---- code lists ----

TEST_F(CharsTest, ByteStringBecomesOneRunOfListCells) {
  CELL *top = P.gstack;
  CELL list = _Pukstols("ab\xA3\xC1");
  ASSERT_TRUE(is_ref(list));
  CELL *cell = ref_target(list);
  // The global stack grows downwards. The four bytes hold three codes, so the list takes 3 * 3 + 1
  // = 10 cells, laid out in rising order from the new top.
  EXPECT_EQ(cell, top - 10);
  EXPECT_EQ(P.gstack, top - 10);
  const unsigned codes[] = {'a', 'b', 1333};
  for (int i = 0; i < 3; ++i, cell += 3) {
    EXPECT_EQ(cell[0], make_functor(_P_dot));
    EXPECT_EQ(arity_of_word(cell[1]), 2u);
    EXPECT_EQ(cell[2], make_int(codes[i]));
  }
  EXPECT_EQ(cell[0], make_atom(_P_nil));
  // An empty result is the bare atom and takes no stack cells, also when the only byte is a lead
  // byte cut short; the unchanged stack top below proves it.
  EXPECT_EQ(_Pukstols(""), make_atom(_P_nil));
  EXPECT_EQ(_Pukstols("\x8E"), make_atom(_P_nil));
  EXPECT_EQ(P.gstack, top - 10);
}

TEST_F(CharsTest, CodeListToCodes) {
  uint16_t out[8];
  CodeList one({'a'}), two({'a', 'b'}), none(std::vector<unsigned>{});
  // The third argument is the highest index a code may take, not a count: 0 admits one code, 1
  // admits two and -1 only the empty list. A zero code follows the last one, so the array needs
  // two entries more than this limit. The result is the length, or -1 on failure.
  EXPECT_EQ(_Pulstoks(one.term(), out, 0), 1);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(_Pulstoks(two.term(), out, 0), -1);
  EXPECT_EQ(_Pulstoks(two.term(), out, 1), 2);
  EXPECT_EQ(_Pulstoks(none.term(), out, -1), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(_Pulstoks(one.term(), out, -1), -1);

  CodeList atom_element({'a', 'b'});
  atom_element.cells[5] = make_atom(_P_nil);  // second element is an atom
  EXPECT_EQ(_Pulstoks(atom_element.term(), out, 5), -1);
  CodeList bad_end({'a'});
  bad_end.cells[3] = make_int(3);
  EXPECT_EQ(_Pulstoks(bad_end.term(), out, 5), -1);
  // 70000 exceeds 16 bits and is refused rather than cut down to a different character.
  CodeList too_big({70000});
  EXPECT_EQ(_Pulstoks(too_big.term(), out, 5), -1);
  CELL ref = ref_to(two.term());  // the list reached through a reference
  EXPECT_EQ(_Pulstoks(&ref, out, 5), 2);
}

TEST_F(CharsTest, CodeListToBytes) {
  CodeList text({'a', 1333, 2601, 1103});
  const char *bytes = _Pulstoas(text.term());
  ASSERT_NE(bytes, nullptr);
  // The text gets the output conversion on the way: full-width 1333 and 1103 shrink to 'A' and
  // '.', while the kanji stays as two bytes.
  EXPECT_STREQ(bytes, "aA\xB0\xA1.");
  CodeList bad_end({'a'});
  bad_end.cells[3] = make_int(3);
  EXPECT_EQ(_Pulstoas(bad_end.term()), nullptr);
  CodeList bad_element({'a', 'b'});
  bad_element.cells[2] = make_atom(_P_nil);
  EXPECT_EQ(_Pulstoas(bad_element.term()), nullptr);
  // Null means failure, so an empty list has to give an empty text and not null.
  CELL nil = make_atom(_P_nil);
  ASSERT_NE(_Pulstoas(&nil), nullptr);
  EXPECT_STREQ(_Pulstoas(&nil), "");
}

TEST_F(CharsTest, LongCodeListGrowsTheWindow) {
  _Pkbuf_init();
  long size = _Pksize;
  std::vector<unsigned> codes;
  // The list has as many codes as the window's size but needs twice that number of bytes, so the
  // text cannot be built without growing.
  for (long i = 0; i < size; ++i) codes.push_back(2601);  // two bytes each
  CodeList text(codes);
  const char *bytes = _Pulstoas(text.term());
  ASSERT_NE(bytes, nullptr);
  EXPECT_GE(_Pksize, 2 * size);
  ASSERT_EQ(strlen(bytes), size_t(2 * size));
  for (long i = 0; i < 2 * size; i += 2) {
    ASSERT_EQ(bytes[i], '\xB0');
    ASSERT_EQ(bytes[i + 1], '\xA1');
  }
}

// Runs in a child process: the reader keeps its own positions registered in this one.
// Exits 0 once a growth moved the window and the positions followed it, 1 when they did
// not, 2 when the window never moved.
void grow_with_tracked_positions() {
  _Pkbuf_init();
  free(_Pkbuf);
  int result = 2;
  // realloc may extend a block where it stands, which would prove nothing about moved positions.
  // The loop therefore retries while the result is still 2, and each round starts from the size
  // the last growth left in _Pksize.
  for (int attempt = 0; attempt < 16 && result == 2; ++attempt) {
    long size = _Pksize;
    size_t bytes = 2 * size_t(size + 2048);
    // A fresh window with a block behind it, so that growing it is likely to move it.
    _Pkbuf = static_cast<uint16_t *>(malloc(bytes));
    void *behind = malloc(bytes);
    // The address is kept as a number, because the old pointer may no longer be used once the
    // block has been reallocated.
    uintptr_t old = uintptr_t(_Pkbuf);
    for (long i = 0; i < size + 2048; ++i) _Pkbuf[i] = uint16_t(i);
    // One position near the start and one on the last code of the old window, size + 2047, which
    // lies beyond _Pksize in the extra 2048 codes.
    uint16_t *first = _Pkbuf + 10, *second = _Pkbuf + size + 2047;
    // The positions are passed by address so that the growth can rewrite them; both variables must
    // still be alive when it runs.
    _Po_srealloc_track(&first, &second);
    _Po_srealloc();
    bool kept = _Pksize == 2 * size && first == _Pkbuf + 10 && second == _Pkbuf + size + 2047;
    for (long i = 0; i < size + 2048; ++i) kept = kept && _Pkbuf[i] == uint16_t(i);
    _Pkbuf[2 * size + 2047] = 1;  // the grown window holds _Pksize + 2048 codes
    if (!kept)
      result = 1;
    else if (uintptr_t(_Pkbuf) != old)
      result = 0;
    free(_Pkbuf);
    free(behind);
  }
  _Pkbuf = nullptr;
  exit(result);
}

TEST_F(CharsTest, GrowingTheWindowMovesTheTrackedPositions) {
  EXPECT_EXIT(grow_with_tracked_positions(), ::testing::ExitedWithCode(0), "");
}

// ---- string boxes ----

std::vector<CELL> arena;
// arena_alloc is handed over as a plain function and cannot carry state, so the request size and
// the cells live in these globals. Each call overwrites the box made before it.
long asked = 0;
CELL *arena_alloc(long n) {
  asked = n;
  // Filled with ones, so that any cell or padding _Pustrof forgets to clear fails the zero checks.
  arena.assign(size_t(n), ~CELL(0));
  return arena.data();
}

TEST_F(CharsTest, StringBoxPacksFourCodesPerCell) {
  const uint16_t codes[] = {'a', 'b', 'c', 'd', 0xFFFF, 'f', 'g', 'h', 'i'};
  for (long n : {0L, 1L, 3L, 4L, 5L, 8L, 9L}) {
    CELL *box = _Pustrof(codes, n, arena_alloc);
    // A box has one header cell, a cell for every four codes begun and one spare cell. Five codes
    // take (5 + 3) / 4 + 2 = 4 cells, and an empty string takes 2.
    EXPECT_EQ(asked, long((n + 3) / 4 + 2)) << n;
    EXPECT_EQ(box[0], make_string_header(CELL(n)));
    for (long i = 0; i < n; ++i) EXPECT_EQ(string_code(box, CELL(i)), codes[i]);
    // The unused quarters of the last code cell must be zero: with five codes these are positions
    // 5 to 7.
    for (long i = n; i < 4 * (asked - 2); ++i) EXPECT_EQ(string_code(box, CELL(i)), 0u);
    EXPECT_EQ(box[asked - 1], 0u) << "spare cell";
    EXPECT_EQ(_Puscmpks(box, codes, n), 1);
    if (n > 0) {
      EXPECT_EQ(_Puscmpks(box, codes, n - 1), 0);
    }
  }
  CELL *box = _Pustrof(codes, 4, arena_alloc);
  EXPECT_EQ(box[1], 0x0061006200630064u);  // first code in the most significant quarter
  const uint16_t other[] = {'a', 'b', 'x', 'd'};
  EXPECT_EQ(_Puscmpks(box, other, 4), 0);
}

// The box lives in store, so the caller must keep that vector alive; using it for another box
// overwrites the first.
CELL *box_of(std::vector<CELL> &store, const std::vector<uint16_t> &codes) {
  store.assign(string_cells(codes.size()), 0);
  store[0] = make_string_header(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) set_string_code(store.data(), i, codes[i]);
  return store.data();
}

TEST_F(CharsTest, StringComparison) {
  // The first differing code decides before the length does, so "b" sorts after "abc". The result
  // is the difference of unsigned codes, as in 0xFFFF - 1 = 0xFFFE, and a string that is a prefix
  // of the other gives -1.
  struct {
    std::vector<uint16_t> a, b;
    long expected;
  } cases[] = {
      {{'a', 'b'}, {'a', 'b', 'c'}, -1},
      {{'b'}, {'a', 'b', 'c'}, 1},
      {{'a', 'b', 'c'}, {'a', 'b', 'c'}, 0},
      {{}, {}, 0},
      {{'a', 'b', 'd'}, {'a', 'b', 'c'}, 1},
      {{0xFFFF}, {1}, 0xFFFE},
      {{'a', 'b', 'c', 'd', 'e'}, {'a', 'b', 'c', 'd', 'f'}, -1},  // second code cell
  };
  for (auto &c : cases) {
    std::vector<CELL> s1, s2;
    EXPECT_EQ(_Puscmps(box_of(s1, c.a), box_of(s2, c.b)), c.expected);
  }
}

TEST_F(CharsTest, StringBoxToBytes) {
  std::vector<CELL> store;
  EXPECT_STREQ(_Pustrtoas(box_of(store, {1333, 'b', 2601, 1102})), "Ab\xB0\xA1,");
  P.kanjicode = SJIS;
  EXPECT_STREQ(_Pustrtoas(box_of(store, {2601})), "\x88\x9F");
  P.kanjicode = EUC;

  // The text is cut at the first code that does not fit with the zero byte.
  struct {
    size_t lead, length;  // "a" x lead, then a two-byte code, then "z"
  } cuts[] = {{4092, 4095}, {4093, 4095}, {4094, 4094}, {4095, 4095}, {4096, 4095}};
  // The text holds at most 4095 bytes before its zero byte. After 4092 letters the kanji and the
  // 'z' just fit, 4092 + 2 + 1 = 4095. After 4094 the kanji would need 4096, so the text ends
  // there, and the 'z' is dropped too although it alone would fit.
  for (auto &c : cuts) {
    std::vector<uint16_t> codes(c.lead, 'a');
    codes.push_back(2601);
    codes.push_back('z');
    const char *text = _Pustrtoas(box_of(store, codes));
    EXPECT_EQ(strlen(text), c.length) << c.lead;
    if (c.lead == 4092) {
      EXPECT_EQ(text[4094], 'z');
    }
  }

  CELL atom = atom_of_codes({1333, 1334, 'c'});
  CELL ref = ref_to(&atom);
  EXPECT_STREQ(_Puasofatom(&ref), "ABc");
}

// ---- printable codes ----

TEST_F(CharsTest, PrintableCodesAndStringClasses) {
  // Tab, newline and printable ASCII count, and so do codes that convert to ASCII such as 1333 and
  // 1103; kanji, kana and other control codes do not.
  struct {
    unsigned c;
    int printable;
  } chars[] = {
      {'\n', 1}, {'\t', 1}, {'\\', 1}, {'a', 1}, {' ', 1}, {'~', 1}, {127, 0}, {0, 0},
      {7, 0},    {200, 0},  {1333, 1}, {1103, 1}, {1101, 1}, {2601, 0}, {1401, 0},
  };
  for (auto &c : chars) EXPECT_EQ(_Piskprint(c.c), c.printable) << c.c;

  // Type 0 means that all codes are printable, and type 1 that kana or kanji occur as well. One
  // code outside both groups makes the whole string type 2, as the 7 does after 1401. The
  // neighbours 1483 and 1484, 1586 and 1587, 9404 and 9405 mark the last accepted code of a range
  // and the first refused one.
  struct {
    std::vector<uint16_t> codes;
    int type;
  } strings[] = {
      {{}, 2},          {{'a', 'b', 'c'}, 0}, {{'a', 1401}, 1},   {{2601}, 1},
      {{9404}, 1},      {{1586, 1483}, 1},    {{9405}, 2},        {{1484}, 2},
      {{1587}, 2},      {{'a', 7}, 2},        {{1401, 7}, 2},     {{1333, ' '}, 0},
  };
  for (auto &s : strings)
    EXPECT_EQ(_Pukstrtype(s.codes.data(), long(s.codes.size())), s.type);
}

// ---- option values ----

TEST(CharsOptions, SizeOptionValues) {
  // Each K multiplies by 1024 and each M by 1048576, and suffixes can follow one another. Signs,
  // leading spaces, other letters and overflow give -1. The limits are exact: 9007199254740991 is
  // 2^53 - 1, and times 1024 that is INT64_MAX - 1023, while one more would reach 2^63.
  struct {
    const char *text;
    long value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"1K", 1024},
      {"1k", 1024},
      {"64K", 65536},
      {"2M", 2097152},
      {"1m", 1 << 20},
      {"1KK", 1 << 20},
      {"12x", -1},
      {"-1", -1},
      {" 1", -1},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", -1},
      {"9007199254740991K", INT64_MAX - 1023},
      {"9007199254740992K", -1},
      {"8796093022207M", (INT64_C(8796093022207) << 20)},
      {"8796093022208M", -1},
  };
  for (auto &c : cases) EXPECT_EQ(_Pugetint(c.text), c.value) << '"' << c.text << '"';
}

// ---- float texts ----

class FloatTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *v = getenv("PROLOGPRINTREAL");
    had_value = v != nullptr;
    // Copied, because a later setenv may invalidate the pointer from getenv. The separate flag
    // tells an unset variable from one set to an empty text.
    if (v) saved = v;
  }
  void TearDown() override {
    if (had_value)
      setenv("PROLOGPRINTREAL", saved.c_str(), 1);
    else
      unsetenv("PROLOGPRINTREAL");
    _Puftoa_reset();
  }
  static void use(const char *format) {
    if (format)
      setenv("PROLOGPRINTREAL", format, 1);
    else
      unsetenv("PROLOGPRINTREAL");
    // The format is read once and kept, so a change to the environment counts only after this
    // reset.
    _Puftoa_reset();
  }
  bool had_value = false;
  std::string saved;
};

TEST_F(FloatTextTest, DefaultFormatMarksIntegralValues) {
  use(nullptr);
  // The default prints ten significant digits and adds ".0" only when the text would look like an
  // integer. 1.0e9 still fits in ten digits, but 1.0e10 switches to an exponent, which needs no
  // mark; neither does inf.
  struct {
    double x;
    const char *text;
  } cases[] = {
      {1.0, "1.0"},       {0.5, "0.5"},  {1.0e9, "1000000000.0"}, {1.0e10, "1e+10"},
      {3.14159265358979, "3.141592654"}, {-2.0, "-2.0"}, {0.0, "0.0"}, {1e-5, "1e-05"},
      {HUGE_VAL, "inf"},  {-HUGE_VAL, "-inf"},
  };
  for (auto &c : cases) EXPECT_STREQ(_Puftoa(c.x), c.text) << c.x;
}

TEST_F(FloatTextTest, FormatFromTheEnvironment) {
  // A format is accepted only with exactly one conversion that takes a plain double. Others would
  // make printf read an argument that was not passed or has the wrong type, such as a pointer for
  // %s or a width for the star. The value 1.0 tells the outcomes apart, because an accepted format
  // gets no ".0" added.
  struct {
    const char *format;
    const char *text;  // the text of 1.0
  } cases[] = {
      {"%-.10g", "1"},  // the default text given explicitly: no ".0"
      {"%.3f", "1.000"},
      {"%e", "1.000000e+00"},
      {"x=%+08.2f!", "x=+0001.00!"},
      {"%.f", "1"},
      {"%G", "1"},
      // refused: the default and its ".0" rule serve instead
      {"%s", "1.0"},   {"%n", "1.0"},  {"%d", "1.0"},  {"%f%f", "1.0"}, {"%%f", "1.0"},
      {"%*f", "1.0"},  {"%lf", "1.0"}, {"%Lf", "1.0"}, {"%a", "1.0"},   {"", "1.0"},
      {"abc", "1.0"},  {"%", "1.0"},   {"%5", "1.0"},  {"%.3", "1.0"},  {"%f %", "1.0"},
  };
  for (auto &c : cases) {
    use(c.format);
    EXPECT_STREQ(_Puftoa(1.0), c.text) << '"' << c.format << '"';
  }
}

TEST_F(FloatTextTest, FormatIsReadOnceAndTextsStayInTheBuffer) {
  use("%.2f");
  EXPECT_STREQ(_Puftoa(2.0), "2.00");
  setenv("PROLOGPRINTREAL", "%.4f", 1);
  // The second setenv was made without a reset, so the earlier format still applies.
  EXPECT_STREQ(_Puftoa(2.0), "2.00");
  use("%5000f");
  // The field would be 5000 characters wide; the text is cut to what _Puwork1 holds before the
  // zero byte.
  EXPECT_EQ(strlen(_Puftoa(1.0)), sizeof _Puwork1 - 1);
}

// ---- fatal errors ----

TEST(CharsAbendDeathTest, WritesTheMessageAndEndsTheProcess) {
  // _Puabend adds the newline itself and ends the process with code 2, so the call runs in a child
  // process.
  EXPECT_EXIT(_Puabend("internal fault"), ::testing::ExitedWithCode(2), "internal fault\n");
}

}  // namespace
