// io_builtins_test.cpp: the I/O builtins called as the machine calls them: selecting,
// opening and closing files and pipes, the log and rename, characters of the current
// and the user streams, reading terms, the kanji settings, the reader's positions and
// $get_note/4. Files live in a fresh temporary directory per test; user streams are
// redirected with dup2 where a test needs them; errors go to a recording handler.
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bf1.h"
#include "bh.h"
#include "bu0.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "i_builtins.h"
#include "m0.h"
#include "m1.h"
#include "o.h"
#include "s.h"
#include "test_support.h"

namespace {

// Drives the builtins directly from C++ and checks their return value, the bindings they leave and
// the error in raised. Small helpers turn text into argument cells and results back into strings
// or codes, so that a test reads as a sequence of Prolog calls. The current streams, the table
// _Pifcb, the file-error switch and the settings in P are shared by the whole engine, so calls
// inside a test depend on those before them, and TearDown has to undo them. With file errors off,
// a failed open or read just returns 0; after _0fileerrors the same call also reports through
// raised.
class IoBuiltinsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = make_temp_dir("orv-io");
    // The tests check the first error a call raises.
    record_errors(Keep::first);
    _Pierr = 0;
    kanjimode_ = P.kanjimode;
    kanjicode_ = P.kanjicode;
  }
  // Runs even when an ASSERT has left a test early, so the cleanup belongs here and not at the end
  // of the test bodies. What it resets is global and would otherwise carry over into the next
  // test.
  void TearDown() override {
    _Pireset();
    _Pinolog();
    _0nofileerrors();
    _Pbureseterr();
    _Pierrsave_set(nullptr);
    _Pierr = 0;
    P.kanjimode = kanjimode_;
    P.kanjicode = kanjicode_;
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // A cell holding an atom.
  static CELL *atom(const std::string &text) { return atom_cell(text.c_str()); }
  // A file with the given bytes and the cell of its path atom.
  CELL *file(const std::string &name, const std::string &bytes) const {
    write_file(path(name), bytes);
    return atom(path(name));
  }
  // The clause of the text (without its full stop).
  static CELL *term(const std::string &text) { return read_term(text); }
  // Gives -999 for a cell that is not an integer, so a wrong result type shows up as a failed
  // comparison. No test should therefore expect -999 as a real value.
  static intptr_t int_at(CELL *t) {
    CELL *v = deref(t);
    return is_int(*v) ? int_of(*v) : -999;
  }
  // get0/1 of the current input as a code.
  static intptr_t get0() {
    CELL *c = fresh();
    return _1get0(c) ? int_at(c) : -1;
  }
  // Joins file and command with a slash. A plain file has "[]" as its command, so user input shows
  // as "user/[]" and a pipe as, for example, "[]/printf 'a b'".
  static std::string seeing() {
    CELL *f = fresh(), *c = fresh();
    if (!_2seeing(f, c)) return "?";
    return atom_text(f) + "/" + atom_text(c);
  }
  static std::string telling() {
    CELL *f = fresh(), *c = fresh();
    if (!_2telling(f, c)) return "?";
    return atom_text(f) + "/" + atom_text(c);
  }

  std::string dir_;
  intptr_t kanjimode_ = 0, kanjicode_ = 0;
};

// ---- selecting streams ----

TEST_F(IoBuiltinsTest, EmptyFileNameChangesNothing) {
  CELL *f = file("f", "a");
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  fcb *in = _Pinfcb;
  EXPECT_EQ(_2see(atom(""), atom("[]")), 1);
  EXPECT_EQ(_2see(atom(""), atom("cat")), 1);
  EXPECT_EQ(_2tell(atom(""), atom("[]")), 1);
  EXPECT_EQ(_Pinfcb, in);
  EXPECT_EQ(_Poutfcb, &_Pifcb[STREAM_USER_OUT]);
  int open_blocks = 0;
  // Blocks 4 to 15 are the twelve used for opened files and pipes, and a nonzero name marks one in
  // use. The count of 1 is the file f, so the calls with an empty name took no block.
  for (int i = 4; i < 16; ++i) open_blocks += _Pifcb[i].name != 0;
  EXPECT_EQ(open_blocks, 1);
  EXPECT_EQ(raised, none);
}

