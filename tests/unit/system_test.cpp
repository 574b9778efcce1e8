// system_test.cpp: the system builtins: getenv/2, system/1, systemv/1 and execv/1 (word
// splitting, wait status, only their own child waited for, SIGINT put back), fork/1,
// chdir/1, sleep/1 (errors, timing, SIGALRM and timer given back, early wake),
// statistics/7 against the register block, juliantime/10 in UTC and $report/0.
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bs1.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "test_support.h"
#include "u.h"
#include "vlong.h"

namespace {

// Counts deliveries to count_signal. The type is one a handler may write while the main code reads
// it, and the tests that use it set it to 0 first.
volatile sig_atomic_t signals_seen;
void count_signal(int) { signals_seen = signals_seen + 1; }

using Clock = std::chrono::steady_clock;
// Uses the steady clock, which setting the system time does not move. The result is cut to whole
// milliseconds, so 149.9 ms counts as 149 and fails a check for at least 150.
long elapsed_ms(Clock::time_point since) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Fixture for calling the builtins directly as C functions, with cells made by the small helpers
// as arguments. A result of 1 is success and 0 failure; errors are noted in raised, which keeps
// its value until a test sets it back to none.
class SystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    record_errors();
    dir = make_temp_dir("orv_system");
    start_dir = std::filesystem::current_path();
  }
  void TearDown() override {
    _Pbureseterr();
    // The working directory is process-wide, and chdir/1 moves it into dir. It has to leave before
    // dir is removed, or later tests would start in a directory that no longer exists.
    std::filesystem::current_path(start_dir);
    std::filesystem::remove_all(dir);
  }

  static CELL *cell(CELL value) { return cell_of(value); }
  static CELL *var() { return fresh(); }
  // Unlike a bare atom number, this is a cell holding an atom term, as the builtins expect for an
  // argument.
  static CELL *atom(const std::string &name) { return cell(make_atom(_Pmfindas(name.c_str()))); }
  static CELL *codes(const std::string &text) { return cell(_Pukstols(text.c_str())); }
  static CELL *integer(int64_t n) { return cell(make_integer(n)); }
  static CELL *real(double x) { return cell(ref_to(make_real(x))); }

  // The text of a bound code list, or "[]" for the atom [].
  static std::string list_text(CELL *t) {
    CELL *v = deref(t);
    if (*v == make_atom(_P_nil)) return "[]";
    std::string text;
    // A list node is four cells: functor, arity word, element and tail, hence the offsets 2 and 3.
    // The walk stops at the first tail that is not a list node, without checking that it is [].
    while (is_functor(*v) && atom_of(*v) == _P_dot) {
      text += char(int_of(*deref(v + 2)));
      v = deref(v + 3);
    }
    return text;
  }
  static int64_t value(CELL *t) { return int_of(*deref(t)); }

  // A program that writes its arguments, each in brackets, to the file "out" beside it.
  std::string argument_printer() {
    std::string path = dir + "/args";
    std::ofstream script(path);
    // The script empties "out" first, so a run without arguments leaves an empty file instead of
    // the previous result. It finds the file through its own path, not the working directory.
    script << "#!/bin/sh\nout=$(dirname \"$0\")/out\n: > \"$out\"\n"
              "for a in \"$@\"; do printf '[%s]' \"$a\" >> \"$out\"; done\n";
    // Closed before it is run: the text must be on disk, and Linux refuses to execute a file that
    // is still open for writing.
    script.close();
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  std::string file_text(const std::string &name) { return read_file(dir + "/" + name); }

  std::string dir;
  std::filesystem::path start_dir;
};

// ---- getenv/2 ----

