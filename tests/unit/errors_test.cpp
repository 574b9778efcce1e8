// errors_test.cpp: the texts of error pairs, the saved detail text and the end of I/O
// builtins under nofileerrors and fileerrors.
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "bf1.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "i.h"
#include "m1.h"
#include "test_support.h"

namespace {

// Turns pairs of error class and code into a message and a detail text, and ends I/O builtins
// through _Pbf_ret, which either fails or raises when a code is pending in _Pierr. Both halves
// depend on state that outlives a call: the saved detail in _Pierrsave, the pending code and the
// switch ferrsw, so the fixture resets it around each test. Tests that expect a raised error call
// record_errors first and read the recorded class and code from raised afterwards.
class ErrorTextTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _Pierrsave_set(nullptr);
    _Pierr = 0;
  }
  void TearDown() override {
    _Pierrsave_set(nullptr);
    _0nofileerrors();
    _Pbureseterr();
    _Pierr = 0;
  }
  // Copies both C strings before returning, so results of two calls can be compared. The call has
  // a side effect: for pairs that show the saved detail, it also consumes _Pierrsave.
  static std::pair<std::string, std::string> texts(long cls, long code) {
    const char *msg, *detail;
    error_texts(cls, code, &msg, &detail);
    return {msg, detail};
  }
};

TEST_F(ErrorTextTest, Table) {
  struct Case {
    long cls, code;
    std::string msg, detail;
  };
  // Expected system texts come from strerror at run time, so the table follows the C library's
  // wording. Code 999 of class 104 gives an empty detail, not the "Unknown error" text that
  // strerror would make up.
  const Case cases[] = {
      {4, 255, "I/O error", " - Attempt to read beyond EOF"},
      {4, 254, "I/O error", " - Attempt to open too many files"},
      {4, 2, "I/O error", strerror(2)},
      {4, 1, "I/O error", strerror(1)},
      {150, 0, "Unknown error", ""},
      {106, 3, "Unknown error", ""},
      {201, 0, "Unknown error", ""},
      {200, 5, "External function argument is invalid", ""},
      {50, 0, "", ""},
      {10, 1, "", ""},
      {0, 0, "", ""},
      {-3, 0, "", ""},
      {2, 0, "Invalid arithmetic expression", ""},
      {2, 1, "Invalid arithmetic expression", "Argument domain Error"},
      {2, 2, "Invalid arithmetic expression", "Argument singularity"},
      {2, 3, "Invalid arithmetic expression", "Overflow range error"},
      {2, 4, "Invalid arithmetic expression", "Underflow range error"},
      {2, 5, "Invalid arithmetic expression", ""},
      {2, -1, "Invalid arithmetic expression", ""},
      {1, 0, "Directive failure", ""},
      {3, 0, "Zero divide", ""},
      {6, 0, "Invalid argument", ""},
      {7, 1, "Undefined predicate call", ""},
      {8, 0, "Invalid key", ""},
      {100, 2, "System call error", strerror(2)},
      {101, 0, "Can't fork", ""},
      {102, 1, "Can't save/restore", strerror(1)},
      {103, 2, "Can't chdir", strerror(2)},
      {104, 2, "Can't execute(open files closed)", strerror(2)},
      {104, 999, "Can't execute(open files closed)", ""},
      {105, 2, "Can't allocate memory", ""},
  };
  for (const Case &c : cases) {
    auto [msg, detail] = texts(c.cls, c.code);
    EXPECT_EQ(msg, c.msg) << c.cls << "/" << c.code;
    EXPECT_EQ(detail, c.detail) << c.cls << "/" << c.code;
  }
}

TEST_F(ErrorTextTest, HighestErrnoHasItsText) {
  // ENOTRECOVERABLE and EHWPOISON are among the last errno values of the C library.
  EXPECT_EQ(texts(4, ENOTRECOVERABLE).second, strerror(ENOTRECOVERABLE));
  EXPECT_EQ(texts(4, EHWPOISON).second, strerror(EHWPOISON));
  // One above the highest errno, class 4 changes its message from an I/O error to a syntax error,
  // so the limit is tested from both sides.
  EXPECT_EQ(texts(4, EHWPOISON + 1).first, "Syntax error");
}

