// parser_test.cpp: clauses read from a file, from user input and from a text source:
// the terms built (compared in canonical form), operator precedence, prefix minus,
// lists, braces, strings, integer forms, the variable table, syntax errors and the
// recovery after them, the end of the input and the limits of the parse area.
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bf1.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "op.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

// ---- canonical form of a read term ----

// Writes terms as name(args), lists in brackets, variables by their table names (an
// anonymous one as _ and its table position).
class Printer {
 public:
  // The table is a compound whose arguments alternate between a variable's cell and its name, so n
  // is half the arity: arity 8 means four variables, with cells at names + 2, + 4, + 6 and + 8. A
  // clause without variables has a bare atom here and leaves the map empty.
  explicit Printer(const CELL *names) {
    if (!is_functor(names[0])) return;
    unsigned n = arity_of_word(names[1]) / 2;
    for (unsigned i = 0; i < n; ++i) {
      std::string name = box_text(ref_target(names[3 + 2 * i]));
      // Anonymous variables all share the name _, so the table position tells them apart: in X =
      // f(X, _, Y, _) they print as _1 and _3.
      if (name == "_") name += std::to_string(i);
      vars_[names + 2 + 2 * i] = name;
    }
  }
  // Recursion goes into elements and arguments, while list tails are followed in a loop, so C
  // stack use grows with nesting and not with list length.
  std::string show(CELL *t) {
    t = deref(t);
    CELL c = *t;
    // After deref, t is the address of the unbound cell itself, which is the key of vars_. A
    // variable that did not fit in the table prints as ?var.
    if (is_var(c)) return vars_.count(t) ? vars_[t] : "?var";
    if (is_atom(c)) return atom(atom_of(c));
    if (is_int(c)) return std::to_string(int_of(c));
    if (tag_of(c) == T_LONG) {
      char buf[128];
      Pvl_toas(t, sizeof buf, buf);
      return buf;
    }
    if (tag_of(c) == T_REAL) {
      char buf[64];
      snprintf(buf, sizeof buf, "%.15g", _Prvalof8(t));
      std::string s = buf;
      // %.15g drops the fraction of a whole number, so 1500 becomes 1500.0 and stays distinct from
      // the integer. The letters e and n leave exponents, inf and nan as they are.
      if (s.find_first_of(".en") == std::string::npos) s += ".0";
      return s;
    }
    if (!is_functor(c)) return "?cell";
    unsigned n = arity_of_word(t[1]);
    if (atom_of(c) == _P_dot && n == 2) {
      std::string s = "[" + show(t + 2);
      CELL *tail = deref(t + 3);
      while (is_functor(*tail) && atom_of(*tail) == _P_dot && arity_of_word(tail[1]) == 2) {
        s += "," + show(tail + 2);
        tail = deref(tail + 3);
      }
      // Only a tail other than [] is written, so [a|[b]] prints as [a,b] but a.b as [a|b].
      if (*tail != make_atom(_P_nil)) s += "|" + show(tail);
      return s + "]";
    }
    std::string s = atom(atom_of(c)) + "(";
    for (unsigned i = 0; i < n; ++i) s += (i ? "," : "") + show(t + 2 + i);
    return s + ")";
  }

 private:
  // Quotes go only round the comma, the bar and the empty name, which would be confused with the
  // punctuation of the canonical form. Other names stay bare, so 'hello world' is expected without
  // quotes.
  static std::string atom(CELL a) {
    std::string s = box_text(atom_name(a));
    return s == "," || s == "|" || s.empty() ? "'" + s + "'" : s;
  }
  std::map<const CELL *, std::string> vars_;
};