TEST_F(SystemTest, Getenv) {
  struct Case {
    const char *setting;  // nullptr: the variable is unset
    bool name_as_codes;
    const char *value;
  };
  // An unset variable and an empty one give the same answer, the atom [], and both succeed.
  const Case cases[] = {
      {"/home/u", false, "/home/u"},
      {"/home/u", true, "/home/u"},
      {"a b=c", false, "a b=c"},
      {"", false, "[]"},
      {nullptr, false, "[]"},
  };
  for (const Case &c : cases) {
    if (c.setting) setenv("ORV_TEST_VARIABLE", c.setting, 1);
    else unsetenv("ORV_TEST_VARIABLE");
    CELL *name = c.name_as_codes ? codes("ORV_TEST_VARIABLE") : atom("ORV_TEST_VARIABLE");
    CELL *v = var();
    EXPECT_EQ(_2getenv(name, v), 1) << c.value;
    EXPECT_EQ(list_text(v), c.value);
  }
  setenv("ORV_TEST_VARIABLE", "xy", 1);
  // A second argument that is already bound is compared: "xz" does not match "xy", so the call
  // fails without raising an error.
  EXPECT_EQ(_2getenv(atom("ORV_TEST_VARIABLE"), codes("xz")), 0);
  EXPECT_EQ(_2getenv(atom("ORV_TEST_VARIABLE"), atom("[]")), 0);
  unsetenv("ORV_TEST_VARIABLE");
  EXPECT_EQ(raised, none);
}

TEST_F(SystemTest, GetenvNameNotText) {
  CELL *list = cell(_Pukstols("AB"));
  // Cell 2 of the first node is its element, so the list now starts with an atom instead of a
  // character code.
  deref(list)[2] = make_atom(_Pmfindas("a"));  // a list whose first element is no code
  for (CELL *name : {integer(3), var(), real(1.0), list}) {
    raised = none;
    _2getenv(name, var());
    EXPECT_EQ(raised, (Raised{6, 1}));
  }
}

// ---- system/1 ----

TEST_F(SystemTest, SystemIgnoresExitStatus) {
  // The command's own failure does not count: system/1 succeeds whether the status is 0, 1 or 3.
  EXPECT_EQ(_1system(atom("false")), 1);
  EXPECT_EQ(_1system(atom("exit 3")), 1);
  // The user's command line is shell text: redirection and quoting belong to it.
  EXPECT_EQ(_1system(codes("echo 'a  b' > " + dir + "/f")), 1);
  EXPECT_EQ(file_text("f"), "a  b\n");
  EXPECT_EQ(raised, none);
  _1system(integer(1));
  EXPECT_EQ(raised, (Raised{6, 0}));
}

// ---- systemv/1 and execv/1 ----

TEST_F(SystemTest, SystemvSplitsWords) {
  std::string printer = argument_printer();
  struct Case {
    const char *words;
    const char *arguments;
  };
  const Case cases[] = {
      {"-l \"my dir\"", "[-l][my dir]"},
      {"a\\ b", "[a\\ b]"},                      // the backslash stays in the word
      {"\"it's\" 'say \"hi\"'", "[it's][say \"hi\"]"},
      {"\"a\\\"b\" 'c\\'d'", "[a\\\"b][c\\'d]"},  // an escaped quote does not end a word
      {"   x    y   ", "[x][y]"},
      {"\"\" ''", "[][]"},
      {"\"open end", "[open end]"},
      {"tail\\", "[tail\\]"},
      {"$HOME;ls *", "[$HOME;ls][*]"},          // no shell: nothing is expanded
  };
  for (const Case &c : cases) {
    // The program's path is the first word and is not quoted, so this relies on a temporary
    // directory without blanks or quotes in its name.
    std::string command = printer + " " + c.words;
    EXPECT_EQ(_1systemv(atom(command)), 1) << c.words;
    EXPECT_EQ(file_text("out"), c.arguments) << c.words;
    // The same command as a code list must be split like the atom. The script rewrites "out", so
    // this result is not left over from the call before.
    EXPECT_EQ(_1systemv(codes(command)), 1) << c.words;
    EXPECT_EQ(file_text("out"), c.arguments) << c.words;
  }
  EXPECT_EQ(raised, none);
}

