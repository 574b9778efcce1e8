// streams_test.cpp: the stream table: selecting and opening files and pipes, end of
// file, decoding and encoding of multi-byte codes, push-back, the log, rename, messages
// and the end of user input. Files live in a fresh temporary directory per test; the
// user streams are redirected with dup2 where a test needs to see them.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "i.h"
#include "m1.h"
#include "test_support.h"

namespace {

// Fixture for tests that drive the stream table through its global state. Streams are named by
// number: 0 is user input, 1 user output, 3 the log, 4 the current input in _Pinfcb and 5 the
// current output in _Poutfcb. Files and pipes opened by the tests take blocks 4 to 15 of _Pifcb,
// and a block whose name is 0 is free.
class StreamTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = make_temp_dir("orv-streams");
    // An error code stays in _Pierr until somebody clears it, so a test has to start from 0 for
    // its first check to mean anything.
    _Pierr = 0;
  }
  // The order matters: _Pireset closes the opened files but keeps the log, so _Pinolog has to
  // close that one separately. _Pierr is cleared after both because closing can leave a code, and
  // the directory goes last, when its files are no longer open.
  void TearDown() override {
    _Pireset();
    _Pinolog();
    _Pierr = 0;
    _Pisink = nullptr;
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // Gives the bare atom, which is what the stream functions take. A term cell would need make_atom
  // around it, as MEM_QUIET does further down.
  CELL atom(const std::string &text) const { return _Pmfindas(text.c_str()); }
  // Writes a file and returns the atom of its path.
  CELL file(const std::string &name, const std::string &bytes) const {
    write_file(path(name), bytes);
    return atom(path(name));
  }
  // Reads exactly n codes from the current input and narrows them to char, so it suits single-byte
  // text. It does not stop at the end of the file: the 0 read there would be appended as a NUL.
  static std::string read_current(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(_Piget0(4));
    return s;
  }

  std::string dir_;
};

// ---- selecting and opening ----

TEST_F(StreamTest, SeeOfAnOpenNameReselectsWithoutReopening) {
  CELL f = file("f", "ab\ncd\n");
  CELL g = file("g", "x");
  _Pisee(f);
  fcb *block = _Pinfcb;
  EXPECT_EQ(block->line, 1);
  EXPECT_EQ(read_current(3), "ab\n");
  // The third code read was the newline, which moves the count from 1 to 2. Selecting g and coming
  // back must keep both this count and the read position.
  EXPECT_EQ(block->line, 2);
  _Pisee(g);
  EXPECT_NE(_Pinfcb, block);
  EXPECT_EQ(_Piget0(4), unsigned('x'));
  _Pisee(f);
  EXPECT_EQ(_Pinfcb, block);
  EXPECT_EQ(block->line, 2);
  EXPECT_EQ(read_current(2), "cd");
  EXPECT_EQ(_Pierr, 0);
  EXPECT_EQ(_Picurrent_file(), f);
}

TEST_F(StreamTest, NameOpenOnceForReadingAndOnceForWriting) {
  CELL f = file("f", "old");
  _Pisee(f);
  // Mode "a" keeps the old content, so the file ends up as "oldnew". The same name now owns two
  // blocks, one for each direction.
  _Pitell(f, "a");
  EXPECT_NE(static_cast<void *>(_Pinfcb), static_cast<void *>(_Poutfcb));
  EXPECT_EQ(_Pinfcb->kind, FCB_READ);
  EXPECT_EQ(_Poutfcb->kind, FCB_WRITE);
  _Piputas(5, "new");
  _Pitold();
  EXPECT_EQ(read_file(path("f")), "oldnew");
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
  // The reader has a position of its own and still starts at the first byte, whatever the writer
  // has appended meanwhile.
  EXPECT_EQ(read_current(3), "old");
}

TEST_F(StreamTest, UserSelectsTheUserBlocks) {
  _Pisee(file("f", "z"));
  _Pisee(_P_user);
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
  _Pitell(_P_user, "w");
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
  // Closing a user stream does nothing.
  _Piseen();
  _Pitold();
  EXPECT_EQ(_Pifcb[0].fp, stdin);
  EXPECT_EQ(_Pifcb[1].fp, stdout);
  // Writing to user input's block does nothing.
  _Piput(0, 'x');
  _Piflush(0);
  EXPECT_EQ(_Pierr, 0);
}