// Most tests go through read or next, which turn a parse into one string to compare. Tests that
// look at cells, limits or other sources call _Poparse themselves.
class ParserTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = make_temp_dir("orv-parser");
    _Pierr = 0;
  }
  // The selected input, the error code, the saved message and the abort guard are globals, so they
  // are cleared here to keep one test's error from showing up in the next.
  void TearDown() override {
    _Pireset();
    _Pierr = 0;
    _Pierrsave_set(nullptr);
    _Pguarded = 0;
    std::filesystem::remove_all(dir_);
  }

  // Starts the engine again with the test sizes, except for the global stack. Callers do this
  // before they open their input and parse, since the terms they examine belong to the new engine.
  void big_engine(long global) {
    EngineSizes sizes = test_sizes();
    sizes.global = global;
    start_engine(sizes);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // Selects a file holding the text as the current input.
  void open_text(const std::string &bytes) {
    // The counter gives each text its own file, in0, in1 and so on, so a later text never
    // overwrites the file of an earlier one in the same test.
    see_file(path("in" + std::to_string(files_++)), bytes);
  }

  // The next clause of the current input in canonical form; "error: message" after a
  // syntax error. What the reader reports goes to errors_.
  std::string next() {
    // Descriptor 2 is captured for this one parse only. Each call replaces errors_, so a test must
    // check it before it reads the next clause.
    Capture capture(2, path("err"));
    parse_pair *r = _Poparse(_Piget0, 4);
    errors_ = capture.text();
    return shown(r);
  }
  static std::string shown(const parse_pair *r) {
    // A null term marks a syntax error, and the variable table must then be null too. The message
    // comes from the global _Pierrsave, so it has to be fetched before another parse can change
    // it.
    if (!r->term) {
      EXPECT_EQ(r->names, nullptr);
      return std::string("error: ") + (_Pierrsave ? _Pierrsave : "?");
    }
    return Printer(r->names).show(r->term);
  }
  // The first clause of a text.
  std::string read(const std::string &text) {
    open_text(text);
    return next();
  }

  std::string dir_, errors_;
  int files_ = 0;
};

// A row of the tables below: the text to read and its canonical form, or for syntax errors the
// message without the "error: " prefix.
struct Case {
  std::string input, want;
};

// ---- terms ----

TEST_F(ParserTest, OperatorTerms) {
  // The rows fix associativity and argument bounds: a - b - c groups to the left and 2 ** 3 ** 4
  // to the right. In f(a :- b, c) the operator takes the comma into its right side, so f gets one
  // argument, while f(a, b) has two.
  const Case cases[] = {
      {"a - b - c. ", "-(-(a,b),c)"},
      {"a , b , c. ", "','(a,','(b,c))"},
      {"2 ** 3 ** 4. ", "**(2,**(3,4))"},
      {"1 + 2 * 3 - 4. ", "-(+(1,*(2,3)),4)"},
      {"(1 + 2) * 3. ", "*(+(1,2),3)"},
      {"a :- b, c ; d -> e. ", ":-(a,;(','(b,c),->(d,e)))"},
      {"a :- \\+ b. ", ":-(a,\\+(b))"},
      {"p :- \\+ a, b. ", ":-(p,','(\\+(a),b))"},
      {"\\+ (a, b). ", "\\+(','(a,b))"},
      {"a- (b:-c). ", "-(a,:-(b,c))"},
      {":- dynamic foo. ", ":-(dynamic(foo))"},
      {"cd ../src. ", "cd(../(src))"},
      {"listing foo. ", "listing(foo)"},
      {"- a. ", "-(a)"},
      {"f(a :- b, c). ", "f(:-(a,','(b,c)))"},
      {"f(a, b). ", "f(a,b)"},
      {"f(a;b). ", "f(;(a,b))"},
      {"f(a|b). ", "f('|'(a,b))"},
      {"f(;, '|', -, []). ", "f(;,'|',-,[])"},
      {"'='(X,Y). ", "=(X,Y)"},
      {"[-]. ", "[-]"},
      {"- . ", "-"},
      {"(:-). ", ":-"},
      {"a.b. ", "[a|b]"},
      {"X = 'hello world'. ", "=(X,hello world)"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.input), c.want) << c.input;
}