TEST_F(SystemTest, SystemvWaitStatus) {
  struct Case {
    const char *command;
    int status;
  };
  const Case cases[] = {
      {"/bin/sh -c 'exit 3'", 3},
      {"/bin/sh -c true", 0},
      {"/no/such/program x", 127},
      {"", 127},
      {"   ", 127},
  };
  for (const Case &c : cases) {
    // -1 does not read as a normal exit, so a call that left retstate untouched would be caught by
    // WIFEXITED.
    P.retstate = -1;
    EXPECT_EQ(_1systemv(atom(c.command)), 1) << c.command;
    ASSERT_TRUE(WIFEXITED(P.retstate)) << c.command;
    // retstate holds the raw wait status, not the exit code: exit 3 is stored as 3 * 256 = 768 on
    // Linux. A program that cannot be started, or an empty command, shows up as exit code 127
    // while the builtin still succeeds.
    EXPECT_EQ(WEXITSTATUS(P.retstate), c.status) << c.command;
  }
  EXPECT_EQ(raised, none);
  _1systemv(var());
  EXPECT_EQ(raised, (Raised{6, 0}));
}

TEST_F(SystemTest, SystemvWaitsForItsOwnChildOnly) {
  pid_t other = fork();
  ASSERT_GE(other, 0);
  // Leaves with _exit so that the child does not flush output buffers copied from the parent or
  // run on into the remaining tests.
  if (other == 0) _exit(5);
  // The 0.1 s pause lets the other child end first. A wait for just any child would then collect
  // status 5 here, and the waitpid below would find nothing.
  EXPECT_EQ(_1systemv(atom("/bin/sh -c 'sleep 0.1; exit 2'")), 1);
  EXPECT_EQ(WEXITSTATUS(P.retstate), 2);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST_F(SystemTest, SystemvIgnoresInterruptsWhileWaiting) {
  struct sigaction counting {}, before;
  counting.sa_handler = count_signal;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGINT, &counting, &before);
  signals_seen = 0;
  // $PPID is the test process, so the shell sends it SIGINT while it waits. The signal must be
  // ignored then, not merely delayed, or the counter would reach 1 afterwards.
  EXPECT_EQ(_1systemv(atom("/bin/sh -c 'kill -INT $PPID; exit 0'")), 1);
  EXPECT_EQ(signals_seen, 0);
  struct sigaction after;
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, count_signal);
  // Puts back the handling from before the test; the check above compares with the test's own
  // handler.
  sigaction(SIGINT, &before, nullptr);
}