TEST_F(StreamTest, ThirteenthOpenGivesTooManyFiles) {
  std::vector<CELL> names;
  // Twelve files use up blocks 4 to 15. The blocks below them are not handed out for opened files,
  // so the thirteenth open has nowhere to go.
  for (int i = 0; i < 12; ++i) {
    names.push_back(file("f" + std::to_string(i), "x"));
    _Pisee(names.back());
    ASSERT_EQ(_Pierr, 0) << i;
  }
  fcb *current = _Pinfcb;
  _Pisee(file("f12", "x"));
  EXPECT_EQ(_Pierr, IOERR_TOO_MANY);
  // A refused open must leave the previous selection alone, or later reads would come from the
  // wrong place.
  EXPECT_EQ(_Pinfcb, current);
  _Pierr = 0;
  // Output draws on the same twelve blocks as input, so it is refused too, and user output stays
  // selected.
  _Pitell(atom(path("out")), "w");
  EXPECT_EQ(_Pierr, IOERR_TOO_MANY);
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
  // A name already open needs no new block.
  _Pierr = 0;
  _Pisee(names[3]);
  EXPECT_EQ(_Pierr, 0);
  _Pireset();
  for (int i = 4; i < 16; ++i) EXPECT_EQ(_Pifcb[i].name, 0u) << i;
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
}

TEST_F(StreamTest, MissingFileLeavesErrnoAndTheBlockFree) {
  CELL missing = atom(path("missing"));
  _Pisee(missing);
  EXPECT_EQ(_Pierr, ENOENT);
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
  // A failed open has to give its block back, or repeated failures would use up the table.
  for (int i = 4; i < 16; ++i) EXPECT_EQ(_Pifcb[i].name, 0u);
}

TEST_F(StreamTest, OverlongFileNameIsRefused) {
  // 5000 bytes exceed both the usual 255-byte limit for one name and the 4096-byte path limit of
  // Linux.
  _Pisee(atom(std::string(5000, 'a')));
  EXPECT_EQ(_Pierr, ENAMETOOLONG);
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
}

// ---- reading ----

TEST_F(StreamTest, EndOfFileReadsZeroOnceThenReports255) {
  _Pisee(file("f", "a"));
  EXPECT_EQ(_Piget0(4), unsigned('a'));
  // The end is reported in two steps: the first read past the last byte gives 0 without an error,
  // and the next one gives 0 together with IOERR_EOF.
  EXPECT_EQ(_Piget0(4), 0u);
  EXPECT_EQ(_Pierr, 0);
  EXPECT_EQ(_Piget0(4), 0u);
  EXPECT_EQ(_Pierr, IOERR_EOF);
  EXPECT_EQ(P.iowait, 0);
}

TEST_F(StreamTest, MultiByteInputDecodes) {
  struct Case {
    int kanjicode;
    std::string bytes;
    std::vector<unsigned> codes;  // then the end of file
  };
  // With kanjicode 0 the bytes are read as EUC-JP, with 1 as Shift_JIS, so B0 A1 and 88 9F both
  // give 2601. After the prefix 8E the code is 0x100 + 0xB1 = 0x1B1; after 8F the pair B0 A1
  // becomes 0xB021, the low byte losing its top bit.
  const Case cases[] = {
      {0, "\x8E\xB1", {0x1B1}},
      {0, "\x8F\xB0\xA1", {0xB021}},
      {0, "\xB0\xA1z", {2601, 'z'}},
      {1, "\xB1", {0xB1}},
      {1, "\x88\x9F", {2601}},
      {1, "\xA0\xFDq", {0xA0, 0xFD, 'q'}},
      // A character cut short by the end of the file is dropped.
      {0, "a\x8E", {'a'}},
      {0, "\x8F\xB0", {}},
  };
  for (const Case &c : cases) {
    P.kanjicode = c.kanjicode;
    _Pierr = 0;
    _Pisee(file("f", c.bytes));
    for (unsigned code : c.codes) EXPECT_EQ(_Piget0(4), code) << c.bytes;
    EXPECT_EQ(_Piget0(4), 0u) << c.bytes;
    EXPECT_EQ(_Pierr, 0) << c.bytes;
    // The next case rewrites the same path. Without this close, _Pisee would reselect the open
    // block at its end instead of reading the new bytes.
    _Piseen();
  }
}