TEST_F(ParserTest, PrefixMinusFoldsNumbers) {
  // A prefix minus merges with its operand only when that operand is a number: - (-1) becomes 1,
  // but - (1 + 2) stays a compound. The row -0.0 checks that the sign of a zero survives.
  const Case cases[] = {
      {"- 1. ", "-1"},
      {"- (1). ", "-1"},
      {"- (-1). ", "1"},
      {"-1 + 2. ", "+(-1,2)"},
      {"2 * (-1). ", "*(2,-1)"},
      {"a = -1. ", "=(a,-1)"},
      {"- 1.5. ", "-1.5"},
      {"- (1,2). ", "-(','(1,2))"},
      {"- a. ", "-(a)"},
      {"- (1 + 2). ", "-(+(1,2))"},
      {"-18446744073709551616. ", "-18446744073709551616"},
      {"-0.0. ", "-0.0"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.input), c.want) << c.input;
}

// Where an operand is expected, any atom directly followed by "(" opens a compound; after
// an operand an infix operator so followed stays infix.
TEST_F(ParserTest, FunctionalNotationForEveryAtom) {
  // The blank decides: -(1) is a compound with one argument, whereas - (1) in the test above folds
  // to -1. After an operand the parenthesis only groups, so in G^D^(G, a) the second ^ gets one
  // comma term as its right side.
  const Case cases[] = {
      {"X = ^(x,2). ", "=(X,^(x,2))"},
      {"+(1,2). ", "+(1,2)"},
      {"=(X,Y). ", "=(X,Y)"},
      {"-(1). ", "-(1)"},
      {"-(1,2). ", "-(1,2)"},
      {"-(-(1)). ", "-(-(1))"},
      {"\\+(a, b). ", "\\+(a,b)"},
      {"[-(1), +(a)]. ", "[-(1),+(a)]"},
      {"f(=(a), *(b)). ", "f(=(a),*(b))"},
      {"a = -(1). ", "=(a,-(1))"},
      {"- -(1). ", "-(-(1))"},
      {":-(a). ", ":-(a)"},
      {"'-'(1). ", "-(1)"},
      {"foo(a). ", "foo(a)"},
      // after an operand
      {"1+(2+3). ", "+(1,+(2,3))"},
      {"G^D^(G, a). ", "^(G,^(D,','(G,a)))"},
      {"1-(-2). ", "-(1,-2)"},
      {"a-(b:-c). ", "-(a,:-(b,c))"},
      {"a=(b). ", "=(a,b)"},
      {"X = a mod(3). ", "=(X,mod(a,3))"},
      {"- = (a). ", "=(-,a)"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.input), c.want) << c.input;
}

// "-" directly followed by a number where an operand is expected is a negative number.
TEST_F(ParserTest, NegativeNumbersAfterOperators) {
  // What stands before the minus matters, not the spacing there: a -1 is a subtraction because a
  // is an operand, while 2 * -1 has a negative number. In - - 1 the first minus is an atom and the
  // second infix, but - -1 applies a prefix minus to -1 and gives 1.
  const Case cases[] = {
      {"2 * -1. ", "*(2,-1)"},
      {"2 + -1. ", "+(2,-1)"},
      {"1 - -1. ", "-(1,-1)"},
      {"a- -1. ", "-(a,-1)"},
      {"[-1]. ", "[-1]"},
      {"[a|-1]. ", "[a|-1]"},
      {"{-1}. ", "{}(-1)"},
      {"f(-1, -2.5). ", "f(-1,-2.5)"},
      {"2 ** -1. ", "**(2,-1)"},
      {"-2 ** 2. ", "**(-2,2)"},
      {"a = -0'a. ", "=(a,-97)"},
      {"X is 2 * -18446744073709551616. ", "is(X,*(2,-18446744073709551616))"},
      {"0 - -9223372036854775808. ", "-(0,-9223372036854775808)"},
      {"a-1. ", "-(a,1)"},
      {"a - 1. ", "-(a,1)"},
      {"a -1. ", "-(a,1)"},
      {"1-1. ", "-(1,1)"},
      {"- - 1. ", "-(-,1)"},
      {"- -1. ", "1"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.input), c.want) << c.input;
}