TEST_F(IoBuiltinsTest, SeeingAndTellingNameTheCurrentStreams) {
  EXPECT_EQ(seeing(), "user/[]");
  EXPECT_EQ(telling(), "user/[]");
  CELL *f = file("in", "x");
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  EXPECT_EQ(seeing(), path("in") + "/[]");
  ASSERT_EQ(_2tell(atom(path("out")), atom("[]")), 1);
  EXPECT_EQ(telling(), path("out") + "/[]");
  ASSERT_EQ(_2see(atom("user"), atom("[]")), 1);
  EXPECT_EQ(seeing(), "user/[]");
  // Already open: selected again, the next code is the one after the first.
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  // Nothing was read from the file before the switch to user, so its first code is still waiting.
  EXPECT_EQ(get0(), 'x');
  // The current input is the file at this point, so the bound argument "user" does not unify and
  // the call fails.
  EXPECT_EQ(_2seeing(atom("user"), fresh()), 0);
  EXPECT_EQ(_0seen(), 1);
  EXPECT_EQ(_0told(), 1);
  EXPECT_EQ(seeing(), "user/[]");
  EXPECT_EQ(telling(), "user/[]");
  EXPECT_EQ(_0seen(), 1) << "closing a user stream does nothing and succeeds";
}

TEST_F(IoBuiltinsTest, NonAtomArgumentsAreInvalid) {
  using Two = int (*)(CELL *, CELL *);
  using One = int (*)(CELL *);
  // Exactly one of two and one is set in a row, and the loop calls whichever is not null. Argument
  // b is used only with two.
  struct Case {
    const char *what;
    Two two;
    One one;
    const char *a, *b;
  };
  // The rows for two-argument builtins spoil one argument and keep the other an atom, so an error
  // can only come from the argument named in what. A string such as "ls" is a list of codes and is
  // refused like a variable or a number.
  const Case cases[] = {
      {"see/2 file", _2see, nullptr, "1", "[]"},
      {"see/2 command", _2see, nullptr, "f", "X"},
      {"tell/2 file", _2tell, nullptr, "f(x)", "[]"},
      {"tell/2 command", _2tell, nullptr, "f", "\"ls\""},
      {"rename/2 old", _2rename, nullptr, "X", "b"},
      {"rename/2 new", _2rename, nullptr, "a", "2"},
      {"tella/1", nullptr, _1tella, "1.5", nullptr},
      {"log/1", nullptr, _1log, "X", nullptr},
      {"close/1", nullptr, _1close, "[a]", nullptr},
  };
  for (const Case &c : cases) {
    // Without this reset the error of the row before would satisfy the check for a row that raises
    // nothing.
    raised = none;
    if (c.two)
      c.two(term(c.a), term(c.b));
    else
      c.one(term(c.a));
    // The pair holds the error class and its code, the same two numbers that $get_note/4 takes.
    EXPECT_EQ(raised, (Raised{6, 0})) << c.what;
  }
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
}

TEST_F(IoBuiltinsTest, MissingFileFailsOrRaisesByFileErrors) {
  CELL *missing = atom(path("nofile"));
  // File errors are off at the start, so a missing file is an ordinary failure: nothing is raised
  // and _Pierr stays 0.
  EXPECT_EQ(_2see(missing, atom("[]")), 0);
  EXPECT_EQ(raised, none);
  EXPECT_EQ(_Pierr, 0);
  _0fileerrors();
  _2see(missing, atom("[]"));
  EXPECT_EQ(raised, (Raised{4, ENOENT}));
  EXPECT_EQ(_Pierr, 0);
  raised = none;
  // Appending may create a file but not its directory, so the missing "nodir" gives ENOENT. The
  // current output must stay the user's.
  _1tella(atom(path("nodir/f")));
  EXPECT_EQ(raised, (Raised{4, ENOENT}));
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
}

TEST_F(IoBuiltinsTest, TellTruncatesAndTellaAppends) {
  CELL *f = file("out", "old");
  ASSERT_EQ(_2tell(f, atom("[]")), 1);
  _Piputas(STREAM_CURRENT, "one");
  EXPECT_EQ(_0nl(), 1);
  EXPECT_EQ(_0told(), 1);
  EXPECT_EQ(read_file(path("out")), "one\n");
  ASSERT_EQ(_1tella(f), 1);
  _Piputas(STREAM_CURRENT, "two");
  // The file is still open here, so what was written has to be flushed before it can be read back
  // from disk.
  EXPECT_EQ(_0flush(), 1);
  EXPECT_EQ(read_file(path("out")), "one\ntwo");
  EXPECT_EQ(_0told(), 1);
}