TEST_F(StreamTest, PushbackSurvivesSwitchingAway) {
  CELL f = file("f", "abc");
  _Pisee(f);
  EXPECT_EQ(_Piget0(4), unsigned('a'));
  // The pushed code need not be the one just read: 'z' takes the place of 'a' and is followed by
  // 'b'. It is kept in f's block, so reading from g does not consume it.
  _Piunget(4, 'z');
  _Pisee(file("g", "g"));
  EXPECT_EQ(_Piget0(4), unsigned('g'));
  _Pisee(f);
  EXPECT_EQ(_Piget0(4), unsigned('z'));
  EXPECT_EQ(_Piget0(4), unsigned('b'));
  // Pushing back onto user input is served without reading the terminal.
  _Piunget(0, 0x3042);
  EXPECT_EQ(_Piget0(0), 0x3042u);
  // A pushback of 0 means that nothing is waiting.
  EXPECT_EQ(_Pifcb[0].pushback, 0);
}

TEST_F(StreamTest, UserInputEndReadsZeroAndLaterInputArrives) {
  std::string in = path("stdin");
  write_file(in, "a");
  StdinFrom redirect(in);
  EXPECT_EQ(_Piget0(0), unsigned('a'));
  EXPECT_EQ(_Piuser_ended(), 0);
  EXPECT_EQ(_Piget0(0), 0u);
  // Unlike a file, user input may be read past its end repeatedly: it keeps giving 0 and sets no
  // error.
  EXPECT_EQ(_Piget0(0), 0u);
  EXPECT_EQ(_Pierr, 0);
  EXPECT_EQ(_Piuser_ended(), 1);
  // Appends, so "b" lands at offset 1, just where the redirected input stopped. It is seen only if
  // the earlier end-of-file state does not stick.
  write_file(in, "b", true);
  EXPECT_EQ(_Piget0(0), unsigned('b'));
  EXPECT_EQ(_Piuser_ended(), 0);
}

TEST_F(StreamTest, LineDirectiveSetsLineAndShownFile) {
  CELL f = file("f", "x");
  _Pisee(f);
  // The directive changes the line and the name shown for messages, not the stream being read. As
  // the name argument, "-" keeps the shown name and "" goes back to the file's own.
  _Pi_line("other.pl", 40);
  EXPECT_EQ(_Pinfcb->line, 40);
  EXPECT_EQ(_Pierrline, 40);
  EXPECT_EQ(_Picurrent_file(), atom("other.pl"));
  _Pi_line("-", 7);
  EXPECT_EQ(_Pinfcb->line, 7);
  EXPECT_EQ(_Picurrent_file(), atom("other.pl"));
  _Pi_line("", 8);
  EXPECT_EQ(_Picurrent_file(), f);
  _Pi_close(f);
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
  // Closing the current input returns to user input and puts both line numbers back to 1.
  EXPECT_EQ(_Pierrline, 1);
  EXPECT_EQ(_Pitopline, 1);
}

TEST_F(StreamTest, AnswerTakesTheFirstCharacterOfALine) {
  std::string in = path("stdin");
  write_file(in, "yes\nno");
  std::string err = path("stderr");
  unsigned first, second, third;
  {
    StdinFrom redirect(in);
    Capture capture(2, err);
    // Answers 'y'. The remaining "es" and newline must be gone before the next answer is taken, or
    // that would be 'e' instead of 'n'.
    first = _Piget1("Ok? ", "yes no");
    second = _Piget1("", "");
    third = _Piget1("", "");  // input is drained: no line to skip
  }
  EXPECT_EQ(first, unsigned('y'));
  EXPECT_EQ(second, unsigned('n'));
  EXPECT_EQ(third, 0u);
  EXPECT_EQ(read_file(err), "Ok? ");
}

// ---- writing ----

// A string box built in place: header, codes four to a cell, spare cell.
std::vector<CELL> string_box(const std::vector<unsigned> &codes) {
  // The cells start at 0, so the spare cell and the unused places of the last code cell are 0.
  // Five codes, for example, fill one code cell and a single place of the next.
  std::vector<CELL> box(string_cells(codes.size()), 0);
  box[0] = make_string_header(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) set_string_code(box.data(), i, codes[i]);
  return box;
}