TEST_F(ParserTest, ListsBracesAndStrings) {
  // A string reads as the list of its character codes, with a doubled quote giving one 34. In
  // '\x41\b' the second backslash closes the hexadecimal escape, so the name is Ab.
  const Case cases[] = {
      {"[a,b|c]. ", "[a,b|c]"},
      {"[a]. ", "[a]"},
      {"[a|[b]]. ", "[a,b]"},
      {"[]. ", "[]"},
      {"[ ]. ", "[]"},
      {"[a, f(b, [c]), (d, e)]. ", "[a,f(b,[c]),','(d,e)]"},
      {"[a :- b, c]. ", "[:-(a,','(b,c))]"},
      {"[(a :- b), c]. ", "[:-(a,b),c]"},
      {"{a,b}. ", "{}(','(a,b))"},
      {"{}. ", "{}"},
      {"{ }. ", "{}"},
      {"{[x]}. ", "{}([x])"},
      {"\"abc\". ", "[97,98,99]"},
      {"\"\". ", "[]"},
      {"\"a\"\"b\". ", "[97,34,98]"},
      {"f(\"x\", 'y', z). ", "f([120],y,z)"},
      {"'\\x41\\b'. ", "Ab"},
      {"X = [0'a, 0'''] . ", "=(X,[97,39])"},
      {"[0x1F, 0b101, 0o17, 1.5e3, 2e-2]. ", "[31,5,15,1500.0,0.02]"},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.input), c.want) << c.input;
}

TEST_F(ParserTest, LongStringsAndArguments) {
  std::string s = read("\"" + std::string(10000, 'a') + "\". ");
  // Every element prints as 97: 20000 digits, 9999 commas and two brackets make 30001 characters.
  EXPECT_EQ(s.size(), 10000u * 3 + 1);
  std::string args;
  for (int i = 0; i < 1000; ++i) args += (i ? "," : "") + std::to_string(i);
  std::string t = read("f(" + args + "). ");
  EXPECT_EQ(t, "f(" + args + ")");
}

// ---- integers ----

TEST_F(ParserTest, IntegersAreCanonical) {
  struct Row {
    const char *text;
    long limbs;   // -1 immediate, 0 one-word box, n limbs
  };
  // The values sit on both sides of each change of form. Immediates run from -2^55 to 2^55 - 1, a
  // one-word box takes the rest of the signed 64-bit range, and beyond it limbs of 32 bits are
  // counted: 2^63 needs two, 2^64 needs three.
  const Row rows[] = {
      {"5", -1},
      {"0000000005", -1},
      {"8388608", -1},
      {"36028797018963967", -1},
      {"-36028797018963968", -1},
      {"36028797018963968", 0},
      {"-36028797018963969", 0},
      {"9223372036854775807", 0},
      {"-9223372036854775808", 0},
      {"9223372036854775808", 2},
      {"18446744073709551616", 3},
      {"123456789012345678901234567890", 4},
      {"0x7FFFFFFFFFFFFF", -1},
      {"0x80000000000000", 0},
      {"0xFFFFFFFFFFFFFFFF", 2},
  };
  for (const Row &r : rows) {
    open_text(std::string(r.text) + ". ");
    parse_pair *p = _Poparse(_Piget0, 4);
    ASSERT_NE(p->term, nullptr) << r.text;
    CELL *t = deref(p->term);
    if (r.limbs < 0) {
      EXPECT_TRUE(is_int(*t)) << r.text;
    } else {
      ASSERT_EQ(tag_of(*t), unsigned(T_LONG)) << r.text;
      // The payload of the box's header cell is the limb count, with 0 standing for the one-word
      // form.
      EXPECT_EQ(long(upayload(*t)), r.limbs) << r.text;
    }
    char buf[64];
    if (is_int(*t)) snprintf(buf, sizeof buf, "%ld", long(int_of(*t)));
    else Pvl_toas(t, sizeof buf, buf);
    // Texts with leading zeros or a 0x prefix do not print as they were written, so they are left
    // out here; two of the hexadecimal values are compared in decimal after the loop.
    if (r.text[0] != '0') {
      EXPECT_STREQ(buf, r.text);
    }
  }
  EXPECT_EQ(read("0x7FFFFFFFFFFFFF. "), "36028797018963967");
  EXPECT_EQ(read("0xFFFFFFFFFFFFFFFF. "), "18446744073709551615");
}

