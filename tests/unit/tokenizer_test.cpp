// tokenizer_test.cpp: tokens of clause text read from a file (the stream reader) or from
// a text source: classes and values, escapes, numbers, comments, directives, character
// conversion, the window, syntax-error reports and the atom classes for the writer.
#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bf1.h"
#include "engine_fixture.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "os.h"
#include "s.h"
#include "test_support.h"
#include "vlong.h"

namespace {

// The name of an atom, each code past ASCII shown as <code>.
std::string atom_text(CELL atom) {
  // Inside this namespace the function hides the shared atom_text, which narrows codes to a byte
  // and would show 1365 as the letter U (1365 - 1280 = 85).
  const CELL *box = atom_name(atom);
  std::string s;
  for (CELL i = 0; i < upayload(box[0]); ++i) {
    unsigned c = string_code(box, i);
    if (c < 128) s += char(c);
    else s += "<" + std::to_string(c) + ">";
  }
  return s;
}

// One token as text: its class and value.
std::string show(const token &t) {
  // Room for short numbers only; the tests of very long integers use vlong_text instead.
  char buf[64];
  switch (t.cls) {
    case TK_ERROR: return "ERR";
    case TK_EOF: return "EOF";
    case TK_END: return "END";
    case TK_RPAREN: case TK_LPAREN: case TK_BAR: case TK_COMMA: case TK_RBRACKET:
    case TK_RBRACE:
      return atom_text(t.v.atom);
    case TK_LBRACKET: return "[";
    case TK_LBRACE: return "{";
    case TK_STRSTART: return "\"<";
    case TK_STREND: return "\">";
    case TK_ATOM: return "a:" + atom_text(t.v.atom);
    case TK_FUNCTOR: return "f:" + atom_text(t.v.atom);
    case TK_SOLO: return "s:" + atom_text(t.v.atom);
    case TK_STRCODE: return "c:" + std::to_string(t.v.i);
    case TK_INT: return "i:" + std::to_string(t.v.i);
    case TK_VAR: return "v:" + std::to_string(t.v.i);
    case TK_FLOAT:
      // Seventeen significant digits tell any two doubles apart, which is why 0.1 is expected as
      // 0.10000000000000001.
      snprintf(buf, sizeof buf, "fl:%.17g", t.v.d);
      return buf;
    case TK_BIGINT:
      Pvl_toas(t.v.box, sizeof buf, buf);
      return std::string("big:") + buf;
    default: return "?" + std::to_string(t.cls);
  }
}

// A test starts a parse with start_file or start_text, then pulls tokens with _Po_scan, mostly
// through tokens(), which renders them as one line to compare. file_tokens does it all for a file
// and also collects the error output. The scanner's state is global, so each start replaces the
// parse before it.
class TokenizerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = make_temp_dir("orv-tokenizer");
    _Pierr = 0;
  }
  void TearDown() override {
    // The reader is reset before the directory holding its input files is removed. The error
    // number and saved message are cleared too, since they are globals the next test would see.
    _Pireset();
    _Pierr = 0;
    _Pierrsave_set(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Selects a file holding the bytes as the current input and starts a parse on it.
  void start_file(const std::string &bytes) {
    // Each call writes a new numbered file, so no input shares a name with an earlier one. If
    // selecting it fails, the parse is not started.
    ASSERT_NO_FATAL_FAILURE(see_file(dir_ + "/in" + std::to_string(files_++), bytes));
    start(_Piget0, 4);
  }
  void start_text(const std::string &text) {
    set_source_text(text);
    start(text_source, 0);
  }
  // The source and its argument are set before the two initialisers run. After an error, tests
  // call _Po_sinit alone to go on with the next clause of the same input.
  static void start(kchar_source source, int argument) {
    _Posgetk = source;
    _Posgetp = argument;
    _Pitopline = 0;
    _Po_sinit();
    _Po_pinit();
  }

  // The tokens up to the first end, end of file or error, separated by blanks.
  static std::string tokens() {
    std::string out;
    for (;;) {
      // The reference is used up before the next scan, and nothing of the token is kept but its
      // text.
      const token &t = *_Po_scan();
      if (!out.empty()) out += ' ';
      out += show(t);
      // This relies on error, end of file and end being the lowest class values, with TK_END the
      // highest of the three.
      if (t.cls <= TK_END) return out;
    }
  }

  // Tokens of a file; what the reader reports goes to errors_.
  std::string file_tokens(const std::string &bytes) {
    // The capture begins before the file is opened, so reports made during scanning are caught.
    // The error file is truncated each time, and errors_ holds the output of the latest call only.
    Capture capture(2, dir_ + "/err");
    start_file(bytes);
    std::string out = tokens();
    errors_ = capture.text();
    return out;
  }
  std::string text_tokens(const std::string &text) {
    start_text(text);
    return tokens();
  }
  // No saved message is a null pointer, which std::string cannot be built from.
  static std::string saved_message() { return _Pierrsave ? _Pierrsave : ""; }

  std::string dir_, errors_;
  int files_ = 0;
};

struct Case {
  std::string input, want;
};

// ---- token classes ----

TEST_F(TokenizerTest, NamesSymbolsAndDelimiters) {
  // A name directly before "(" is a functor token and a blank between makes it a plain atom,
  // quoted or not. A "." ends the clause only before layout or the end of input, so "a.b" has an
  // ordinary atom in the middle. Named variables are numbered by first appearance, while each "_"
  // takes a new number: X _ Y X _ _1 gives 0 1 2 0 3 4.
  const Case cases[] = {
      {"foo(", "f:foo ( EOF"},
      {"foo (", "a:foo ( EOF"},
      {"+(", "f:+ ( EOF"},
      {"+ (", "a:+ ( EOF"},
      {"=..(", "f:=.. ( EOF"},
      {".(", "f:. ( EOF"},
      {"'foo'(", "f:foo ( EOF"},
      {"'foo' (", "a:foo ( EOF"},
      {"( ) ] , ; ! | }", "( ) ] , a:; s:! | } EOF"},
      {"[ ] {\t} [] {}", "s:[] s:{} s:[] s:{} EOF"},
      {"[ /* c */ ] [ % c\n ]", "s:[] s:[] EOF"},
      {"[a {b", "[ a:a { a:b EOF"},
      {"abc_9X $x x$", "a:abc_9X a:$x a:x$ EOF"},
      {"=.. a=..b", "a:=.. a:a a:=.. a:b EOF"},
      {"a.b", "a:a a:. a:b EOF"},
      {"a.\nb", "a:a END"},
      {"a. ", "a:a END"},
      {"a.", "a:a END"},
      {"''", "a: EOF"},
      {"'it''s'", "a:it's EOF"},
      {"X _ Y X _ _1", "v:0 v:1 v:2 v:0 v:3 v:4 EOF"},
      {"/* comment */ a % line\n b", "a:a a:b EOF"},
      {"a /b", "a:a a:/ a:b EOF"},
      {"", "EOF"},
      {"\x7f", "ERR"},
  };
  // Every input is a parse of its own, so variable numbers start again at 0.
  for (const Case &c : cases) EXPECT_EQ(file_tokens(c.input), c.want) << c.input;
}

TEST_F(TokenizerTest, StringsAndEscapes) {
  // Numeric escapes may be closed by a backslash, which is then swallowed: \x41\B is 65 and 66.
  // Digits 8 and 9 are taken in an octal escape too, so \19 is 1 * 8 + 9 = 17. A backslash before
  // a newline adds nothing, and a doubled quote stands for one.
  const Case cases[] = {
      {"\"ab\"", "\"< c:97 c:98 \"> EOF"},
      {"\"\"", "\"< \"> EOF"},
      {"\"a\"\"b\"", "\"< c:97 c:34 c:98 \"> EOF"},
      {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\"< c:7 c:8 c:12 c:10 c:13 c:9 c:11 \"> EOF"},
      {"\"\\x41\\B\"", "\"< c:65 c:66 \"> EOF"},
      {"\"\\x4aZ\"", "\"< c:74 c:90 \"> EOF"},
      {"\"\\101\\\\19x\"", "\"< c:65 c:17 c:120 \"> EOF"},
      {"\"\\\\\\\"\\'\"", "\"< c:92 c:34 c:39 \"> EOF"},
      {"\"a\\\nb\"", "\"< c:97 c:98 \"> EOF"},
      {"'a\\x41\\b'", "a:aAb EOF"},
      {"'a\\\n\\nb'", "a:a\nb EOF"},
      {"'\\''", "a:' EOF"},
      {"\"x", "\"< c:120 EOF"},
  };
  for (const Case &c : cases) EXPECT_EQ(file_tokens(c.input), c.want) << c.input;
}

TEST_F(TokenizerTest, BackslashIsOrdinaryInATextSource) {
  // The runs end in ERR, not EOF, because the text source gives 0 after its last byte and that is
  // no valid character.
  EXPECT_EQ(text_tokens("'a\\x41\\b' "), "a:a\\x41\\b ERR");
  // The backslash alone is the character here, code 92, which leaves the n to be read as an atom.
  EXPECT_EQ(text_tokens("0'\\n"), "i:92 a:n ERR");
  EXPECT_EQ(text_tokens("\"\\n\""), "\"< c:92 c:110 \"> ERR");
}

TEST_F(TokenizerTest, EndOfInputInsideAQuotedItem) {
  const char *inputs[] = {"'abc", "\"abc", "0'", "/* abc", "'abc\\"};
  for (const char *input : inputs) {
    std::string got = file_tokens(input);
    // Unlike the malformed tokens further down, these are reported by the scanner itself, without
    // a call of _Po_serror.
    EXPECT_EQ(saved_message(), "EOF encountered in string/comment") << input;
    EXPECT_NE(errors_.find("EOF encountered in string/comment.\n"), std::string::npos) << input;
    EXPECT_EQ(_Pierr, IOERR_SYNTAX) << input;
  }
  // Right after a closing quote the input may end.
  EXPECT_EQ(file_tokens("'abc'"), "a:abc EOF");
  EXPECT_EQ(file_tokens("0''"), "i:39 EOF");
  // see_file clears the error number before each input, so this speaks for the last one only.
  EXPECT_EQ(_Pierr, 0);
}

// ---- numbers ----

TEST_F(TokenizerTest, Integers) {
  // After 0' a doubled quote counts as one, code 39. A single digit or letter before a quote is a
  // radix: a is 10, and z'y is 34 in base 35. Two digits are not, so 16'FF' is the integer 16 and
  // a quoted atom. Values stay plain integers up to 2^63 - 1 = 9223372036854775807, and the next
  // one becomes a big integer.
  const Case cases[] = {
      {"0'a", "i:97 EOF"},
      {"0' ", "i:32 EOF"},
      {"0'''", "i:39 EOF"},
      {"0''.", "i:39 END"},
      {"0'\\n", "i:10 EOF"},
      {"0'\\x41\\", "i:65 EOF"},
      {"0x1F 0b101 0o17", "i:31 i:5 i:15 EOF"},
      {"0xff 0xFF", "i:255 i:255 EOF"},
      {"2'1011 8'777 a'12 z'y 1'00", "i:11 i:511 i:12 i:34 i:0 EOF"},
      {"16'FF'", "i:16 a:FF EOF"},
      {"0000000005", "i:5 EOF"},
      {"123456789 1234567890", "i:123456789 i:1234567890 EOF"},
      {"36028797018963967 36028797018963968", "i:36028797018963967 i:36028797018963968 EOF"},
      {"9223372036854775807", "i:9223372036854775807 EOF"},
      {"9223372036854775808", "big:9223372036854775808 EOF"},
      {"123456789012345678901234567890", "big:123456789012345678901234567890 EOF"},
      {"0x8000000000000000", "big:9223372036854775808 EOF"},
      {"0xffffffffffffffffffffffff", "big:79228162514264337593543950335 EOF"},
      {"2'" + std::string(65, '1'), "big:36893488147419103231 EOF"},
      {"1.\n", "i:1 END"},
      {"1.", "i:1 END"},
      {"7)", "i:7 ) EOF"},
  };
  for (const Case &c : cases) EXPECT_EQ(file_tokens(c.input), c.want) << c.input;
}

TEST_F(TokenizerTest, Floats) {
  // Digits after the point may be missing if something other than layout follows: "1.e5" and "1.x"
  // hold floats, while "1." before a newline is an integer and a clause end. A radix prefix covers
  // the integer part only: 0x1F.5 is 31 plus decimal .5, and 0b1e3 is 1 times 1000.
  const Case cases[] = {
      {"1.5e3", "fl:1500 EOF"},
      {"2e-2", "fl:0.02 EOF"},
      {"12e3", "fl:12000 EOF"},
      {".5", "fl:0.5 EOF"},
      {"1.e5", "fl:100000 EOF"},
      {"1.5E+2", "fl:150 EOF"},
      {"0.1", "fl:0.10000000000000001 EOF"},
      {"1.x", "fl:1 a:x EOF"},
      {"2.5.\n", "fl:2.5 END"},
      {"0x1F.5", "fl:31.5 EOF"},
      {"0b1e3", "fl:1000 EOF"},
  };
  for (const Case &c : cases) EXPECT_EQ(file_tokens(c.input), c.want) << c.input;
}

TEST_F(TokenizerTest, MalformedNumbers) {
  // A digit outside the base, a prefix or exponent without digits, or a letter or underscore
  // touching the number spoils the whole token, so no shorter number is split off in front.
  const char *inputs[] = {"12abc", "0x ", "0x1g", "0b12", "1.e ", "1e", "2' ", "8'9", "1_0"};
  for (const char *input : inputs) EXPECT_EQ(file_tokens(input), "ERR") << input;
}

// The digits of an integer are not limited: they become a big integer however many
// there are. A fraction or an exponent keeps its limit.
TEST_F(TokenizerTest, IntegersOfAnyLength) {
  for (long n : {4095, 4096, 100000}) {
    std::string many(size_t(n), '9');
    start_file(many + " ");
    const token &t = *_Po_scan();
    ASSERT_EQ(t.cls, TK_BIGINT) << n;
    // The comparison is made on all the digits, since a wrong carry or a lost chunk could hide
    // anywhere in the middle.
    EXPECT_EQ(vlong_text(t.v.box, nullptr), many) << n;
  }
  start_file("0x" + std::string(5000, 'F') + " ");
  const token &t = *_Po_scan();
  ASSERT_EQ(t.cls, TK_BIGINT);
  // 5000 hexadecimal digits of 4 bits are 20000 bits, exactly 625 words of 32 bits. With all
  // digits F, the first word must be all ones.
  EXPECT_EQ(upayload(t.v.box[0]), 5000u * 4 / 32);
  EXPECT_EQ(t.v.box[1], 0xFFFFFFFFu);
  EXPECT_EQ(file_tokens("0." + std::string(5000, '1') + " "), "ERR");
  EXPECT_EQ(saved_message(), "Name too long");
}

// "-" directly followed by a digit is marked, so that the parser can read a negative
// number where an operand is expected.
TEST_F(TokenizerTest, MinusBeforeADigitIsMarked) {
  const struct {
    const char *input;
    // Only a "-" standing alone as a token counts. In "--1" and "-.5" the symbol characters run
    // together into a longer name, and in "-(1)" no digit follows.
    bool marked;
  } cases[] = {{"-1", true}, {"-0'a", true}, {"- 1", false}, {"-a", false},
               {"--1", false}, {"+1", false}, {"-(1)", false}, {"-.5", false}};
  for (const auto &c : cases) {
    start_file(c.input);
    EXPECT_EQ(_Po_scan()->minus_digit, c.marked) << c.input;
    // The mark belongs to one token and must be gone from the one after it.
    EXPECT_FALSE(_Po_scan()->minus_digit) << c.input;
  }
}

// ---- names ----

TEST_F(TokenizerTest, NameLengthLimit) {
  // The limit of 2048 codes is the same for plain and quoted names; the quotes do not count
  // towards it.
  for (const std::string quote : {"", "'"}) {
    start_file(quote + std::string(2048, 'a') + quote + " ");
    const token &t = *_Po_scan();
    ASSERT_EQ(t.cls, TK_ATOM);
    EXPECT_EQ(atom_length(t.v.atom), 2048u);
    EXPECT_EQ(file_tokens(quote + std::string(2049, 'a') + quote + " "), "ERR");
    EXPECT_EQ(saved_message(), "Name too long");
  }
  EXPECT_EQ(file_tokens(std::string(2049, '+')), "ERR");
  // The leading X counts, which makes this variable name 2049 codes long.
  EXPECT_EQ(file_tokens("X" + std::string(2048, 'a')), "ERR");
  EXPECT_EQ(saved_message(), "Name too long");
}

TEST_F(TokenizerTest, NamesStraddlingAWindowSlideAreReadWhole) {
  std::string name(2048, 'b');
  // The comment and blank put 3005 codes before the first name, which then spans offsets 3005 to
  // 5052, and the second spans 5054 to 7101. Both have the greatest length allowed, so a slide in
  // mid-name must keep all of it.
  start_file("/*" + std::string(3000, ' ') + "*/ " + name + " " + name + " c");
  for (int i = 0; i < 2; ++i) {
    const token &t = *_Po_scan();
    ASSERT_EQ(t.cls, TK_ATOM);
    EXPECT_EQ(atom_text(t.v.atom), name);
  }
  EXPECT_EQ(tokens(), "a:c EOF");
}

// ---- character conversion ----

TEST_F(TokenizerTest, FullWidthCharactersConvert) {
  // EUC: full-width a b (A3 E1, A3 E2), full-width 1 (A3 B1), the ideographic comma and
  // full stop (A1 A2, A1 A3), a half-width katakana (8E B1).
  EXPECT_EQ(file_tokens("\xa3\xe1\xa3\xe2\xa1\xa2\xa3\xb1\xa1\xa3\n"), "a:ab , i:1 END");
  // A full-width capital converts before it is classified, so it starts a variable.
  EXPECT_EQ(file_tokens("\xa3\xc1 "), "v:0 EOF");
  EXPECT_EQ(file_tokens("\x8e\xb1"), "ERR");
  // Inside quotes codes stay as read, unless the opening quote was converted itself.
  EXPECT_EQ(file_tokens("'\xa3\xe1'"), "a:<1365> EOF");
  // Here the quotes are the full-width form (A1 C7), so the letter between them converts as well
  // and the name is a plain a.
  EXPECT_EQ(file_tokens("\xa1\xc7\xa3\xe1\xa1\xc7"), "a:a EOF");
  // Hiragana starts a name.
  EXPECT_EQ(file_tokens("\xa4\xa2x"), "a:<1402>x EOF");
}

// ---- directives ----

TEST_F(TokenizerTest, LineDirectiveSetsFileNameAndLine) {
  EXPECT_EQ(file_tokens("%$line\tfoo.pl\t100\t\nx"), "a:x EOF");
  EXPECT_EQ(_Pinfcb->fname, _Pmfindas("foo.pl"));
  EXPECT_EQ(_Pinfcb->line, 100);
  EXPECT_EQ(_Pierrline, 100);
  CELL before = _Pinfcb->fname;
  // A "-" leaves the file name alone. The line holding b becomes 7, and the newline after it makes
  // 8 for c.
  EXPECT_EQ(file_tokens("a\n%$line\t-\t7\t\nb\nc"), "a:a a:b a:c EOF");
  EXPECT_NE(_Pinfcb->fname, before);  // a new file: its own name
  EXPECT_EQ(_Pinfcb->line, 8);
  // Not a directive.
  EXPECT_EQ(file_tokens("%$line foo 3\n% plain\nx"), "a:x EOF");
  EXPECT_EQ(_Pinfcb->line, 3);
}

TEST_F(TokenizerTest, ErrorDirectiveReportsItsText) {
  EXPECT_EQ(file_tokens("a\n%$error\t12\tbad thing\nb"), "a:a ERR");
  // The directive's newline stays in the message, so the report's closing full stop lands on a
  // line of its own.
  EXPECT_EQ(saved_message(), "bad thing\n");
  EXPECT_EQ(_Pierrline, 12);
  EXPECT_EQ(_Pinfcb->line, 12);
  EXPECT_NE(errors_.find("bad thing\n.\n"), std::string::npos);
  // Without any fields the message falls back to a fixed word.
  EXPECT_EQ(file_tokens("%$error"), "ERR");
  EXPECT_EQ(saved_message(), "unknown");
  EXPECT_EQ(file_tokens("%$error\t0\t" + std::string(100, 'm') + "\n"), "ERR");
  // The message is cut to 80 characters.
  EXPECT_EQ(saved_message(), std::string(80, 'm'));
  // An overlong directive is cut; its file name stays within bounds.
  EXPECT_EQ(file_tokens("%$line\t" + std::string(3000, 'n') + "\t5\t\nz"), "a:z EOF");
}

// ---- syntax errors ----

TEST_F(TokenizerTest, ErrorEchoesTheWindowAndSkipsTheClause) {
  Capture capture(2, dir_ + "/err2");
  start_file("abc 12abc def. next. ");
  EXPECT_EQ(tokens(), "a:abc ERR");
  // The scanner only returned the error token; this call writes the report. The first argument
  // picks the message and the second is the line. The echo shows what was read up to the offending
  // "a", then the message, then the rest of the clause as it is skipped up to ". ".
  _Po_serror(0, 1);
  EXPECT_EQ(capture.text(), "\nSyntax error...\nabc 12a\nUnexpected character.\nbc def. \n");
  EXPECT_EQ(_Pierr, IOERR_SYNTAX);
  EXPECT_EQ(saved_message(), "Unexpected character");
  EXPECT_EQ(P.status, STATUS_FAIL);
  // Only end-of-clause tokens come after an error.
  EXPECT_EQ(tokens(), "END");
  // Until this call the scanner keeps answering with the clause end, so a parser cannot run on
  // into the next clause by accident.
  _Po_sinit();
  EXPECT_EQ(tokens(), "a:next END");
}

TEST_F(TokenizerTest, FirstErrorOfAClauseWins) {
  Capture capture(2, dir_ + "/err3");
  start_file("x. ");
  _Po_serror(5, 3);
  // The second report leaves message, line and output as the first one set them.
  _Po_serror(1, 4);
  EXPECT_EQ(saved_message(), "Operator precedence violation");
  EXPECT_EQ(_Pierrline, 3);
  std::string text = capture.text();
  EXPECT_EQ(text.find("Operator missing"), std::string::npos);
}

TEST_F(TokenizerTest, ErrorEchoShowsAtMostTheLast513Codes) {
  std::string before(5000, 'x');
  Capture capture(2, dir_ + "/err4");
  start_file("/*" + before + "*/ 12abc.\n");
  EXPECT_EQ(tokens(), "ERR");
  _Po_serror(0, 1);
  std::string text = capture.text();
  // The heading "\nSyntax error...\n" is 1 + 15 + 1 = 17 characters long, so the echo starts at 17
  // and runs to the next newline.
  std::string echo = text.substr(17, text.find('\n', 17) - 17);
  EXPECT_EQ(echo.size(), 513u);
  EXPECT_EQ(echo, std::string(507, 'x') + "*/ 12a");
}

TEST_F(TokenizerTest, ErrorFromATextIsSilentAndSkipsTheClause) {
  Capture capture(2, dir_ + "/err5");
  // Skipping has to pass the "." in "x.y", which no layout follows, and stop at the one after z.
  start_text("12abc x.y z. next. ");
  EXPECT_EQ(tokens(), "ERR");
  _Po_serror(0, 1);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(_Pierr, IOERR_SYNTAX);
  _Po_sinit();
  EXPECT_EQ(tokens(), "a:next END");
}

// ---- classes for the writer ----

TEST_F(TokenizerTest, SymbolCharacters) {
  for (char c : std::string(":-=+*/^<>~.?@#&`\\")) EXPECT_EQ(_Pissymbol(unsigned(c)), 1) << c;
  // Comma, semicolon, bar and exclamation mark are read as tokens of their own, so they do not
  // join a run of symbol characters.
  for (char c : std::string("abZ09_$ ,()[]{}|!\"';%")) EXPECT_EQ(_Pissymbol(unsigned(c)), 0) << c;
  EXPECT_EQ(_Pissymbol(0), 0);
  EXPECT_EQ(_Pissymbol(1105), 1);   // full-width full stop
  EXPECT_EQ(_Pissymbol(1117), 1);
  EXPECT_EQ(_Pissymbol(1160), 1);   // full-width plus
  EXPECT_EQ(_Pissymbol(1180), 0);   // full-width dollar sign
  EXPECT_EQ(_Pissymbol(1104), 0);
  EXPECT_EQ(_Pissymbol(1110), 0);   // full-width counterparts of the separators
  EXPECT_EQ(_Pissymbol(1142), 0);
  EXPECT_EQ(_Pissymbol(1135), 0);
  EXPECT_EQ(_Pissymbol(1300), 0);
}

TEST_F(TokenizerTest, AtomClassesForTheWriter) {
  struct Row {
    const char *name;
    int want;
  };
  const Row rows[] = {{"[]", 9}, {"", 2},    {",", 9},   {";", 9},  {"|", 9},
                      {"!", 0},  {"foo", 0}, {"fooBar_1", 0}, {"$x", 0}, {"foo bar", 2},
                      {"Foo", 2}, {"_x", 2}, {"+", 1},   {"=..", 1}, {"+a", 2},
                      {"{}", 2}, {"1a", 2}, {".", 2}, {"..", 1}, {"/*", 2},
                      {"/**/", 2}, {"*/", 1}, {"+/*", 1}, {"/", 1}};
  for (const Row &r : rows) EXPECT_EQ(_Posatomtyp(_Pmfindas(r.name), 9), r.want) << r.name;
  // With this cell set to the minus atom, "," and "!" move to class 2 from 9 and 0.
  _Pmem[MEM_WSTYLE] = make_atom(_P_minus);
  EXPECT_EQ(_Posatomtyp(_Pmfindas(","), 9), 2);
  EXPECT_EQ(_Posatomtyp(_Pmfindas("!"), 9), 2);
  _Pmem[MEM_WSTYLE] = 0;
}

}  // namespace