TEST_F(StreamTest, WritersEncodeAndQuote) {
  struct Case {
    int kanjimode;
    int kanjicode;
    std::vector<unsigned> codes;
    std::string bytes;
  };
  // kanjimode 0 folds full-width forms to ASCII, so 1333 prints as 'A', while mode 1 writes it as
  // the two bytes A3 C1. kanjicode picks the output encoding as it does for input.
  const Case cases[] = {
      {0, 0, {'a', 1333, 1316}, "aA0"},  // full-width forms print as ASCII
      {0, 0, {2601}, "\xB0\xA1"},
      {0, 1, {2601}, "\x88\x9F"},
      {0, 0, {0xE9}, "\xE9"},
      {1, 0, {0x1B1}, "\x8E\xB1"},
      {1, 0, {0xB021}, "\x8F\xB0\xA1"},
      {1, 0, {1333}, "\xA3\xC1"},
      {0, 0, {0x10061}, "a"},  // codes are taken modulo 65536
  };
  for (const Case &c : cases) {
    P.kanjimode = c.kanjimode;
    P.kanjicode = c.kanjicode;
    _Pitell(atom(path("out")), "w");
    for (unsigned code : c.codes) _Piput(5, code);
    _Pitold();
    EXPECT_EQ(read_file(path("out")), c.bytes);
    EXPECT_EQ(_Pierr, 0);
  }
  P.kanjimode = 0;
  P.kanjicode = 0;
  _Pitell(atom(path("out")), "w");
  std::vector<CELL> box = string_box({'i', 't', '\'', 's', '\\'});
  _Piputstr(5, box.data());
  _Piputqstr(5, box.data());
  const uint16_t ks[] = {'"', 1333, '"', 0};
  _Piputks(5, ks);
  _Piputastr(5, box.data());
  _Pinl(5);
  _Pitold();
  EXPECT_EQ(read_file(path("out")), "it's\\it''s\\\\\"\"A\"\"it's\\\n");
}

TEST_F(StreamTest, WriteErrorIsLeftPending) {
  // On Linux this device opens normally but fails every write with ENOSPC. The code is expected
  // straight after the put, before any flush or close.
  _Pitell(_Pmfindas("/dev/full"), "w");
  ASSERT_EQ(_Pierr, 0);
  _Piputas(5, "abc");
  EXPECT_EQ(_Pierr, ENOSPC);
}

TEST_F(StreamTest, SinkStreamsGoToTheSink) {
  // Static because the lambda captures nothing and can reach only such variables. It outlives one
  // run of the test, so it is cleared first.
  static std::vector<std::pair<int, unsigned>> seen;
  seen.clear();
  _Piput(98, 'x');  // no sink: dropped
  _Pisink = [](int stream, unsigned code) { seen.emplace_back(stream, code); };
  // The sink gets the code as one number, not the bytes 8E B1 that an encoded stream would get.
  _Piput(98, 0x1B1);
  _Piputas(99, "ab");
  std::vector<std::pair<int, unsigned>> expected = {{98, 0x1B1}, {99, 'a'}, {99, 'b'}};
  EXPECT_EQ(seen, expected);
}

TEST_F(StreamTest, LogCopiesUserOutputInOrderAtOnce) {
  std::string out = path("stdout"), log = path("log");
  {
    Capture capture(1, out);
    _Pilog(atom(log));
    ASSERT_EQ(_Pierr, 0);
    _Piput(1, 'a');
    EXPECT_EQ(read_file(log), "a");  // before any flush of user output
    _Piputas(1, "bc");
    _Pitell(atom(path("file")), "w");
    _Piputas(5, "not logged");
    _Pitold();
    // _Pitold has made stream 5 user output again, so this character is logged, while the text
    // written to the file was not.
    _Piput(5, 2601);
    _Pinl(1);
  }
  EXPECT_EQ(read_file(out), "abc\xB0\xA1\n");
  EXPECT_EQ(read_file(log), "abc\xB0\xA1\n");
  _Pinolog();
  EXPECT_EQ(_Pifcb[3].name, 0u);
  _Piput(3, 'x');  // the closed log takes nothing
  _Piflush(3);
  EXPECT_EQ(read_file(log), "abc\xB0\xA1\n");
}