// ---- variables ----

TEST_F(ParserTest, VariableTableInOrderOfFirstAppearance) {
  open_text("X = f(X, _, Y, _). ");
  parse_pair *r = _Poparse(_Piget0, 4);
  ASSERT_NE(r->term, nullptr);
  const CELL *names = r->names;
  ASSERT_EQ(names[0], make_functor(_P_uvtab));
  // Four variables with two arguments each: both underscores get an entry of their own, while the
  // second X adds none.
  ASSERT_EQ(arity_of_word(names[1]), 8u);
  const char *want[] = {"X", "_", "Y", "_"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(is_var(names[2 + 2 * i]));
    EXPECT_EQ(box_text(ref_target(names[3 + 2 * i])), want[i]);
  }
  EXPECT_EQ(Printer(names).show(r->term), "=(X,f(X,_1,Y,_3))");
  // The clause's variables are the table's cells.
  CELL *eq = deref(r->term);
  // Addresses are compared, not names: an occurrence in the clause must lead to the very cell in
  // the table, or a binding made through one would not be seen through the other.
  EXPECT_EQ(deref(eq + 2), names + 2);
  CELL *f = deref(eq + 3);
  EXPECT_EQ(deref(f + 2), names + 2);
  EXPECT_EQ(deref(f + 3), names + 4);
  EXPECT_EQ(deref(f + 5), names + 8);
}

TEST_F(ParserTest, ClauseWithoutVariablesHasTheAtomAsTable) {
  open_text("foo(bar). ");
  parse_pair *r = _Poparse(_Piget0, 4);
  ASSERT_NE(r->term, nullptr);
  // With no variables the table is the bare atom and not a compound of arity 0, so code that reads
  // names[1] must first test for a functor, as Printer does.
  EXPECT_EQ(*r->names, make_atom(_P_uvtab));
}

// There are 40000 distinct variables in 40002 arguments, as V39999 and V0 occur again at the end.
// The table overflows, yet the term itself must stay whole.
TEST_F(ParserTest, ManyVariables) {
  big_engine(2000000);
  std::string text = "f(";
  for (int i = 0; i < 40000; ++i) text += (i ? ",V" : "V") + std::to_string(i);
  text += ", V39999, V0). ";
  Capture capture(2, path("many"));
  open_text(text);
  parse_pair *r = _Poparse(_Piget0, 4);
  EXPECT_EQ(capture.text(), "\nCompound term truncated.\n");
  ASSERT_NE(r->term, nullptr);
  // Each variable takes two arguments, so 32767 pairs, arity 65534, are the most that fit under
  // the arity limit of 65535.
  EXPECT_EQ(arity_of_word(r->names[1]), 2u * 32767);
  CELL *f = deref(r->term);
  ASSERT_EQ(arity_of_word(f[1]), 40002u);
  EXPECT_EQ(deref(f + 2), r->names + 2);
  EXPECT_EQ(deref(f + 2 + 40001), r->names + 2);
  // Arguments 39999 and 40000, counted from 0, are both V39999. It has no table entry, but its
  // occurrences must still share one variable that differs from V39998.
  EXPECT_EQ(deref(f + 2 + 40000), deref(f + 2 + 39999));
  EXPECT_NE(deref(f + 2 + 39999), deref(f + 2 + 39998));
  EXPECT_TRUE(is_var(*deref(f + 2 + 39999)));
}