TEST_F(IoBuiltinsTest, PipesRunTheCommandWithTheQuotedName) {
  // With "[]" as the file the command runs as it stands, without a name added to it.
  ASSERT_EQ(_2see(atom("[]"), atom("printf 'a b'")), 1);
  EXPECT_EQ(seeing(), "[]/printf 'a b'");
  EXPECT_EQ(get0(), 'a');
  EXPECT_EQ(get0(), ' ');
  EXPECT_EQ(get0(), 'b');
  EXPECT_EQ(get0(), 0);
  EXPECT_EQ(_0seen(), 1);
  // A name with a blank, a quote and a command separator stays one argument; the
  // shell runs in the test directory, so a split name would create "hacked" there.
  std::string odd = "it's; touch hacked";
  write_file(path(odd), "content");
  std::filesystem::path cwd = std::filesystem::current_path();
  // The name in odd is relative, so cat finds the file only while the test directory is the
  // current one.
  std::filesystem::current_path(dir_);
  ASSERT_EQ(_2see(atom(odd), atom("cat")), 1);
  EXPECT_EQ(seeing(), odd + "/cat");
  EXPECT_EQ(get0(), 'c');
  EXPECT_EQ(_0seen(), 1);
  std::filesystem::current_path(cwd);
  CELL *g = atom(path("out put"));
  // The quoted name follows the command, which makes the shell line "cat > '.../out put'". The
  // blank in the name would otherwise split it into two words.
  ASSERT_EQ(_2tell(g, atom("cat >")), 1);
  EXPECT_EQ(telling(), path("out put") + "/cat >");
  _Piputas(STREAM_CURRENT, "through");
  EXPECT_EQ(_0told(), 1);
  // The read comes right after told/0, so closing a pipe must wait until the command has finished
  // writing.
  EXPECT_EQ(read_file(path("out put")), "through");
  EXPECT_FALSE(std::filesystem::exists(path("hacked")));
}

TEST_F(IoBuiltinsTest, ThirteenthOpenGivesTooManyFiles) {
  // Twelve files fill blocks 4 to 15. They stay open although only the last one is current, so the
  // next open finds no block.
  for (int i = 0; i < 12; ++i)
    ASSERT_EQ(_2see(file("f" + std::to_string(i), "x"), atom("[]")), 1) << i;
  CELL *last = file("f12", "x");
  EXPECT_EQ(_2see(last, atom("[]")), 0);
  EXPECT_EQ(raised, none);
  _0fileerrors();
  // Input and output draw on the same blocks, so tell/2 runs into the limit that see/2 has just
  // met.
  _2tell(last, atom("[]"));
  EXPECT_EQ(raised, (Raised{4, IOERR_TOO_MANY}));
  raised = none;
  EXPECT_EQ(_0close(), 1);
  EXPECT_EQ(_2see(last, atom("[]")), 1);
  EXPECT_EQ(raised, none);
}

TEST_F(IoBuiltinsTest, CloseByNameAndCloseAll) {
  CELL *f = file("f", "abc");
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  // The same name is now open twice, once for reading and once for appending, and takes two
  // blocks.
  ASSERT_EQ(_1tella(f), 1);
  ASSERT_EQ(_2see(file("g", "x"), atom("[]")), 1);
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  EXPECT_EQ(get0(), 'a');
  // Closing by name ends both the reading and the appending stream of f. Since both were current,
  // input and output fall back to the user streams.
  EXPECT_EQ(_1close(f), 1);
  EXPECT_EQ(seeing(), "user/[]");
  EXPECT_EQ(telling(), "user/[]");
  // Reopened from the start; g stayed open.
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  EXPECT_EQ(get0(), 'a');
  int open_blocks = 0;
  for (int i = 4; i < 16; ++i) open_blocks += _Pifcb[i].name != 0;
  // The two are g, which was never closed, and f, which has just been opened again.
  EXPECT_EQ(open_blocks, 2);
  EXPECT_EQ(_1close(atom("never_opened")), 1);
  ASSERT_EQ(_1log(atom(path("log"))), 1);
  EXPECT_EQ(_0close(), 1);
  EXPECT_EQ(seeing(), "user/[]");
  for (int i = 4; i < 16; ++i) EXPECT_EQ(_Pifcb[i].name, 0u) << i;
  CELL *log = fresh();
  EXPECT_EQ(_1logging(log), 1) << "close/0 keeps the log";
}

TEST_F(IoBuiltinsTest, RenameMovesAndDeletes) {
  CELL *a = file("a", "data");
  ASSERT_EQ(_2see(a, atom("[]")), 1);
  EXPECT_EQ(_2rename(a, atom(path("b"))), 1);
  EXPECT_EQ(seeing(), "user/[]") << "the renamed file's stream is closed";
  EXPECT_FALSE(std::filesystem::exists(path("a")));
  EXPECT_EQ(read_file(path("b")), "data");
  // The atom "[]" as the new name means delete. The calls below show the difference for a missing
  // file: deleting it succeeds, while renaming it fails.
  EXPECT_EQ(_2rename(atom(path("b")), atom("[]")), 1);
  EXPECT_FALSE(std::filesystem::exists(path("b")));
  EXPECT_EQ(_2rename(atom(path("b")), atom("[]")), 1) << "deleting a missing file succeeds";
  EXPECT_EQ(_2rename(atom(path("b")), atom(path("c"))), 0);
  EXPECT_EQ(raised, none);
  _0fileerrors();
  _2rename(atom(path("b")), atom(path("c")));
  EXPECT_EQ(raised, (Raised{4, ENOENT}));
}