TEST_F(StreamTest, LogCopiesUserInputBytes) {
  std::string in = path("stdin"), log = path("log");
  write_file(in, "q\xB0\xA1");
  _Pilog(atom(log));
  StdinFrom redirect(in);
  EXPECT_EQ(_Piget0(0), unsigned('q'));
  EXPECT_EQ(_Piget0(0), 2601u);
  // The log holds the two original bytes of the character, not its code 2601, and can be read
  // while still open.
  EXPECT_EQ(read_file(log), "q\xB0\xA1");
  // The log survives a reset.
  _Pireset();
  EXPECT_NE(_Pifcb[3].name, 0u);
}

TEST_F(StreamTest, LogOnMissingDirectoryStaysClosed) {
  _Pilog(atom(path("no/such/log")));
  EXPECT_EQ(_Pierr, ENOENT);
  EXPECT_EQ(_Pifcb[3].name, 0u);
}

// ---- rename ----

TEST_F(StreamTest, RenameToNilDeletesAndNeverFails) {
  CELL f = file("f", "x");
  _Pisee(f);
  _Pirename(f, _P_nil);
  EXPECT_EQ(_Pierr, 0);
  EXPECT_FALSE(std::filesystem::exists(path("f")));
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);  // its stream was closed
  // The file is already gone, yet deleting it again reports no error. Renaming to a real name is
  // stricter and gives ENOENT for a missing source.
  _Pirename(f, _P_nil);
  EXPECT_EQ(_Pierr, 0);
  CELL g = file("g", "y");
  _Pirename(g, _P_null);
  EXPECT_FALSE(std::filesystem::exists(path("g")));
}

TEST_F(StreamTest, RenameMovesAndReportsFailures) {
  CELL f = file("f", "content");
  CELL g = atom(path("g"));
  _Pirename(f, g);
  EXPECT_EQ(_Pierr, 0);
  EXPECT_EQ(read_file(path("g")), "content");
  EXPECT_FALSE(std::filesystem::exists(path("f")));
  _Pirename(f, g);
  EXPECT_EQ(_Pierr, ENOENT);
  _Pierr = 0;
  // A name past 1023 bytes is refused before anything happens.
  _Pirename(g, atom(path(std::string(1100, 'n'))));
  EXPECT_EQ(_Pierr, ENAMETOOLONG);
  EXPECT_TRUE(std::filesystem::exists(path("g")));
}

// ---- pipes ----

TEST_F(StreamTest, PipeFileNamesArriveAsOneArgument) {
  // Each name holds characters that the shell would act on if it were not quoted. The third would
  // create a file called pwned, which the checks after the loop look for.
  const std::string names[] = {"it's;x", "a b", "$(touch pwned)", "q'\"'\\"};
  for (const std::string &name : names) {
    _Pierr = 0;
    CELL f = file(name, "data:" + name);
    _Piseepipe(f, atom("cat"));
    ASSERT_EQ(_Pierr, 0) << name;
    EXPECT_EQ(_Pinfcb->kind, FCB_PIPE_READ);
    std::string got;
    for (unsigned c; (c = _Piget0(4)) != 0;) got += char(c);
    EXPECT_EQ(got, "data:" + name);
    _Piseen();

    CELL out = atom(path("w" + name));
    // The name is added after the command, so here it becomes the target of the redirection.
    _Pitellpipe(out, atom("cat >"));
    ASSERT_EQ(_Pierr, 0) << name;
    _Piputas(5, "written");
    _Pitold();
    EXPECT_EQ(_Pierr, 0) << name;
    // The file is read directly after _Pitold, so closing the pipe has to wait until the command
    // has ended.
    EXPECT_EQ(read_file(path("w" + name)), "written") << name;
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(path("pwned")));
}

TEST_F(StreamTest, PipeWithoutNameRunsTheCommand) {
  _Piseepipe(_P_nil, atom("printf 'one two'"));
  ASSERT_EQ(_Pierr, 0);
  // Kept because _Piseen deselects the block, and its name must be checked for 0 afterwards.
  fcb *pipe = _Pinfcb;
  EXPECT_EQ(read_current(3), "one");
  // close/1 of the pipe's name does not touch the pipe.
  _Pi_close(_P_nil);
  EXPECT_EQ(_Pinfcb, pipe);
  EXPECT_EQ(read_current(4), " two");
  EXPECT_EQ(_Piget0(4), 0u);
  _Piseen();
  EXPECT_EQ(pipe->name, 0u);
}