// ---- syntax errors ----

TEST_F(ParserTest, SyntaxErrorsAndRecovery) {
  // In 2 * - 1 the blank keeps the minus from joining the number, unlike 2 * -1 above. In a \+(b)
  // an operand comes before \+, which is no infix operator, so the reader reports a missing
  // operator instead of opening a compound.
  const Case cases[] = {
      {"12abc. ", "Unexpected character"},
      {"2 * - 1. ", "Operator precedence violation"},
      {"2 + - 1. ", "Operator precedence violation"},
      {"a \\+(b). ", "Operator missing"},
      {"2 * -a. ", "Operator precedence violation"},
      {"f(). ", "Unexpected character"},
      {"[a|]. ", "Unexpected character"},
      {"[a|b,c]. ", "Error in list expression"},
      {"[a|b|c]. ", "Error in list expression"},
      {"a = b = c. ", "Operator precedence violation"},
      {"a mod b mod c. ", "Operator precedence violation"},
      {"a b. ", "Operator missing"},
      {"f(x) g. ", "Operator missing"},
      {"X Y. ", "Operator missing"},
      {"a). ", "Unexpected character"},
      {"f(a]. ", "Unexpected character"},
      {"f(a. ", "Error in compound term"},
      {"(a. ", "Operator precedence violation"},
      {"{a. ", "Error in compound term"},
      {"[a. ", "Error in list expression"},
      {"a :- . ", "Operator precedence violation"},
      {std::string(2049, 'x') + ". ", "Name too long"},
  };
  for (const Case &c : cases) {
    open_text(c.input + "next. ");
    EXPECT_EQ(next(), "error: " + c.want) << c.input;
    EXPECT_EQ(_Pierr, IOERR_SYNTAX) << c.input;
    EXPECT_NE(errors_.find("\nSyntax error...\n"), std::string::npos) << c.input;
    // Recovery must stop right after the full stop of the bad clause: stopping earlier would yield
    // its remains, and going further would lose this clause.
    EXPECT_EQ(next(), "next") << c.input;
  }
}

TEST_F(ParserTest, SyntaxErrorReport) {
  open_text("2 * - 1.\nok.\n");
  EXPECT_EQ(next(), "error: Operator precedence violation");
  // The report gives the text read up to and including the offending token, then the message, then
  // the rest that recovery skipped.
  EXPECT_EQ(errors_, "\nSyntax error...\n2 * -\nOperator precedence violation.\n 1.\n\n");
  EXPECT_EQ(P.status, STATUS_FAIL);
  EXPECT_EQ(next(), "ok");
  open_text("p(a,\n  b c).\nq.\n");
  EXPECT_EQ(next(), "error: Operator missing");
  EXPECT_EQ(errors_, "\nSyntax error...\np(a,\n  b c\nOperator missing.\n).\n\n");
  // The error line is that of the token c, while the top line is where the clause began.
  EXPECT_EQ(_Pierrline, 2);
  EXPECT_EQ(_Pitopline, 1);
  EXPECT_EQ(next(), "q");
  // The text holds three newlines, so the count reaches 4 only if the newline after q. has been
  // consumed as well.
  EXPECT_EQ(_Pinfcb->line, 4);
}

TEST_F(ParserTest, ErrorFromUserInputSkipsOnlyTheLine) {
  // The first line has no full stop, so skipping to the next one, as for a file, would also
  // swallow ok. on the second line.
  std::string p = path("stdin");
  std::ofstream(p, std::ios::binary) << "foo bar baz qux quux corge grault\nok.\n";
  StdinFrom in(p);
  Capture capture(2, path("err-user"));
  parse_pair *r = _Poparse(_Piget0, 0);
  EXPECT_EQ(r->term, nullptr);
  r = _Poparse(_Piget0, 0);
  std::string text = capture.text();
  EXPECT_EQ(shown(r), "ok");
  // The echo of the skipped rest ends after 20 characters, before grault, although the whole line
  // is discarded.
  EXPECT_EQ(text, "\nSyntax error...\nfoo bar\nOperator missing.\n baz qux quux corge \n");
}

