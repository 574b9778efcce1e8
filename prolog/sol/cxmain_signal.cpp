// cxmain_signal.cpp: the signal handlers, the interrupt menu and the fatal-signal dialogue.
// A handler that may return only records the signal and asks for service through the
// pending word; _Ppserve then runs the menu or the dialogue at the next predicate entry
// or clause retry, or at once when the read of user input is the call it interrupted;
// a builtin that runs long serves the interrupt menu inside itself (_Ppserve_inside).
// So no handler that returns writes, reads or runs Prolog. A real fault (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE raised by an instruction) cannot return to the instruction: its handler writes
// the message with write(2) and ends the process.
#include "cxmain_signal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "bc_control.h"
#include "bs1.h"
#include "cxmain.h"
#include "cxmain_debug.h"
#include "cxmain_start.h"
#include "i.h"

// AddressSanitizer reports its findings from its own SIGSEGV and SIGBUS handlers, on its
// own signal stack.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_owns_faults = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizer_owns_faults = true;
#else
constexpr bool sanitizer_owns_faults = false;
#endif
#else
constexpr bool sanitizer_owns_faults = false;
#endif

// ---- what the handlers record ----

volatile sig_atomic_t _Ppinterrupt_seen = 0;      // SIGINT waits for its menu
static volatile sig_atomic_t fatal_seen = 0;      // the number of a sent fatal signal
static bool toplevel_signals = false;             // menu and dialogue, or status 2
static bool dialogue_running = false;             // a menu or a question is on the screen

// The entry and retry steps serve the pending word only when it is nonzero. A signal
// asks for service only when nothing else is pending; a pending action is served by
// the same call, which looks at the records first.
static void request_service() {
  if (P.pending == PENDING_NONE) P.pending = PENDING_SIGNAL;
}

static void on_interrupt_signal(int) {
  if (is_atom(_Pmem[MEM_INTERRUPT])) {
    if (P.pending == PENDING_NONE || P.pending == PENDING_SIGNAL) P.pending = PENDING_INTERRUPT;
    return;
  }
  // Under a -e goal a second interrupt before the first is served (a builtin that runs
  // long in C) ends the process at once.
  if (!toplevel_signals && _Ppinterrupt_seen) _exit(2);
  _Ppinterrupt_seen = 1;
  request_service();
}

// ---- real faults ----

static char fault_stack[64 * 1024];  // the handler's own stack: the C stack may be gone

static void write_all(const char *s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDERR_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// "Program error(N) - " and a line end, formatted without the C library: the only
// async-signal-safe calls here are write and _exit.
static void write_fault_text(int sig) {
  char text[48] = "\nProgram error(";
  size_t n = 15;
  char digits[12];
  int k = 0;
  unsigned v = unsigned(sig);
  do {
    digits[k++] = char('0' + v % 10);
    v /= 10;
  } while (v && k < 12);
  while (k > 0) text[n++] = digits[--k];
  for (const char *t = ") - \n"; *t; ++t) text[n++] = *t;
  write_all(text, n);
}

// A fatal signal sent by a process (kill, or SIGQUIT typed at the terminal) leaves the
// machine intact and gets the dialogue between steps. A fault raised by an instruction
// lies inside C code, where neither the step nor the stacks can be trusted: it ends the
// process after the message. So does a second sent signal while the first still waits:
// the machine is not reaching its next step (a long builtin, a loop in compiled code).
static void on_fatal_signal(int sig, siginfo_t *info, void *) {
  if ((sig == SIGQUIT || info->si_code <= 0) && !fatal_seen) {
    fatal_seen = sig;
    request_service();
    return;
  }
  write_fault_text(sig);
  _exit(2);
}

static void on_broken_pipe(int) { _Pbfpipe_error(); }

// ---- installing ----

// No handler restarts the system call it interrupts: a blocked read of user input
// returns, and the reader serves the signal.
static void install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  sigaction(sig, &sa, nullptr);
}

static void install_fatal(int sig) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = on_fatal_signal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(sig, &sa, nullptr);
}

void _Ppsetsignals(int toplevel) {
  toplevel_signals = toplevel != 0;
  // The JVM owns SIGINT, SIGPIPE and the fault signals; it ignores SIGPIPE, so a write
  // to a closed pipe fails with EPIPE instead.
  if (_Pinjvm) return;
  install(SIGPIPE, on_broken_pipe);
  if (!sanitizer_owns_faults) {
    stack_t alt;
    memset(&alt, 0, sizeof alt);
    alt.ss_sp = fault_stack;
    alt.ss_size = sizeof fault_stack;
    sigaltstack(&alt, nullptr);
  }
  if (toplevel_signals) {
    install_fatal(SIGQUIT);
    if (!sanitizer_owns_faults) {
      install_fatal(SIGBUS);
      install_fatal(SIGSEGV);
    }
    install_fatal(SIGILL);
  }
  install_fatal(SIGFPE);
  install(SIGINT, on_interrupt_signal);
}

