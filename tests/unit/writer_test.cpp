// writer_test.cpp: the term writer: quoting, operators and their brackets, negative
// numbers inside operator terms, numbers of every box form, variables, code lists and
// strings, the depth limit and its mark, writer styles, streams of each mode, pending
// interrupts, and long lists and deep terms that must not exhaust the C stack.
#include <pthread.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bf0.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "op.h"
#include "s.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

using Builtin = int (*)(CELL *);

// The term-to-text sink; optionally requests an interrupt after so many codes.
std::string sink_text;
long sink_interrupt_after = -1;
void sink(int, unsigned code) {
  sink_text += char(code);
  if (long(sink_text.size()) == sink_interrupt_after) P.pending = PENDING_ABORT;
}

// Runs f on a thread with a C stack of the given size.
template <class F>
void run_with_stack(size_t bytes, F f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto body = [](void *p) -> void * {
    (*static_cast<F *>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

const char *name_of(Builtin w) {
  if (w == _1write) return "write";
  if (w == _1writeq) return "writeq";
  if (w == _1display) return "display";
  if (w == _1puta) return "puta";
  return "?";
}

struct Row {
  Builtin w;
  CELL term;
  std::string want;
};

class WriterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
    sink_text.clear();
    sink_interrupt_after = -1;
    _Pisink = sink;
  }
  void TearDown() override {
    _Pbureseterr();
    P.pending = PENDING_NONE;
  }

  void engine_with_global(long cells) {
    EngineSizes sizes = test_sizes();
    sizes.global = cells;
    start_engine(sizes);
    record_errors();
    _Pisink = sink;
  }

  CELL nil() { return make_atom(_P_nil); }
  CELL compound(const char *name, std::initializer_list<CELL> args) {
    return ref_to(::compound(name, args));
  }
  CELL list(std::initializer_list<CELL> items, CELL tail) {
    std::vector<CELL> v(items);
    for (auto it = v.rbegin(); it != v.rend(); ++it) tail = compound(".", {*it, tail});
    return tail;
  }
  CELL list(std::initializer_list<CELL> items) { return list(items, nil()); }
  // n codes as one block of list cells, each tail being the next cell in place.
  CELL code_list(long n, unsigned code) {
    if (n == 0) return nil();
    CELL *t = _Pmgfalloc(3 * n + 1);
    for (long i = 0; i < n; ++i) {
      t[3 * i] = make_functor(_P_dot);
      t[3 * i + 1] = make_arity_word(2, 0);
      t[3 * i + 2] = make_int(intptr_t(code));
    }
    t[3 * n] = nil();
    return ref_to(t);
  }
  CELL codes(const char *text) {
    CELL tail = nil();
    for (long i = long(strlen(text)) - 1; i >= 0; --i)
      tail = compound(".", {make_int(static_cast<unsigned char>(text[i])), tail});
    return tail;
  }
  CELL real(double x) { return ref_to(make_real(x)); }
  CELL big(const char *digits) { return vlong_term(Pvl_fromas(digits)); }
  CELL string_box(const char *text) {
    std::vector<uint16_t> k(text, text + strlen(text));
    return ref_to(_Pustrof(k.data(), long(k.size()), _Pmgfalloc));
  }
  CELL var_cell(CELL *where) {
    *where = T_VAR;
    return ref_to(where);
  }

  std::string out(Builtin w, CELL term) {
    Capture c(1);
    CELL slot = term;
    EXPECT_EQ(w(&slot), 1) << name_of(w);
    return c.text();
  }
  std::string err(Builtin w, CELL term) {
    Capture c(2);
    CELL slot = term;
    EXPECT_EQ(w(&slot), 1);
    return c.text();
  }
  void check(const std::vector<Row> &rows) {
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(out(rows[i].w, rows[i].term), rows[i].want)
          << "row " << i << ", " << name_of(rows[i].w);
  }
  void set_style(CELL atom_cell) { _Pmem[MEM_WSTYLE] = atom_cell; }
};

// ---- quoting ----

TEST_F(WriterTest, WriteqQuotesNamesThatNeedIt) {
  CELL a = atom("a"), b = atom("b");
  const uint16_t with_nul[] = {'a', 0, 'b'};
  CELL nul_atom = make_atom(_Pmfindks(with_nul, 3));
  check({
      {_1writeq, atom("it's"), "'it''s'"},
      {_1writeq, atom("a\\b"), "'a\\\\b'"},
      {_1writeq, atom("hello world"), "'hello world'"},
      {_1writeq, atom(""), "''"},
      {_1writeq, atom("Abc"), "'Abc'"},
      {_1writeq, atom("_x"), "'_x'"},
      {_1writeq, atom("1a"), "'1a'"},
      {_1writeq, atom("abc_1Z"), "abc_1Z"},
      {_1writeq, atom("$sys"), "$sys"},
      {_1writeq, atom("[]"), "[]"},
      {_1writeq, atom("{}"), "{}"},
      {_1writeq, atom("[x]"), "'[x]'"},
      {_1writeq, atom("+"), "+"},
      {_1writeq, atom("=.."), "=.."},
      {_1writeq, atom("+a"), "'+a'"},
      {_1writeq, atom("a+"), "'a+'"},
      {_1writeq, atom(";"), "';'"},
      {_1writeq, atom(","), "','"},
      {_1writeq, atom("|"), "'|'"},
      {_1writeq, atom("!"), "!"},
      {_1writeq, atom("!!"), "'!!'"},
      // a code 0 in a quoted name is written as its escape, not as the end of input
      {_1writeq, nul_atom, "'a\\0\\b'"},
      {_1writeq, compound("hello world", {a}), "'hello world'(a)"},
      // Solo atoms as names of compounds, and names that would start a comment or end
      // a clause, are quoted so that the text reads back.
      {_1writeq, compound("[]", {a}), "'[]'(a)"},
      {_1writeq, compound("{}", {a, b}), "'{}'(a,b)"},
      {_1writeq, compound("!", {a}), "'!'(a)"},
      {_1writeq, atom("."), "'.'"},
      {_1writeq, atom("/*"), "'/*'"},
      {_1writeq, atom("/**/"), "'/**/'"},
      {_1writeq, atom("*/"), "*/"},
      {_1writeq, atom("+/*"), "+/*"},
      {_1writeq, compound("f", {atom("."), atom("/*")}), "f('.','/*')"},
      {_1writeq, compound(";", {a, b}), "a ; b"},
      // Operator atoms of the priority of ',' or more are bracketed as arguments.
      {_1writeq, compound("f", {atom(";")}), "f((';'))"},
      {_1writeq, compound("f", {atom(",")}), "f((','))"},
      {_1writeq, compound("f", {a, atom(":-")}), "f(a,(:-))"},
      // write/1 and display/1 never quote.
      {_1write, atom("hello world"), "hello world"},
      {_1write, atom("it's"), "it's"},
      {_1display, atom("Abc"), "Abc"},
  });
}

// ---- operators ----

TEST_F(WriterTest, OperatorsGetTheBracketsTheirPrioritiesNeed) {
  CELL a = atom("a"), b = atom("b"), c = atom("c"), d = atom("d");
  CELL one = make_int(1), two = make_int(2), three = make_int(3);
  check({
      {_1write, compound(":-", {a, compound(",", {b, c})}), "a:-b , c"},
      {_1write, compound("=", {atom("+"), a}), "+ =a"},
      {_1write, compound("f", {compound(",", {a, b})}), "f((a , b))"},
      {_1write, compound(";", {compound("->", {a, b}), c}), "a->b ; c"},
      {_1write, compound("|", {a, b}), "a | b"},
      {_1write, compound("is", {a, compound("+", {b, one})}), "a is b+1"},
      {_1write, compound("mod", {a, b}), "a mod b"},
      {_1write, compound("{}", {compound(",", {a, b})}), "{a , b}"},
      // class 1, 2, 3 and both arguments bracketed
      {_1write, compound("-", {compound("-", {one, two}), three}), "1-2-3"},
      {_1write, compound("-", {one, compound("-", {two, three})}), "1-(2-3)"},
      {_1write, compound("*", {two, compound("+", {three, one})}), "2*(3+1)"},
      {_1write, compound(":-", {compound(":-", {a, b}), c}), "(a:-b):-c"},
      {_1write, compound(":-", {a, compound(":-", {b, c})}), "a:-(b:-c)"},
      {_1write, compound(":-", {compound(":-", {a, b}), compound(":-", {c, d})}),
       "(a:-b):-(c:-d)"},
      // prefix, symbolic and alphanumeric
      {_1write, compound("-", {a}), "-a"},
      {_1write, compound("-", {compound("-", {a})}), "- (-a)"},
      {_1write, compound("-", {compound(",", {a, b})}), "- (a , b)"},
      {_1write, compound("-", {compound("^", {compound(":-", {a, b}), c})}), "- (a:-b)^c"},
      {_1write, compound("\\+", {compound("\\+", {a})}), "\\+ \\+a"},
      {_1write, compound("not", {a}), "not a"},
      // an operand whose operator has the prefix operator's priority and associates to
      // the left is bracketed: spy a-b reads as (spy a)-b
      {_1write, compound("spy", {compound("-", {a, b})}), "spy (a-b)"},
      {_1write, compound("spy", {atom("-")}), "spy (-)"},
      {_1write, compound("spy", {compound("+", {atom("=")})}), "spy (+ (=))"},
      {_1write, compound("spy", {compound("*", {a, b})}), "spy a*b"},
      // an infix name after an operator atom stays apart from a "(" or a digit
      {_1write, compound("=", {atom("-"), compound(",", {a, b})}), "- = (a , b)"},
      {_1write, compound("-", {atom("-"), one}), "- - 1"},
      {_1write, compound("-", {atom("+"), one}), "+ - 1"},
      {_1write, compound("=", {a, compound("-", {b})}), "a= -b"},
      // arguments and list elements of priority 1000 or more
      {_1write, compound("f", {compound(":-", {a, b})}), "f((a:-b))"},
      {_1write, list({compound(":-", {a, b}), compound(",", {c, d})}), "[(a:-b),(c , d)]"},
  });
}

TEST_F(WriterTest, PostfixOperators) {
  ASSERT_EQ(_Posetop(_Pmfindas("++"), _P_xf, 200), 1);
  ASSERT_EQ(_Posetop(_Pmfindas("ok"), _P_yf, 200), 1);
  CELL a = atom("a");
  check({
      {_1write, compound("++", {a}), "a++"},
      {_1write, compound("++", {compound("++", {a})}), "(a++)++"},
      {_1write, compound("ok", {compound("ok", {a})}), "a ok ok"},
  });
}

TEST_F(WriterTest, NegativeNumbersInsideOperatorTerms) {
  CELL a = atom("a"), one = make_int(1);
  check({
      {_1write, compound("-", {one, make_int(-2)}), "1-(-2)"},
      {_1write, make_int(-2), "-2"},
      {_1write, compound("f", {make_int(-2)}), "f(-2)"},
      {_1write, list({make_int(-1)}), "[-1]"},
      {_1write, compound("+", {make_int(-2), one}), "(-2)+1"},
      // the prefix minus of a number is written canonically: -1 and - 1 read as numbers
      {_1write, compound("-", {one}), "-(1)"},
      {_1write, compound("-", {real(1.5)}), "-(1.5)"},
      {_1write, compound("-", {compound("-", {one})}), "- (-(1))"},
      {_1write, compound("-", {make_int(-1)}), "-(-1)"},
      {_1write, compound("=", {a, compound("-", {one})}), "a= -(1)"},
      {_1write, compound("-", {compound("^", {one, a})}), "- 1^a"},
      {_1write, compound("=", {a, real(-0.0)}), "a=(-0.0)"},
      {_1write, compound("-", {a, real(-2.5)}), "a-(-2.5)"},
      {_1write, compound("+", {real(-0.5), one}), "(-0.5)+1"},
      // a canonical term inside an operator term keeps operator writing on
      {_1write, compound("+", {a, compound("f", {make_int(-2)})}), "a+f((-2))"},
      {_1write, compound("+", {make_integer(INT64_MIN), one}), "(-9223372036854775808)+1"},
      {_1write, compound("-", {a, make_integer(-(int64_t(1) << 60))}),
       "a-(-1152921504606846976)"},
      // big integers are enclosed inside operator terms whatever their sign
      {_1write, compound("-", {a, big("123456789012345678901234567890")}),
       "a-(123456789012345678901234567890)"},
      {_1write, compound("f", {big("-123456789012345678901234567890")}),
       "f(-123456789012345678901234567890)"},
  });
}

// ---- numbers ----

TEST_F(WriterTest, IntegersOfEveryForm) {
  CELL small_max = make_integer(ORV_SMALL_MAX), small_min = make_integer(ORV_SMALL_MIN);
  CELL box_above = make_integer(int64_t(ORV_SMALL_MAX) + 1);
  CELL box_below = make_integer(int64_t(ORV_SMALL_MIN) - 1);
  ASSERT_TRUE(is_int(small_max) && is_int(small_min));
  ASSERT_TRUE(is_ref(box_above) && is_ref(box_below));
  CELL two_limbs = big("9223372036854775808");
  ASSERT_EQ(upayload(*ref_target(two_limbs)), 2u);
  check({
      {_1write, make_int(0), "0"},
      {_1write, small_max, "36028797018963967"},
      {_1write, small_min, "-36028797018963968"},
      {_1write, box_above, "36028797018963968"},
      {_1write, box_below, "-36028797018963969"},
      {_1write, make_integer(INT64_MAX), "9223372036854775807"},
      {_1write, make_integer(INT64_MIN), "-9223372036854775808"},
      {_1write, two_limbs, "9223372036854775808"},
      {_1write, big("-123456789012345678901234567890"), "-123456789012345678901234567890"},
  });
}

TEST_F(WriterTest, BigIntegersAreWrittenWhole) {
  for (size_t n : {4095, 4096, 20000}) {
    std::string digits(n, '7');
    EXPECT_EQ(out(_1write, big(digits.c_str())), digits) << n;
    std::string negative = "-" + digits;
    EXPECT_EQ(out(_1write, big(negative.c_str())), negative) << n;
  }
  std::string power = "1" + std::string(5000, '0');
  EXPECT_EQ(out(_1write, big(power.c_str())), power);
}

TEST_F(WriterTest, Floats) {
  check({
      {_1write, real(1.0), "1.0"},
      {_1write, real(0.5), "0.5"},
      {_1write, real(-0.5), "-0.5"},
      {_1write, real(1.0e9), "1000000000.0"},
      {_1write, real(1.0e10), "1e+10"},
      {_1write, real(3.14159265358979), "3.141592654"},
      {_1writeq, compound("f", {real(2.5)}), "f(2.5)"},
  });
}

TEST_F(WriterTest, AddressBoxesShowTheWholeWord) {
  CELL *box = _Pmgfalloc(2);
  box[0] = addr_header;
  box[1] = CELL(0xdeadbeefcafe1234u);
  EXPECT_EQ(out(_1write, ref_to(box)), "0xdeadbeefcafe1234");
}

// ---- variables ----

TEST_F(WriterTest, VariablesAreNumberedByTheirPlace) {
  // The first global-stack cell lies one word below the base, the first local-stack
  // cell one word below the trail base.
  CELL g1 = var_cell(_Pmgfalloc(1));
  CELL g2 = var_cell(_Pmgfalloc(1));
  CELL l1 = var_cell(P.trailbase - 1);
  CELL l3 = var_cell(P.trailbase - 3);
  CELL heap = var_cell(_Pmhalloc(1));
  check({
      {_1write, g1, "_2"},
      {_1write, g2, "_4"},
      {_1write, l1, "_3"},
      {_1write, l3, "_7"},
      {_1write, heap, "_"},
      {_1write, make_framevar(16), "_"},
      {_1write, make_skelvar(3), "_"},
      {_1write, compound("f", {g1, g1, l1}), "f(_2,_2,_3)"},
  });
  set_style(nil());
  EXPECT_EQ(out(_1write, compound("f", {g1, l1})), "f(_,_)");
}

// ---- lists and strings ----

TEST_F(WriterTest, CodeListsAndStrings) {
  CELL a = atom("a"), b = atom("b");
  check({
      {_1write, codes("abc"), "[97,98,99]"},
      {_1display, codes("abc"), "\"abc\""},
      {_1writeq, codes("abc"), "\"abc\""},
      {_1writeq, codes("a\"b"), "\"a\"\"b\""},
      // writeq doubles a backslash so that it does not read back as an escape
      {_1writeq, codes("a\\b"), "\"a\\\\b\""},
      {_1display, codes("a\\b"), "\"a\\b\""},
      {_1writeq, list({make_int('a'), make_int(0)}), "[97,0]"},
      {_1writeq, list({make_int('a'), make_int(300000)}), "[97,300000]"},
      {_1writeq, list({make_int('a'), make_int(65536 + 'a')}), "[97,65633]"},
      {_1writeq, list({make_int('a'), make_int(-1)}), "[97,-1]"},
      {_1writeq, list({make_int('a'), make_int(1)}), "[97,1]"},
      {_1writeq, list({make_int('a')}, make_int('b')), "[97|98]"},
      {_1writeq, nil(), "[]"},
      {_1writeq, list({a, b}, atom("c")), "[a,b|c]"},
      // hiragana codes make a string; full-width ASCII prints as ASCII
      {_1display, list({make_int(1401), make_int(1402)}), "\"\xA4\xA1\xA4\xA2\""},
      {_1display, list({make_int(1333), make_int(1334)}), "\"AB\""},
      // string boxes are written without quotes in every mode
      {_1writeq, string_box("it's"), "it's"},
      {_1display, compound("f", {string_box("x y")}), "f(x y)"},
  });
}

TEST_F(WriterTest, CodeListsUpTo2047CodesAreStrings) {
  for (long n : {2000L, 2047L}) {
    std::string s = out(_1display, code_list(n, 'a'));
    EXPECT_EQ(s, "\"" + std::string(size_t(n), 'a') + "\"") << n;
  }
  for (long n : {2048L, 3000L}) {
    std::string s = out(_1display, code_list(n, 'a'));
    ASSERT_EQ(s.size(), size_t(2 + 3 * n - 1)) << n;
    EXPECT_EQ(s.substr(0, 8), "[97,97,9") << n;
  }
}

// ---- depth limit ----

TEST_F(WriterTest, DepthLimitAndItsMark) {
  _Pmem[MEM_PRINTDEPTH] = make_int(2);
  _Pmem[MEM_DEPTHMARK] = atom("etc");
  CELL x = atom("x");
  check({
      {_1write, compound("f", {compound("g", {compound("h", {x})})}), "f(g(etc))"},
      {_1write, list({make_int(1), make_int(2), make_int(3)}), "[1,2,3]"},
      {_1write, list({make_int(1), make_int(2), make_int(3), make_int(4)}), "[1,2,etc]"},
      {_1write, list({list({list({x})})}), "[[etc]]"},
      {_1write,
       compound("+", {compound("+", {make_int(1), make_int(2)}), make_int(3)}),
       "etc+etc+3"},
  });
  // Without a mark in system cell 26 the writer shows its own.
  _Pmem[MEM_DEPTHMARK] = 0;
  EXPECT_EQ(out(_1write, compound("f", {compound("g", {compound("h", {x})})})), "f(g(...))");
}

// ---- styles ----

TEST_F(WriterTest, CanonicalStyle) {
  set_style(atom("-"));
  CELL a = atom("a"), b = atom("b");
  check({
      {_1writeq, atom("+"), "'+'"},
      {_1writeq, atom("!"), "'!'"},
      {_1writeq, atom(","), "','"},
      {_1writeq, atom("abc"), "abc"},
      {_1writeq, atom("[]"), "[]"},
      {_1writeq, compound("+", {make_int(1), make_int(2)}), "'+'(1,2)"},
      {_1writeq, compound(",", {a, b}), "','(a,b)"},
      {_1write, compound("+", {make_int(1), make_int(2)}), "+(1,2)"},
      {_1write, compound("-", {make_int(1), make_int(-2)}), "-(1,-2)"},
      {_1writeq, list({a, b}), "[a,b]"},
  });
}

TEST_F(WriterTest, ArgumentStyle) {
  set_style(nil());
  CELL a = atom("a"), b = atom("b");
  check({
      {_1write, compound(",", {a, b}), "(a , b)"},
      {_1write, compound(":-", {a, b}), "(a:-b)"},
      {_1write, compound("+", {a, b}), "a+b"},
      {_1write, var_cell(_Pmgfalloc(1)), "_"},
  });
}

TEST_F(WriterTest, TrueStyleIsTheDefault) {
  set_style(atom("true"));
  EXPECT_EQ(out(_1writeq, compound(";", {atom("a"), atom("b")})), "a ; b");
  EXPECT_EQ(out(_1writeq, atom(";")), "';'");
}

// ---- streams and entries ----

TEST_F(WriterTest, EachModeWritesToItsStream) {
  char path[] = "/tmp/writer_testXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string user;
  {
    Capture c(1);
    _Pitell(_Pmfindas(path), "w");
    ASSERT_EQ(_Pierr, 0);
    CELL foo = atom("foo"), bar = atom("bar"), baz = atom("'baz'");
    _1write(&foo);
    _1writeq(&baz);
    _1puta(&foo);
    _1display(&bar);
    _1ttyputa(&bar);
    _Pitold();
    user = c.text();
  }
  FILE *f = fopen(path, "r");
  ASSERT_NE(f, nullptr);
  std::string file;
  for (int ch; (ch = fgetc(f)) != EOF;) file += char(ch);
  fclose(f);
  unlink(path);
  EXPECT_EQ(file, "foo'''baz'''foo");
  EXPECT_EQ(user, "barbar");

  EXPECT_EQ(err(_1disp_error, compound("f", {atom("A b")})), "f(A b)");
  EXPECT_EQ(err(_Pbferror, atom("oops")), "oops");
}

TEST_F(WriterTest, TextSinksWriteEveryVariableAsUnderscore) {
  CELL term = compound("f", {var_cell(_Pmgfalloc(1)), codes("ab"), atom("c d")});
  _Pbfiwrite(&term);
  EXPECT_EQ(sink_text, "f(_,\"ab\",c d)");
  sink_text.clear();
  _Pbfkwrite(&term);
  EXPECT_EQ(sink_text, "f(_,\"ab\",c d)");
}

TEST_F(WriterTest, AtomicWriters) {
  check({
      {_1puta, atom("hello world"), "hello world"},
      {_1puta, make_int(-3), "-3"},
      {_1puta, real(1.5), "1.5"},
  });
  EXPECT_EQ(out(_1ttyputa, atom("x")), "x");
  CELL t = compound("f", {atom("x")});
  {
    Capture c(1);
    _1puta(&t);
    EXPECT_EQ(c.text(), "");
  }
  EXPECT_EQ(raised.cls, 6);
  EXPECT_EQ(raised.code, 0);
  raised = none;
  {
    Capture c(1);
    _1ttyputa(&t);
    EXPECT_EQ(c.text(), "");
  }
  EXPECT_EQ(raised.cls, 6);
  EXPECT_EQ(raised.code, 0);
}

TEST_F(WriterTest, AnUnknownCellIsAnError) {
  CELL *box = _Pmgfalloc(2);
  box[0] = 0x11;  // a box tag that no term uses
  box[1] = 0;
  CELL t = ref_to(box);
  Capture c(1);
  _1write(&t);
  EXPECT_EQ(raised.cls, 6);
  EXPECT_EQ(raised.code, 0);
}

// ---- interrupts ----

TEST_F(WriterTest, NothingIsWrittenWhileAnInterruptIsPending) {
  P.pending = PENDING_ABORT;
  EXPECT_EQ(out(_1write, compound("f", {atom("a"), codes("abc")})), "");
  EXPECT_EQ(out(_1display, codes("abc")), "");
  P.pending = PENDING_NONE;
  // An interrupt requested in the middle stops the output there.
  sink_interrupt_after = 4;
  CELL term = list({atom("abc"), atom("def"), atom("ghi")});
  _Pbfiwrite(&term);
  EXPECT_EQ(sink_text, "[abc");
}

// ---- long lists and deep terms ----

TEST_F(WriterTest, AMillionElementListNeedsNoStack) {
  const long n = 1000000;
  engine_with_global(3 * n + 100000);
  CELL l = code_list(n, '7');
  // By default a list shows its first 32767 elements and the mark.
  std::string s = out(_1write, l);
  EXPECT_EQ(s.size(), size_t(1 + 3 * 32767 + 3 + 1));
  EXPECT_EQ(s.substr(s.size() - 7), "55,...]");
  _Pmem[MEM_PRINTDEPTH] = make_int(2 * n);
  s = out(_1write, l);
  ASSERT_EQ(s.size(), size_t(2 + 3 * n - 1));
  EXPECT_EQ(s.substr(0, 7), "[55,55,");
  EXPECT_EQ(s.substr(s.size() - 4), ",55]");
  s = out(_1display, l);
  EXPECT_EQ(s.size(), size_t(2 + 3 * n - 1));
}

// The limit, not the C stack, decides here: the write runs on a thread with room for
// 32767 levels in any build.
TEST_F(WriterTest, NestingStopsAtTheDefaultDepth) {
  const long depth = 40000;
  engine_with_global(7 * depth + 100000);
  CELL t = atom("x");
  for (long i = 0; i < depth; ++i) t = compound("f", {t});
  CELL conj = atom("a");
  for (long i = 0; i < depth; ++i) conj = compound(",", {atom("a"), conj});
  std::string nested, conjunction;
  run_with_stack(256 << 20, [&] {
    nested = out(_1write, t);
    conjunction = out(_1write, conj);
  });
  std::string want;
  for (int i = 0; i < 32767; ++i) want += "f(";
  want += "..." + std::string(32767, ')');
  EXPECT_TRUE(nested == want) << nested.size() << " characters";
  // A long conjunction nests on its right argument; at the last level both arguments
  // lie beyond the limit.
  want.clear();
  for (int i = 1; i < 32767; ++i) want += "a , ";
  want += "... , ...";
  EXPECT_TRUE(conjunction == want) << conjunction.size() << " characters";
}

// Beyond what the C stack holds the term is cut as at the depth limit: on a small
// thread stack with the default limit, and on the main stack with no useful limit.
TEST_F(WriterTest, DeepTermsStayWithinTheCStack) {
  const long depth = 300000;
  engine_with_global(4 * depth + 100000);
  CELL t = atom("x");
  for (long i = 0; i < depth; ++i) t = compound("-", {t});
  std::string small;
  run_with_stack(1 << 20, [&] { small = out(_1write, t); });
  ASSERT_GT(small.size(), size_t(0));
  EXPECT_NE(small.find("- (- (...)"), std::string::npos);
  EXPECT_EQ(small.back(), ')');

  _Pmem[MEM_PRINTDEPTH] = make_int(1000000000);
  std::string s = out(_1write, t);
  EXPECT_LT(s.size(), size_t(3 * depth));
  EXPECT_NE(s.find("- (- (...)"), std::string::npos);
  EXPECT_EQ(s.back(), ')');
}

}  // namespace