TEST_F(ParserTest, ErrorFromATextIsSilent) {
  // For a text source nothing is written to descriptor 2, and the error shows only in the result
  // and the saved message. Reading past the last clause is an error here, where a file yields
  // end_of_file.
  set_source_text("a b. f(X, 'a\\n'). ");
  Capture capture(2, path("err-text"));
  parse_pair *r = _Poparse(text_source, 0);
  EXPECT_EQ(shown(r), "error: Operator missing");
  r = _Poparse(text_source, 0);
  EXPECT_EQ(shown(r), "f(X,a\\n)");
  r = _Poparse(text_source, 0);
  EXPECT_EQ(shown(r), "error: Unexpected character");
  EXPECT_EQ(capture.text(), "");
}

// ---- the end of the input ----

TEST_F(ParserTest, EndOfInput) {
  // At the end of a file the full stop may be missing after a plain atom or compound, but a :- b
  // without one is an error. An empty or comment-only input yields the atom end_of_file.
  EXPECT_EQ(read(""), "end_of_file");
  EXPECT_EQ(read("  % only a comment\n /* and another */ "), "end_of_file");
  EXPECT_EQ(read("a"), "a");
  EXPECT_EQ(read("f(X, Y) % no full stop"), "f(X,Y)");
  EXPECT_EQ(read("a :- b"), "error: Operator missing");
  EXPECT_EQ(read("a."), "a");
  EXPECT_EQ(read("f(X, Y)."), "f(X,Y)");
  EXPECT_EQ(read("f(a"), "error: Error in compound term");
  EXPECT_EQ(read("\"abc"), "error: EOF encountered in string/comment");
  open_text("a. b.\n");
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "b");
  EXPECT_EQ(next(), "end_of_file");
  // Earlier reads in this test failed, so the 0 shows that the error code does not linger and that
  // reaching the end is not an error.
  EXPECT_EQ(_Pierr, 0);
}

TEST_F(ParserTest, TopLineIsTheFirstTokensLine) {
  open_text("\n\n  foo(a,\n b).\n");
  EXPECT_EQ(next(), "foo(a,b)");
  EXPECT_EQ(_Pitopline, 3);
}

TEST_F(ParserTest, OperatorDefinitionsTakeEffect) {
  // Priority 700 with type xfx makes likes an infix operator, and priority 0 takes it away again.
  // The last step does the same to the bar, after which [a|b] fails: the list syntax relies on the
  // bar's operator entry.
  CELL pri = make_int(700), type = make_atom(_P_xfx), name = make_atom(_Pmfindas("likes"));
  ASSERT_EQ(_3op(&pri, &type, &name), 1);
  EXPECT_EQ(read("john likes mary. "), "likes(john,mary)");
  pri = make_int(0);
  _3op(&pri, &type, &name);
  EXPECT_EQ(read("john likes mary. "), "error: Operator missing");
  pri = make_int(0);
  name = make_atom(_P_vert);
  _3op(&pri, &type, &name);
  EXPECT_EQ(read("[a|b]. "), "error: Operator missing");
}

// ---- limits ----

TEST_F(ParserTest, AMillionElementListNeedsNoStack) {
  big_engine(10000000);
  std::string text = "[";
  for (int i = 0; i < 1000000; ++i) text += i ? ",7" : "7";
  text += "].\n";
  open_text(text);
  parse_pair *r = _Poparse(_Piget0, 4);
  ASSERT_NE(r->term, nullptr);
  long n = 0;
  CELL *t = deref(r->term);
  while (is_functor(*t) && atom_of(*t) == _P_dot) {
    // A wrong element ends the walk early, so both the count and the final test for [] fail.
    if (t[2] != make_int(7)) break;
    ++n;
    t = deref(t + 3);
  }
  EXPECT_EQ(n, 1000000);
  EXPECT_EQ(*t, make_atom(_P_nil));
}