// ---- questions ----

// Questions are asked only at a terminal (or through a front end's buttons): read from
// a pipe, the answer would be the next line of the input. 0 stands for no answer.
static unsigned ask(const char *prompt, const char *answers) {
  if (!isatty(STDIN_FILENO) && !is_atom(_Pmem[MEM_FRONTEND])) return 0;
  dialogue_running = true;
  unsigned answer = _Piget1(prompt, answers);
  dialogue_running = false;
  return answer;
}

static bool confirmed(const char *prompt) { return ask(prompt, "yes no") == 'y'; }

// ---- the interrupt menu ----

// One answer of the menu; true asks again.
static bool menu_command(unsigned answer) {
  switch (answer) {
    case 'a':
      if (!confirmed("abort(y/n)? ")) return true;
      P.pending = PENDING_ABORT;
      P.status = STATUS_ABORT;
      return false;
    case 'b':
      P.pending = PENDING_BREAK;
      return false;
    case 0:  // the input ended before an answer: the run goes on
    case 'c':
      return false;
    case 'e':
      if (confirmed("exit(y/n)? ")) Pexit(0);
      return true;
    case 'h':
      _Pimess("a : abort\t b : break\t c : continue\n");
      _Pimess("e : exit\t h : help\n");
      _Pimess("? : debug\t t : trace\t n : notrace\n");
      return true;
    case '?':
      Dcontrol(DEBUG_TRACE);
      _Pmem[MEM_LEASH] = make_int(LEASH_ALL);
      Dcontrol(DEBUG_RELEASH);
      return false;
    case 't':
      Dcontrol(DEBUG_TRACE);
      return false;
    case 'n':
      Dcontrol(DEBUG_NOTRACE);
      return false;
    default:
      return true;
  }
}

// Without a terminal to answer the menu, or a front end's buttons, the interrupt aborts
// the query: the one who sent it cannot tell the run to go on.
static void interrupt_menu(bool reading) {
  _Pimess(reading ? "\nI/O running: Interrupt" : "\nInterrupt");
  if (!isatty(STDIN_FILENO) && !is_atom(_Pmem[MEM_FRONTEND])) {
    P.pending = PENDING_ABORT;
    P.status = STATUS_ABORT;
    return;
  }
  while (menu_command(ask(" (h for help) : ", "c a b e h ? t n"))) {
  }
}

// ---- serving ----

static void serve_interrupt(bool reading) {
  _Ppinterrupt_seen = 0;
  if (!toplevel_signals) Pexit(2);
  interrupt_menu(reading);
  _Ppinterrupt_seen = 0;  // typed again while the menu was open
  if (fatal_seen) request_service();
}

void _Ppserve(int reading) {
  if (dialogue_running) return;  // served once the question has its answer
  if (P.pending == PENDING_SIGNAL) P.pending = PENDING_NONE;
  if (int sig = fatal_seen) {
    fatal_seen = 0;
    _Ppkill(sig);
  }
  if (!_Ppinterrupt_seen) return;
  serve_interrupt(reading != 0);
  // An abort chosen while the reader waits leaves the read now; the step loop would
  // serve it only after the next line has been typed.
  if (reading && P.pending == PENDING_ABORT) _Ppendexec();
}

// The menu inside a builtin only writes and reads the terminal, so the builtin goes on
// as it was; an abort leaves it at once, for the stacks are emptied anyway. A front end's
// buttons and output run Prolog, which the builtin's addresses would not survive, and
// the fatal-signal dialogue shows the frames, which the builtin may be changing: both
// wait for the next step.
void _Ppserve_inside() {
  if (dialogue_running || is_atom(_Pmem[MEM_FRONTEND])) return;
  if (P.pending == PENDING_SIGNAL && !fatal_seen) P.pending = PENDING_NONE;
  serve_interrupt(false);
  if (P.pending == PENDING_ABORT) _Ppendexec();
}

// The fatal-error dialogue: entered for a sent fatal signal and after a fatal error of
// the machine (sig 0), whose message has been written. Without a toplevel to go back to
// (a -e goal, start-up) the process ends with status 2.
void _Ppkill(int sig) {
  static bool running = false;
  char text[40];
  snprintf(text, sizeof text, "Program error(%d) - ", sig);
  _Pimess(text);
  if (_Pstandalone || !_Pguarded || running) _Ppend_process(2);
  running = true;
  dialogue_running = true;
  _0display_ancestors();
  dialogue_running = false;
  unsigned answer = ask("Try to abort(y/n)? ", "yes no");
  running = false;
  // Signals that came while the dialogue was open were part of it; the abort clears
  // the pending word, so they would stay recorded without service.
  fatal_seen = 0;
  _Ppinterrupt_seen = 0;
  if (answer == 'n' || answer == 0) _Ppend_process(2);
  _0abort();
  _Ppend_process(2);  // a front end only requested the abort: the dialogue cannot go back
}