TEST_F(IoBuiltinsTest, LogCopiesUserOutput) {
  CELL *log = fresh();
  EXPECT_EQ(_1logging(log), 0);
  CELL *name = atom(path("log"));
  ASSERT_EQ(_1log(name), 1);
  ASSERT_EQ(_1logging(log), 1);
  EXPECT_EQ(atom_text(log), path("log"));
  {
    // The block limits the redirection of descriptor 1, so that it has ended before the captured
    // file is read.
    Capture out(1, path("stdout"));
    _Piputas(STREAM_USER_OUT, "seen");
    EXPECT_EQ(_0ttynl(), 1);
    EXPECT_EQ(_0ttyflush(), 1);
  }
  EXPECT_EQ(read_file(path("stdout")), "seen\n");
  EXPECT_EQ(read_file(path("log")), "seen\n");
  EXPECT_EQ(_0nolog(), 1);
  EXPECT_EQ(_1logging(fresh()), 0);
  EXPECT_EQ(_0nolog(), 1);
  EXPECT_EQ(_1log(atom(path("nodir/log"))), 0);
  EXPECT_EQ(_1logging(fresh()), 0) << "a failed open leaves no log";
}

// ---- characters ----

TEST_F(IoBuiltinsTest, Get0AtTheEndOfAFile) {
  ASSERT_EQ(_2see(file("f", "a"), atom("[]")), 1);
  EXPECT_EQ(get0(), 'a');
  EXPECT_EQ(get0(), 0);
  EXPECT_EQ(get0(), -1) << "the second read past the end fails";
  EXPECT_EQ(raised, none);
  _0fileerrors();
  CELL *c = fresh();
  // The end of this file has already been passed twice. With file errors on, a read that failed
  // silently before now raises.
  _1get0(c);
  EXPECT_EQ(raised, (Raised{4, IOERR_EOF}));
  EXPECT_EQ(int_at(c), 0) << "the code is unified before the error is reported";
  raised = none;
  ASSERT_EQ(_2see(file("g", "b"), atom("[]")), 1);
  EXPECT_EQ(_1get0(term("0'z")), 0) << "a different code fails";
  EXPECT_EQ(raised, none);
}