TEST_F(ParserTest, LongOperatorChainsNeedNoStack) {
  big_engine(6000000);
  // The comma nests to the right and + to the left, so the two texts build chains that are deep on
  // opposite sides.
  std::string right, left;
  for (int i = 0; i < 200000; ++i) right += i ? ",a" : "a";
  for (int i = 0; i < 200000; ++i) left += i ? "+1" : "1";
  open_text(right + ".\n" + left + ".\n");
  parse_pair *r = _Poparse(_Piget0, 4);
  ASSERT_NE(r->term, nullptr);
  // The count starts at 1 for the innermost operand, which the loop does not enter: 199999
  // operators join 200000 operands. The walk follows the second argument here and the first one
  // below.
  long n = 1;
  for (CELL *t = deref(r->term); is_functor(*t); t = deref(t + 3)) ++n;
  EXPECT_EQ(n, 200000);
  r = _Poparse(_Piget0, 4);
  ASSERT_NE(r->term, nullptr);
  n = 1;
  for (CELL *t = deref(r->term); is_functor(*t); t = deref(t + 2)) ++n;
  EXPECT_EQ(n, 200000);
}

TEST_F(ParserTest, CompoundOfTooManyArgumentsIsTruncated) {
  big_engine(3000000);
  std::string text = "f(";
  // With the b that follows there are 65537 arguments. The first 65535 are kept and the reader
  // still returns a term, so the last one kept is an a and b is gone.
  for (int i = 0; i < 65536; ++i) text += i ? ",a" : "a";
  text += ",b). ";
  open_text(text);
  Capture capture(2, path("trunc"));
  parse_pair *r = _Poparse(_Piget0, 4);
  EXPECT_EQ(capture.text(), "\nCompound term truncated.\n");
  ASSERT_NE(r->term, nullptr);
  CELL *f = deref(r->term);
  EXPECT_EQ(arity_of_word(f[1]), 65535u);
  EXPECT_EQ(f[2 + 65534], make_atom(_Pmfindas("a")));
}

// Reads a clause of the current input under an abort guard; true when it aborted.
bool parse_aborts() {
  // An abort under the guard jumps back to the setjmp below, which then returns nonzero. The guard
  // is lowered on both ways out, because the jump buffer is no longer valid once this function
  // returns.
  _Pguarded = 1;
  if (setjmp(P.abortjb) != 0) {
    _Pguarded = 0;
    return true;
  }
  _Poparse(_Piget0, 4);
  _Pguarded = 0;
  return false;
}

// An exhausted parse area ends the run as abort/0 does.
TEST_F(ParserTest, StackOverflowInRead) {
  struct Row {
    long global;
    std::string text;
  };
  std::string wide = "[";
  for (int i = 0; i < 20000; ++i) wide += i ? ",a" : "a";
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "f(";
  // The first row has more list elements than the stack has cells. The second opens 100000
  // compounds and never closes them, so space must run out before the end of the text, which would
  // give a syntax error and no abort.
  const Row rows[] = {{6000, wide + "]. "}, {2000000, deep + "a"}};
  for (const Row &row : rows) {
    big_engine(row.global);
    open_text(row.text);
    EXPECT_TRUE(parse_aborts()) << row.global;
    // The next parse starts afresh.
    P.gstack = P.gbase;
    // parse_aborts only lowers the guard, so the global stack and the trail are emptied by hand
    // before the same engine reads again.
    P.trail = P.trailbase;
    EXPECT_EQ(read("ok. "), "ok");
  }
}

}  // namespace