// The child's exit status, or 200 + a code when it returned from execv/1.
int execv_in_child(CELL *command) {
  pid_t pid = fork();
  // A successful execv replaces the whole process, so it has to happen in a child. What raised
  // holds there is invisible to the parent and travels back as the exit status.
  if (pid == 0) {
    raised = none;
    _1execv(command);
    // 201 stands for the expected error, class 104 with ENOENT, and 202 for any other return. Both
    // lie apart from the statuses 7 and 0 of the programs run here.
    _exit(raised.cls == 104 && raised.code == ENOENT ? 201 : 202);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SystemTest, Execv) {
  EXPECT_EQ(execv_in_child(atom("/bin/sh -c 'exit 7'")), 7);
  std::string printer = argument_printer();
  EXPECT_EQ(execv_in_child(codes(printer + " \"my dir\" x")), 0);
  EXPECT_EQ(file_text("out"), "[my dir][x]");
  EXPECT_EQ(execv_in_child(atom("/no/such/program")), 201);
  EXPECT_EQ(execv_in_child(atom("")), 201);
  // Called in the test process itself, as an integer is refused before anything is executed.
  _1execv(integer(2));
  EXPECT_EQ(raised, (Raised{6, 0}));
}

// ---- fork/1 ----

TEST_F(SystemTest, ForkReturnsAfterTheChildEnded) {
  std::string marker = dir + "/child";
  CELL *pid = var();
  // Returns in both processes, with pid bound to 0 in the child. The branch below is the child's
  // and must end in _exit, or the tests would go on twice.
  int result = _1fork(pid);
  if (value(pid) == 0) {
    // The delay makes the order visible: a parent that did not wait would look for the marker
    // before it exists.
    usleep(100000);
    std::ofstream(marker) << "done";
    _exit(0);
  }
  EXPECT_EQ(result, 1);
  EXPECT_GT(value(pid), 0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  int status;
  EXPECT_EQ(waitpid(pid_t(value(pid)), &status, WNOHANG), -1);  // already reaped
  EXPECT_EQ(errno, ECHILD);
}

// ---- chdir/1 ----

TEST_F(SystemTest, Chdir) {
  std::filesystem::create_directory(dir + "/sub dir");
  std::ofstream(dir + "/plain") << "x";
  struct Case {
    CELL *argument;
    int result;
    Raised error;
  };
  // Only an atom is accepted here, so a code list that spells an existing directory is refused as
  // well. Failures of the system call carry its errno value as the code.
  const Case cases[] = {
      {atom(dir + "/sub dir"), 1, none},
      {atom(dir + "/missing"), 0, {103, ENOENT}},
      {atom(dir + "/plain"), 0, {103, ENOTDIR}},
      {integer(1), 0, {6, 0}},
      {codes(dir), 0, {6, 0}},
      {var(), 0, {6, 0}},
  };
  for (const Case &c : cases) {
    raised = none;
    // The first case moves into "sub dir", so each case starts again from dir; a failed call must
    // leave it there.
    std::filesystem::current_path(dir);
    EXPECT_EQ(_1chdir(c.argument), c.result);
    EXPECT_EQ(raised, c.error);
    if (c.result)
      EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir + "/sub dir"));
    else
      EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  }
}

// ---- sleep/1 ----

TEST_F(SystemTest, SleepArguments) {
  struct Case {
    CELL *argument;
    Raised error;
  };
  const Case cases[] = {
      {integer(-1), {6, 0}},
      {integer(ORV_SMALL_MIN - 1), {6, 0}},  // a one-word box
      {atom("foo"), {6, 0}},
      {real(1.5), {6, 0}},
      {var(), {6, 0}},
      {integer(0), none},
  };
  for (const Case &c : cases) {
    raised = none;
    Clock::time_point start = Clock::now();
    _1sleep(c.argument);
    EXPECT_EQ(raised, c.error);
    // Covers the refused arguments as well as 0: none of them may wait.
    EXPECT_LT(elapsed_ms(start), 50);
  }
}

TEST_F(SystemTest, SleepWaitsAndGivesBackTheAlarm) {
  struct sigaction counting {}, before;
  counting.sa_handler = count_signal;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGALRM, &counting, &before);
  struct itimerval armed {}, previous;
  // A 30 s timer stands for one the host program is already running. About 29.8 s should remain
  // after the sleep; the check for 25 leaves room for a slow machine, while a lost timer would
  // show 0.
  armed.it_value.tv_sec = 30;
  setitimer(ITIMER_REAL, &armed, &previous);
  signals_seen = 0;

  Clock::time_point start = Clock::now();
  EXPECT_EQ(_1sleep(integer(150)), 1);
  long took = elapsed_ms(start);
  EXPECT_GE(took, 150);
  EXPECT_LT(took, 1500);

  // The alarm that ends the sleep must not reach the handler that was installed before it.
  EXPECT_EQ(signals_seen, 0);
  struct sigaction after;
  sigaction(SIGALRM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, count_signal);
  struct itimerval left;
  getitimer(ITIMER_REAL, &left);
  EXPECT_GE(left.it_value.tv_sec, 25);
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  // If SIGALRM were left blocked, the timer given back could still expire but its signal would not
  // be delivered.
  EXPECT_FALSE(sigismember(&mask, SIGALRM));

  // The timer goes first, while the counting handler is still installed, so an expiry in between
  // cannot meet the default action, which ends the process.
  setitimer(ITIMER_REAL, &previous, nullptr);
  sigaction(SIGALRM, &before, nullptr);
}

