// signals_test.cpp: what the signal handlers record and how it is served, away from a
// terminal; every case runs in a child process, since the handlers stay installed.
// The menu and the dialogue at a terminal are the terminal tests' part.
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "bs1.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "engine_fixture.h"
#include "m1.h"

namespace {

using SignalsTest = EngineTest;

// Standard input that is no terminal, so that no question waits for an answer.
void input_from_null() {
  int fd = open("/dev/null", O_RDONLY);
  dup2(fd, STDIN_FILENO);
  close(fd);
}

// Ends the child with 0 when cond holds, else with the line number.
void check(bool cond, int line) {
  if (!cond) _exit(line % 200 + 10);
}

void interrupt_is_recorded_and_served() {
  input_from_null();
  _Ppsetsignals(1);
  raise(SIGINT);
  check(P.pending == PENDING_SIGNAL, __LINE__);
  _Ppserve(0);  // nobody can answer the menu here: the query is aborted
  check(P.pending == PENDING_ABORT && P.status == STATUS_ABORT, __LINE__);
  // An action already pending stays until the signal is served, and the abort then
  // takes its place.
  P.pending = PENDING_BREAK;
  raise(SIGINT);
  check(P.pending == PENDING_BREAK, __LINE__);
  _Ppserve(0);
  check(P.pending == PENDING_ABORT, __LINE__);
  _exit(0);
}

void interrupt_goal_is_requested() {
  _Ppsetsignals(1);
  _Pmem[MEM_INTERRUPT] = make_atom(_Pmfindas("caught"));
  raise(SIGINT);
  check(P.pending == PENDING_INTERRUPT, __LINE__);
  _exit(0);
}

void interrupt_under_goal_waits_for_service() {
  _Ppsetsignals(0);
  raise(SIGINT);
  check(P.pending == PENDING_SIGNAL, __LINE__);
  _Ppserve(0);
  _exit(0);
}

void second_interrupt_under_goal() {
  _Ppsetsignals(0);
  raise(SIGINT);
  raise(SIGINT);
  _exit(0);
}

void sent_quit_gets_the_dialogue() {
  input_from_null();
  _Ppsetsignals(1);
  raise(SIGQUIT);
  check(P.pending == PENDING_SIGNAL, __LINE__);
  _Ppserve(0);  // no abort guard and no answer: the process ends
  _exit(0);
}

void second_quit_before_service() {
  _Ppsetsignals(1);
  raise(SIGQUIT);
  raise(SIGQUIT);
  _exit(0);
}

void illegal_instruction() {
  _Ppsetsignals(1);
  __builtin_trap();
}

volatile int zero = 0;
volatile long no_limit = 1L << 40;

// Recurses until the C stack is gone; the handler then runs on its own stack.
__attribute__((noinline)) long descend(long n) {
  volatile char frame[512];
  frame[0] = char(n);
  if (n >= no_limit) return 0;
  return descend(n + 1) + frame[0];
}

void c_stack_overflow() {
  _Ppsetsignals(1);
  descend(0);
  _exit(0);
}

// The trap itself is the point here, not the sanitizer's report of it.
__attribute__((no_sanitize("undefined"))) void integer_division_by_zero() {
  _Ppsetsignals(0);
  volatile int quotient = 7 / zero;
  (void)quotient;
  _exit(0);
}

void host_owns_interrupts() {
  _Pinjvm = 1;
  _Ppsetsignals(1);
  // Under -Xcheck:jni the JVM reports any of its handlers replaced. (The sanitizers keep
  // their own for SIGSEGV, SIGBUS and SIGFPE, so those are checked in the JVM tests.)
  for (int sig : {SIGINT, SIGQUIT, SIGILL, SIGPIPE}) {
    struct sigaction now;
    sigaction(sig, nullptr, &now);
    check(now.sa_handler == SIG_DFL, __LINE__);
  }
  _exit(0);
}

TEST_F(SignalsTest, InterruptIsRecordedAndServedBetweenSteps) {
  EXPECT_EXIT(interrupt_is_recorded_and_served(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(interrupt_goal_is_requested(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalsTest, InterruptUnderAGoalEndsTheRunWithStatus2) {
  EXPECT_EXIT(interrupt_under_goal_waits_for_service(), ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(second_interrupt_under_goal(), ::testing::ExitedWithCode(2), "");
}

TEST_F(SignalsTest, SentQuitWithoutAnAnswerOrTwiceEndsWithStatus2) {
  EXPECT_EXIT(sent_quit_gets_the_dialogue(), ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(second_quit_before_service(), ::testing::ExitedWithCode(2),
              "\nProgram error\\(3\\) - \n");
}

TEST_F(SignalsTest, RealFaultWritesTheMessageAndEndsWithStatus2) {
  EXPECT_EXIT(illegal_instruction(), ::testing::ExitedWithCode(2), "\nProgram error\\(4\\) - \n");
  EXPECT_EXIT(integer_division_by_zero(), ::testing::ExitedWithCode(2),
              "\nProgram error\\(8\\) - \n");
}

TEST_F(SignalsTest, FaultOnAnExhaustedCStackIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reports faults of the C stack itself";
#endif
  EXPECT_EXIT(c_stack_overflow(), ::testing::ExitedWithCode(2), "\nProgram error\\(11\\) - \n");
}

TEST_F(SignalsTest, InsideAJvmTheHostKeepsInterruptsAndFaults) {
  EXPECT_EXIT(host_owns_interrupts(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