TEST_F(ErrorTextTest, SavedDetailIsTakenOnce) {
  _Pierrsave_set("Operator missing");
  // The first call shows the saved text and clears the pointer; the same pair then falls back to
  // its fixed detail.
  EXPECT_EQ(texts(4, IOERR_SYNTAX), std::make_pair(std::string("Syntax error"),
                                                   std::string("Operator missing")));
  EXPECT_EQ(_Pierrsave, nullptr);
  EXPECT_EQ(texts(4, IOERR_SYNTAX), std::make_pair(std::string("Syntax error"),
                                                   std::string("Predicate definition violation")));
  _Pierrsave_set("foo/2");
  EXPECT_EQ(texts(5, 0).second, "foo/2");
  EXPECT_EQ(texts(5, 0).second, "Predicate definition violation");
  _Pierrsave_set("Unexpected end of clause");
  EXPECT_EQ(texts(9, 3), std::make_pair(std::string("Syntax error"),
                                        std::string("Unexpected end of clause")));
  // Classes that do not show the saved text leave it for the next report.
  _Pierrsave_set("kept");
  texts(4, 2);
  texts(6, 0);
  // Code 2 of class 4 left the text alone but code 0 takes it, so the choice depends on the code
  // as well as the class.
  EXPECT_EQ(texts(4, 0).second, "kept");
}

TEST_F(ErrorTextTest, SavedDetailIsBoundedAndCopied) {
  std::string long_text(5000, 'x');
  _Pierrsave_set(long_text.c_str());
  long_text[0] = 'y';  // the saved text is a copy
  std::string detail = texts(5, 0).second;
  EXPECT_EQ(detail, std::string(1023, 'x'));
}

// ---- the end of I/O builtins ----

TEST_F(ErrorTextTest, EndOfBuiltinWithoutPendingError) {
  // With nothing pending, the result is just P.status turned into 1 or 0.
  P.status = STATUS_SUCCESS;
  EXPECT_EQ(_Pbf_ret(), 1);
  P.status = STATUS_FAIL;
  EXPECT_EQ(_Pbf_ret(), 0);
}

TEST_F(ErrorTextTest, NoFileErrorsFails) {
  // Status starts as success to prove that the pending error overrides it.
  P.status = STATUS_SUCCESS;
  _Pierr = ENOENT;
  EXPECT_EQ(_Pbf_ret(), 0);
  EXPECT_EQ(P.status, STATUS_FAIL);
  EXPECT_EQ(_Pierr, 0);
}

TEST_F(ErrorTextTest, FileErrorsRaisesClassFour) {
  // The 7 is the recorder's return value; _Pbf_ret must hand it on unchanged.
  record_errors(Keep::last, 7);
  EXPECT_EQ(_0fileerrors(), 1);
  EXPECT_EQ(ferrsw, 1);
  P.status = STATUS_SUCCESS;
  _Pierr = IOERR_EOF;
  EXPECT_EQ(_Pbf_ret(), 7);
  EXPECT_EQ(raised.calls, 1);
  EXPECT_EQ(raised.cls, 4);
  EXPECT_EQ(raised.code, IOERR_EOF);
  EXPECT_EQ(_Pierr, 0);
  EXPECT_EQ(_0nofileerrors(), 1);
  EXPECT_EQ(ferrsw, 0);
  // The same error after switching back only fails, and the call count stays at 1.
  _Pierr = IOERR_EOF;
  EXPECT_EQ(_Pbf_ret(), 0);
  EXPECT_EQ(raised.calls, 1);
}

TEST_F(ErrorTextTest, MissingFileUnderBothSettings) {
  record_errors(Keep::last, 7);
  CELL missing = _Pmfindas("/nonexistent-dir/missing-file");
  P.status = STATUS_SUCCESS;
  _Pisee(missing);
  EXPECT_EQ(_Pbf_ret(), 0);
  EXPECT_EQ(raised.calls, 0);
  _0fileerrors();
  // The first round ended in failure, so the status is set again before the second.
  P.status = STATUS_SUCCESS;
  _Pisee(missing);
  _Pbf_ret();
  EXPECT_EQ(raised.calls, 1);
  EXPECT_EQ(raised.cls, 4);
  EXPECT_EQ(raised.code, ENOENT);
}

}  // namespace