TEST_F(SystemTest, SleepEndsOnAnySignal) {
  struct sigaction counting {}, before;
  counting.sa_handler = count_signal;
  sigemptyset(&counting.sa_mask);
  // Without a handler SIGUSR1 would kill the process instead of waking it.
  sigaction(SIGUSR1, &counting, &before);
  signals_seen = 0;
  pid_t parent = getpid();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    usleep(100000);
    kill(parent, SIGUSR1);
    _exit(0);
  }
  Clock::time_point start = Clock::now();
  // Asks for 10 s, and the signal comes after about 0.1 s. The 5 s bound tells an early wake from
  // a full sleep.
  EXPECT_EQ(_1sleep(integer(10000)), 1);
  EXPECT_LT(elapsed_ms(start), 5000);
  EXPECT_EQ(signals_seen, 1);
  waitpid(child, nullptr, 0);
  sigaction(SIGUSR1, &before, nullptr);
  struct itimerval left;
  getitimer(ITIMER_REAL, &left);
  EXPECT_EQ(left.it_value.tv_sec, 0);  // the sleep's own timer is gone
  EXPECT_EQ(left.it_value.tv_usec, 0);
}

TEST_F(SystemTest, SleepInsideAJvmLeavesTheAlarmAlone) {
  _Pinjvm = 1;
  struct sigaction counting {}, before;
  counting.sa_handler = count_signal;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGALRM, &counting, &before);
  signals_seen = 0;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(_1sleep(integer(100)), 1);
  EXPECT_GE(elapsed_ms(start), 100);
  struct itimerval left;
  getitimer(ITIMER_REAL, &left);
  EXPECT_EQ(left.it_value.tv_sec, 0);
  EXPECT_EQ(left.it_value.tv_usec, 0);
  EXPECT_EQ(signals_seen, 0);
  sigaction(SIGALRM, &before, nullptr);
  // The flag is global, so it has to be cleared for the tests that follow.
  _Pinjvm = 0;
}

// ---- statistics/7 ----

TEST_F(SystemTest, StatisticsReadsTheRegisterBlock) {
  P.heapgcs = 3;
  P.stackgcs = 2;
  CELL *v[7];
  for (CELL *&c : v) c = var();
  // Taken after the variables are made, which may use stack cells, and before the call, so that
  // both sides describe the same state.
  const int64_t heap = P.heapcells, local = P.lstack - P.lbottom, global = P.gstack - P.trail,
                atoms = P.atomprime - P.atomcount;
  ASSERT_EQ(_7statistics(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), 1);
  EXPECT_EQ(value(v[0]), heap);
  EXPECT_EQ(value(v[1]), local);
  EXPECT_EQ(value(v[2]), global);
  EXPECT_EQ(value(v[3]), atoms);
  EXPECT_GE(value(v[4]), 0);
  EXPECT_EQ(value(v[5]), 3);
  EXPECT_EQ(value(v[6]), 2);

  // A second call sees the same collection counts; a mismatch fails, yet every other
  // argument is still unified.
  CELL *w[7];
  for (CELL *&c : w) c = var();
  // No free count can be -1, so the first argument is sure to mismatch.
  w[0] = integer(-1);
  EXPECT_EQ(_7statistics(w[0], w[1], w[2], w[3], w[4], w[5], w[6]), 0);
  EXPECT_EQ(value(w[5]), 3);
  EXPECT_EQ(value(w[6]), 2);
  EXPECT_EQ(value(w[3]), atoms);
}

// ---- juliantime/10 ----