TEST_F(IoBuiltinsTest, GetPassesOverLayout) {
  // The fields first and second are the results of two get/1 calls in a row: a code, 0 for the end
  // of the file, or -1 for a failed call. For "   " the first call skips the blanks and gives 0,
  // and the second fails.
  struct Case {
    const char *text;
    intptr_t first, second;
  };
  const Case cases[] = {
      {"  x", 'x', 0},
      {"\n\t\x01 yz", 'y', 'z'},
      {"   ", 0, -1},
      {"", 0, -1},
      {"\xA1\xA2", intptr_t(_Psjistok(0xA1, 0xA2)), 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(_2see(file("f", c.text), atom("[]")), 1);
    for (intptr_t want : {c.first, c.second}) {
      CELL *code = fresh();
      EXPECT_EQ(_1get(code) ? int_at(code) : -1, want) << c.text;
    }
    // The next row writes the same file again. If it were still open, see/2 would only select the
    // old stream, already at its end, and the new text would not be read.
    _1close(atom(path("f")));
  }
}

TEST_F(IoBuiltinsTest, SkipStopsAfterTheCodeOrAtTheEnd) {
  ASSERT_EQ(_2see(file("f", "ab\ncd"), atom("[]")), 1);
  // The code 10 is the newline, so a, b and the newline itself are consumed and c comes next.
  EXPECT_EQ(_1skip(term("10")), 1);
  EXPECT_EQ(get0(), 'c');
  EXPECT_EQ(_1skip(term("0'x")), 0) << "the end of the file ends the search";
  EXPECT_EQ(raised, none);
  ASSERT_EQ(_2see(file("g", "pq"), atom("[]")), 1);
  // 65649 - 65536 = 113, the code of q. The call passes p and stops after q, the last character,
  // so the next skip meets the end at once.
  EXPECT_EQ(_1skip(term("65649")), 1) << "the value is taken modulo 65536";
  _0fileerrors();
  _1skip(term("0'x"));
  EXPECT_EQ(raised, (Raised{4, IOERR_EOF}));
}

TEST_F(IoBuiltinsTest, SkipEndsAtTheEndOfUserInput) {
  write_file(path("stdin"), "abc");
  StdinFrom in(path("stdin"));
  EXPECT_EQ(_1ttyskip(term("0'b")), 1);
  CELL *c = fresh();
  ASSERT_EQ(_1ttyget0(c), 1);
  EXPECT_EQ(int_at(c), 'c');
  EXPECT_EQ(_1ttyskip(term("0'z")), 0);
  EXPECT_EQ(_1skip(term("0'z")), 0) << "user input as the current input";
  // This is the third search at the end of user input. Asking for 0 matches the code delivered
  // there, so it succeeds where the search for z failed.
  EXPECT_EQ(_1ttyskip(term("0")), 1) << "the end of user input reads as 0";
  EXPECT_EQ(raised, none);
  _0fileerrors();
  _1ttyskip(term("0'z"));
  EXPECT_EQ(raised, (Raised{4, IOERR_EOF}));
}

TEST_F(IoBuiltinsTest, PutAndTabWriteToTheCurrentOutput) {
  ASSERT_EQ(_2tell(atom(path("out")), atom("[]")), 1);
  EXPECT_EQ(_1put(term("0'a")), 1);
  EXPECT_EQ(_1put(term("65634")), 1) << "65536 + 0'b";
  EXPECT_EQ(_1put(term("-65437")), 1) << "0'c - 65536";
  // A count of zero or below writes nothing and still succeeds, which is why "abc" and the first
  // bar touch in the expected text.
  EXPECT_EQ(_1tab(term("0")), 1);
  EXPECT_EQ(_1tab(term("-3")), 1);
  EXPECT_EQ(_1put(term("0'|")), 1);
  EXPECT_EQ(_1tab(term("2+1")), 1);
  EXPECT_EQ(_1put(term("0'|")), 1);
  EXPECT_EQ(_0told(), 1);
  EXPECT_EQ(read_file(path("out")), "abc|   |");
  EXPECT_EQ(raised, none);
  _1tab(term("foo"));
  EXPECT_EQ(raised, (Raised{2, 0}));
  raised = none;
  _1put(term("1.5"));
  EXPECT_EQ(raised, (Raised{2, 0}));
  // A value computed through big-integer arithmetic is not in the integer form.
  raised = none;
  _1tab(term("40000-39990"));
  EXPECT_EQ(raised, (Raised{2, 0}));
}

TEST_F(IoBuiltinsTest, UngetIsReadNextAlsoAfterSwitchingBack) {
  CELL *f = file("f", "xy");
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  // The pushed-back code belongs to f and not to the current input in general: g gives its own z,
  // and the a waits until f is selected again.
  EXPECT_EQ(_1unget(term("0'a")), 1);
  ASSERT_EQ(_2see(file("g", "z"), atom("[]")), 1);
  EXPECT_EQ(get0(), 'z');
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  EXPECT_EQ(get0(), 'a');
  EXPECT_EQ(get0(), 'x');
  CELL *c = fresh();
  EXPECT_EQ(_1unget(term("32")), 1);
  ASSERT_EQ(_1get(c), 1);
  EXPECT_EQ(int_at(c), 'y') << "a pushed-back blank is layout for get/1";
}

TEST_F(IoBuiltinsTest, UserStreamForms) {
  write_file(path("stdin"), "  q r");
  StdinFrom in(path("stdin"));
  ASSERT_EQ(_2see(file("f", "file"), atom("[]")), 1);
  CELL *c = fresh();
  ASSERT_EQ(_1ttyget(c), 1);
  EXPECT_EQ(int_at(c), 'q');
  ASSERT_EQ(_1ttyunget(term("0'a")), 1);
  c = fresh();
  ASSERT_EQ(_1ttyget0(c), 1);
  EXPECT_EQ(int_at(c), 'a') << "the pushed-back code of user input, with a file current";
  // The two leading blanks and q are gone, so after the pushed-back a comes the blank that stands
  // before r.
  c = fresh();
  ASSERT_EQ(_1ttyget0(c), 1);
  EXPECT_EQ(int_at(c), ' ');
  EXPECT_EQ(get0(), 'f') << "the current input was not touched";
  {
    Capture out(1, path("stdout"));
    EXPECT_EQ(_1ttyput(term("0'<")), 1);
    EXPECT_EQ(_1ttytab(term("1+1")), 1);
    EXPECT_EQ(_1ttyput(term("0'>")), 1);
    EXPECT_EQ(_0ttynl(), 1);
  }
  EXPECT_EQ(read_file(path("stdout")), "<  >\n");
}

// ---- reading terms ----

TEST_F(IoBuiltinsTest, ReadGivesTermsVariablesAndTheEnd) {
  ASSERT_EQ(_2see(file("f", "foo(X, Y, X).\nbar.\n"), atom("[]")), 1);
  CELL *t = fresh(), *v = fresh();
  ASSERT_EQ(_2read(t, v), 1);
  CELL *foo = deref(t), *table = deref(v);
  ASSERT_TRUE(is_functor(*foo));
  EXPECT_EQ(atom_text(atom_of(*foo)), "foo");
  ASSERT_TRUE(is_functor(*table));
  EXPECT_EQ(atom_text(atom_of(*table)), "$uv");
  // The table takes two cells for a variable, so X and Y give arity 4. Arguments start at offset
  // 2, after the functor and the arity word, which puts X at table + 2 and Y at table + 4.
  ASSERT_EQ(arity_of_word(table[1]), 4u);
  EXPECT_EQ(deref(foo + 2), deref(table + 2)) << "X is the table's first variable";
  EXPECT_EQ(deref(foo + 4), deref(table + 2));
  EXPECT_EQ(deref(foo + 3), deref(table + 4));
  t = fresh(), v = fresh();
  ASSERT_EQ(_2read(t, v), 1);
  EXPECT_EQ(show(t), "bar");
  // A term without variables gives the bare atom $uv, not a structure with no arguments.
  EXPECT_EQ(show(v), "$uv");
  t = fresh(), v = fresh();
  ASSERT_EQ(_2read(t, v), 1);
  EXPECT_EQ(show(t), "end_of_file");
  EXPECT_EQ(_2read(fresh(), fresh()), 0) << "the second read past the end";
  EXPECT_EQ(raised, none);
}

TEST_F(IoBuiltinsTest, ReadUnifiesTheTableBeforeTheTerm) {
  ASSERT_EQ(_2see(file("f", "foo(X).\nbar.\n"), atom("[]")), 1);
  CELL *v = fresh();
  // foo(X) is read but does not unify with baz(A). The call fails, yet v keeps its binding because
  // nothing undoes it when a builtin is called straight from C++.
  EXPECT_EQ(_2read(term("baz(A)"), v), 0);
  EXPECT_EQ(show(v).substr(0, 4), "$uv(") << "the table was unified first";
  CELL *t = fresh();
  EXPECT_EQ(_2read(t, term("other")), 0);
  EXPECT_EQ(*deref(t), CELL(T_VAR)) << "a refused table leaves the term unbound";
}

TEST_F(IoBuiltinsTest, SyntaxErrorFailsOrRaisesWithTheReadersMessage) {
  Capture err(2, path("stderr"));
  ASSERT_EQ(_2see(file("f", "foo(a b).\nok.\nfoo(a b).\n"), atom("[]")), 1);
  CELL *t = fresh(), *v = fresh();
  EXPECT_EQ(_2read(t, v), 0);
  EXPECT_EQ(*deref(t), CELL(T_VAR));
  EXPECT_EQ(*deref(v), CELL(T_VAR));
  EXPECT_EQ(raised, none);
  // The failed read has consumed the faulty clause up to its full stop, so reading goes on with
  // ok. The variable t can be used again because it was left unbound.
  ASSERT_EQ(_2read(t, fresh()), 1);
  EXPECT_EQ(show(t), "ok");
  _0fileerrors();
  _2read(fresh(), fresh());
  EXPECT_EQ(raised, (Raised{4, IOERR_SYNTAX}));
  CELL *m = fresh(), *d = fresh();
  ASSERT_EQ(_4_get_note(term("4"), term("-9"), m, d), 1);
  EXPECT_EQ(codes_of(m), "Syntax error");
  EXPECT_NE(codes_of(d), "Predicate definition violation");
  EXPECT_NE(codes_of(d), "");
  m = fresh(), d = fresh();
  ASSERT_EQ(_4_get_note(term("4"), term("-9"), m, d), 1);
  EXPECT_EQ(codes_of(d), "Predicate definition violation") << "the message is taken once";
}

TEST_F(IoBuiltinsTest, TtyreadReadsUserInputAfterFlushing) {
  write_file(path("stdin"), "hello(W, W).\n");
  StdinFrom in(path("stdin"));
  ASSERT_EQ(_2see(file("f", "other.\n"), atom("[]")), 1);
  CELL *t = fresh(), *v = fresh();
  {
    Capture out(1, path("stdout"));
    _Piput(STREAM_USER_OUT, '>');
    // Makes sure that the prompt is still waiting in the buffer of stdout. If it had been written
    // already, the zero after the read would prove nothing.
    ASSERT_NE(__fpending(stdout), 0u);
    ASSERT_EQ(_2ttyread(t, v), 1);
    EXPECT_EQ(__fpending(stdout), 0u) << "the prompt is flushed";
  }
  EXPECT_EQ(read_file(path("stdout")), ">");
  CELL *h = deref(t);
  ASSERT_TRUE(is_functor(*h));
  EXPECT_EQ(atom_text(atom_of(*h)), "hello");
  EXPECT_EQ(deref(h + 2), deref(h + 3));
  EXPECT_EQ(arity_of_word(deref(v)[1]), 2u);
  t = fresh();
  // read/2 still takes its term from f, so ttyread/2 has not changed the current input.
  ASSERT_EQ(_2read(t, fresh()), 1);
  EXPECT_EQ(show(t), "other");
}

// ---- kanji settings ----

TEST_F(IoBuiltinsTest, KanjiSettings) {
  struct Case {
    const char *set;  // 0: kanji/0, "-": nokanji/0, else the argument of kanji/1
    const char *query;
    intptr_t code;
  };
  P.kanjimode = 0;
  P.kanjicode = 0;
  // The rows run in order and build on the state left by the row before. After sjis, ascii turns
  // the mode off but keeps code 1, so kanji/0 brings back sjis; nokanji after euc gives ascii with
  // code 0.
  const Case cases[] = {
      {"-", "ascii", 0},     {"sjis", "sjis", 1},      {"ascii", "ascii", 1},
      {nullptr, "sjis", 1},  {"\"euc\"", "euc", 0},     {"-", "ascii", 0},
      {"'sjis'", "sjis", 1}, {"[0'a, 0's, 0'c, 0'i, 0'i]", "ascii", 1},
      {"euc", "euc", 0},
  };
  for (const Case &c : cases) {
    std::string set = c.set ? c.set : "kanji/0";
    if (!c.set)
      EXPECT_EQ(_0kanji(), 1);
    else if (set == "-")
      EXPECT_EQ(_0nokanji(), 1);
    else
      EXPECT_EQ(_1kanji(term(set)), 1) << set;
    CELL *x = fresh();
    ASSERT_EQ(_1kanji(x), 1);
    EXPECT_EQ(codes_of(x), c.query) << set;
    EXPECT_EQ(P.kanjicode, c.code) << set;
    CELL *code = fresh();
    ASSERT_EQ(_1_code(code), 1);
    EXPECT_EQ(codes_of(code), c.code ? "sjis" : "euc") << set;
  }
  EXPECT_EQ(_1kanji(term("\"sjis\"")), 1);
  EXPECT_EQ(_1kanji(term("\"sjis\"")), 1) << "a bound setting is set, not compared";
  // $code/1 only reports: a bound argument is compared with the current sjis and fails, whereas
  // kanji/1 would take it as a new setting.
  EXPECT_EQ(_1_code(term("\"euc\"")), 0);
  EXPECT_EQ(raised, none);
  // Names must match exactly, in length and case, and a list of codes must be closed. The checks
  // after the loop show that refused values leave the sjis setting as it was.
  for (const char *bad : {"foo", "[]", "3", "\"eucx\"", "\"eu\"", "[0'e|_]", "f(euc)", "'ASCII'"}) {
    raised = none;
    _1kanji(term(bad));
    EXPECT_EQ(raised, (Raised{6, 0})) << bad;
  }
  EXPECT_EQ(P.kanjicode, 1);
  EXPECT_EQ(P.kanjimode, 1);
}

// ---- positions of the reader ----

TEST_F(IoBuiltinsTest, LineSetsTheInputsPositionAndName) {
  CELL *f = file("src", "a\nb\n");
  ASSERT_EQ(_2see(f, atom("[]")), 1);
  CELL *fn = fresh();
  ASSERT_EQ(_1_fn(fn), 1);
  EXPECT_EQ(atom_text(fn), path("src"));
  ASSERT_EQ(_2_line(atom("shown.pl"), term("7")), 1);
  fn = fresh();
  ASSERT_EQ(_1_fn(fn), 1);
  EXPECT_EQ(atom_text(fn), "shown.pl");
  // The line goes both into the block of the current input and into _Pierrline, so the reader's
  // two positions agree after the call.
  EXPECT_EQ(_Pinfcb->line, 7);
  EXPECT_EQ(_Pierrline, 7);
  ASSERT_EQ(_2_line(term("\"other.pl\""), term("2")), 1);
  fn = fresh();
  ASSERT_EQ(_1_fn(fn), 1);
  EXPECT_EQ(atom_text(fn), "other.pl");
  ASSERT_EQ(_2_line(atom(""), term("3")), 1);
  fn = fresh();
  ASSERT_EQ(_1_fn(fn), 1);
  EXPECT_EQ(atom_text(fn), path("src")) << "the empty atom clears the shown name";
  // The two reads take a and the newline. Only the newline counts, which moves the line from 3 to
  // 4.
  get0();
  get0();
  EXPECT_EQ(_Pinfcb->line, 4) << "counting goes on from the line set";
  // INT_MAX is the largest line accepted; the list below holds INT_MAX + 1, which must be refused
  // and not wrap round.
  EXPECT_EQ(_2_line(atom("x"), term(std::to_string(INT_MAX))), 1);
  for (std::string bad : {std::string("a"), std::string("1.0"), std::to_string(long(INT_MAX) + 1),
                          std::string("36028797018963968")}) {
    raised = none;
    _2_line(atom("x"), term(bad));
    EXPECT_EQ(raised, (Raised{6, 0})) << bad;
  }
  for (const char *bad : {"1", "f(x)", "[0'a|_]", "[a]"}) {
    raised = none;
    _2_line(term(bad), term("1"));
    EXPECT_EQ(raised, (Raised{6, 0})) << bad;
  }
}

TEST_F(IoBuiltinsTest, FlGivesTheClauseLines) {
  ASSERT_EQ(_2see(file("f", ""), atom("[]")), 1);
  struct Case {
    int topline, errline, line;
    intptr_t top, err, last;
  };
  // In these rows the second result is the smaller of errline and line, and the third the larger
  // of topline and errline. For 5, 9, 4 this gives min(9, 4) = 4 and max(5, 9) = 9.
  const Case cases[] = {
      {5, 9, 4, 5, 4, 9},
      {5, 2, 4, 5, 2, 5},
      {1, 1, 1, 1, 1, 1},
  };
  for (const Case &c : cases) {
    _Pitopline = c.topline;
    _Pierrline = c.errline;
    _Pinfcb->line = uint16_t(c.line);
    CELL *t = fresh(), *e = fresh(), *l = fresh();
    ASSERT_EQ(_3_fl(t, e, l), 1);
    EXPECT_EQ(int_at(t), c.top);
    EXPECT_EQ(int_at(e), c.err);
    EXPECT_EQ(int_at(l), c.last);
  }
  // The last row has left _Pitopline at 1, so the bound 2 does not unify.
  EXPECT_EQ(_3_fl(term("2"), fresh(), fresh()), 0);
}

// ---- $get_note/4 ----

TEST_F(IoBuiltinsTest, GetNoteGivesTheTextsAsCodeLists) {
  struct Case {
    const char *cls, *code;
    std::string msg, detail;
  };
  // In class 4 the codes 255 and 254 have texts of their own, while 2 takes the system's text for
  // that errno. Class 150 has no text and gives "Unknown error", but class 50 gives an empty
  // message.
  const Case cases[] = {
      {"4", "255", "I/O error", " - Attempt to read beyond EOF"},
      {"4", "254", "I/O error", " - Attempt to open too many files"},
      {"4", "2", "I/O error", strerror(2)},
      {"150", "0", "Unknown error", ""},
      {"50", "0", "", ""},
      {"2", "3", "Invalid arithmetic expression", "Overflow range error"},
  };
  for (const Case &c : cases) {
    CELL *m = fresh(), *d = fresh();
    ASSERT_EQ(_4_get_note(term(c.cls), term(c.code), m, d), 1) << c.cls << "/" << c.code;
    EXPECT_EQ(codes_of(m), c.msg);
    EXPECT_EQ(codes_of(d), c.detail);
    if (c.detail.empty()) {
      // An empty text has to be the empty list itself, which codes_of alone would not tell from
      // some other result without codes.
      EXPECT_EQ(show(d), "[]");
    }
  }
  EXPECT_EQ(_4_get_note(term("4"), term("255"), term("\"I/O error\""), fresh()), 1);
  EXPECT_EQ(_4_get_note(term("4"), term("255"), term("\"Zero divide\""), fresh()), 0);
  EXPECT_EQ(_4_get_note(term("4"), term("255"), fresh(), term("[]")), 0);
  EXPECT_EQ(raised, none);
  // For class 5 the detail is the text saved here, not one chosen by the code. TearDown clears it
  // again.
  _Pierrsave_set("foo/2");
  CELL *d = fresh();
  ASSERT_EQ(_4_get_note(term("5"), term("0"), fresh(), d), 1);
  EXPECT_EQ(codes_of(d), "foo/2");
  // Both numbers must be integers: an atom, a variable and even the float 4.0 are refused.
  for (auto [cls, code] : {std::pair{"a", "0"}, {"4", "X"}, {"4.0", "1"}}) {
    raised = none;
    _4_get_note(term(cls), term(code), fresh(), fresh());
    EXPECT_EQ(raised, (Raised{6, 0})) << cls << "/" << code;
  }
}

}  // namespace