TEST_F(StreamTest, PipeRefusals) {
  _Piseepipe(_P_user, atom("cat"));
  EXPECT_EQ(_Pierr, IOERR_TOO_MANY);
  _Pierr = 0;
  _Pitellpipe(_P_user, atom("cat"));
  EXPECT_EQ(_Pierr, IOERR_TOO_MANY);
  EXPECT_EQ(_Pinfcb, &_Pifcb[0]);
  EXPECT_EQ(_Poutfcb, &_Pifcb[1]);
  // The command line holds at most 511 bytes, quotes included.
  struct Case {
    size_t command, quoted;  // bytes of the command and of the blank and quoted name
    int err;
  };
  const Case cases[] = {{511, 0, 0}, {512, 0, ENAMETOOLONG}, {4, 507, 0}, {4, 508, ENAMETOOLONG}};
  for (const Case &c : cases) {
    _Pierr = 0;
    std::string command = "true" + std::string(c.command - 4, ' ');
    // Three of the quoted bytes are the blank and two quotes, so 507 means 504 letters. With the 4
    // bytes of "true" that makes 511, which fits; 508 makes 512 and is refused.
    CELL name = c.quoted ? atom(std::string(c.quoted - 3, 'n')) : _P_nil;
    _Piseepipe(name, atom(command));
    EXPECT_EQ(_Pierr, c.err) << c.command << " " << c.quoted;
    _Piseen();
  }
}

// ---- messages ----

TEST_F(StreamTest, MessagesGoOnlyWhereTheyBelong) {
  std::string out = path("stdout"), err = path("stderr");
  {
    Capture o(1, out);
    Capture e(2, err);
    _Pimess("informational\n");  // standard output is no terminal now
    _Pierrmess("trouble\n");
  }
  EXPECT_EQ(read_file(out), "");
  EXPECT_EQ(read_file(err), "trouble\n");
}

TEST_F(StreamTest, MessagesReachATerminalUnlessQuiet) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Text buffered earlier must go to the old standard output before descriptor 1 is switched, or
  // it would turn up on the terminal.
  fflush(stdout);
  int saved = dup(1);
  dup2(slave, 1);
  _Pimess("shown");
  _Pmem[MEM_QUIET] = make_atom(_P_true);
  _Pimess("hidden");
  _Pmem[MEM_QUIET] = make_atom(_P_fail);
  _Pimess("again");
  // Flushed while descriptor 1 is still the terminal; after the next line the messages would go to
  // the real output.
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(slave);
  std::string got;
  char buf[64];
  for (;;) {
    pollfd pfd = {master, POLLIN, 0};
    // The 200 ms limit ends the loop when nothing more arrives, so the read cannot block for good.
    if (poll(&pfd, 1, 200) <= 0) break;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, size_t(n));
  }
  close(master);
  EXPECT_EQ(got, "shownagain");
}

TEST_F(StreamTest, EventHookRunsBeforeAnEmptyBufferIsRead) {
  static int calls;
  static int descriptor;
  calls = 0;
  _Pisee(file("f", "ab"));
  PeventHook = [](int fd) {
    descriptor = fd;
    P.kanjimode = 7;  // undone when the hook returns
    // A result of 0 makes the reader call the hook again; anything else lets it read. The first
    // byte therefore takes two calls, and the count stays at 2 for the second byte.
    return ++calls < 2 ? 0 : 1;
  };
  unsigned first = _Piget0(4);
  int calls_after_first = calls;
  unsigned second = _Piget0(4);
  PeventHook = nullptr;
  EXPECT_EQ(first, unsigned('a'));
  EXPECT_EQ(second, unsigned('b'));
  EXPECT_EQ(calls_after_first, 2);
  EXPECT_EQ(calls, 2);  // the second byte was already buffered
  EXPECT_EQ(descriptor, fileno(_Pinfcb->fp));
  EXPECT_EQ(P.kanjimode, 0);
}

TEST_F(StreamTest, BrokenPipeLeavesCode32) {
  // No real pipe is involved: the call by itself records the error.
  _Pbfpipe_error();
  EXPECT_EQ(_Pierr, IOERR_PIPE);
}

}  // namespace