TEST_F(SystemTest, JulianTimeInUtc) {
  const char *zone = getenv("TZ");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  std::string saved = zone ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  CELL *product = cell(0);
  {
    // Builds the term 60*60 by hand: functor, arity word and two integers. It evaluates to 3600,
    // which is 01:00:00 on the first day.
    CELL *t = _Pmgfalloc(4);
    t[0] = make_functor(_P_ast);
    t[1] = make_arity_word(2, 4);
    t[2] = make_int(60);
    t[3] = make_int(60);
    *product = ref_to(t);
  }
  struct Case {
    CELL *time;
    int fields[9];  // sec min hour mday mon year wday yday isdst
  };
  // Months count from 0 and years from 1900, so 10 and 123 mean November 2023. Fractions are
  // rounded down, not towards zero: -0.5 becomes -1, the last second of 1969.
  const Case cases[] = {
      {integer(0), {0, 0, 0, 1, 0, 70, 4, 0, 0}},
      {integer(1700000000), {20, 13, 22, 14, 10, 123, 2, 317, 0}},
      {real(1700000000.9), {20, 13, 22, 14, 10, 123, 2, 317, 0}},
      {real(-0.5), {59, 59, 23, 31, 11, 69, 3, 364, 0}},
      {integer(4102444800), {0, 0, 0, 1, 0, 200, 5, 0, 0}},  // 2100: past 32-bit seconds
      {product, {0, 0, 1, 1, 0, 70, 4, 0, 0}},
  };
  for (const Case &c : cases) {
    CELL *f[9];
    for (CELL *&x : f) x = var();
    ASSERT_EQ(_10juliantime(c.time, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(value(f[i]), c.fields[i]) << "field " << i;
  }
  CELL *f[9];
  for (CELL *&x : f) x = var();
  // Second 0 does not match the given 1, so the call fails without an error.
  EXPECT_EQ(
      _10juliantime(integer(0), integer(1), f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), 0);
  EXPECT_EQ(raised, none);
  _10juliantime(real(1.0e300), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
  EXPECT_EQ(raised, (Raised{6, 0}));
  // A time that cannot be evaluated raises the evaluator's error and binds nothing.
  raised.cls = -1;
  EXPECT_EQ(_10juliantime(var(), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), 0);
  EXPECT_NE(raised.cls, -1);
  // f[0] was left out of the failing call above, so it shows that neither of the two calls after
  // it bound anything.
  EXPECT_EQ(*deref(f[0]), CELL(T_VAR));

  if (zone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// ---- $report/0 ----

TEST_F(SystemTest, ReportCountsNeverWrittenBlocks) {
  constexpr long B = 1024;
  long local = long(P.trailbase - P.lbottom);
  long global = long(P.gbase - P.trailbase);
  // One written cell in the fifth local block; the trail's first block and the global
  // stack's top block in use.
  P.lbottom[4 * B + 10] = 1;
  P.trailbase[5] = 1;
  P.gbase[-1] = 1;
  std::string heap_line = std::to_string(P.heapend - P.heapbase) + " words allocated for Heap. " +
                          std::to_string(P.heapcells) + " free words + " +
                          std::to_string(P.atomprime - P.atomcount) + " free atoms.\n";
  // One block and one cell are taken off at the trail's end and two blocks at the top, so the
  // expected figure is the total less 3 * 1024 + 1 = 3073 words.
  long global_unused = long((P.gbase - 2 * B) - (P.trailbase + 1 + B));
  testing::internal::CaptureStderr();
  EXPECT_EQ(_0_report(), 1);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, heap_line + std::to_string(local) + " words allocated for Local stack. " +
                       std::to_string(4 * B) + " words unused.\n" + std::to_string(global) +
                       " words allocated for Global stack. " + std::to_string(global_unused) +
                       " words unused.\n\n");
}

TEST_F(SystemTest, ReportOfFullStacks) {
  // Local stack, trail and global stack lie in one stretch, so this loop leaves no zero cell in
  // them. It also overwrites any terms stored there, so none may be used afterwards.
  for (CELL *c = P.lbottom; c < P.gbase; ++c) *c = 1;
  testing::internal::CaptureStderr();
  _0_report();
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Local stack. 0 words unused.\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Global stack. 0 words unused.\n\n"), std::string::npos) << shown;
}

}  // namespace
