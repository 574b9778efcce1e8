// bs1.cpp: the system builtins. Commands given as words run through fork and execvp,
// never a shell, and the parent waits for that child only; sleep/1 borrows SIGALRM and
// the real-time timer and gives both back. Counts of memory are in cells, and an
// all-zero block of the memory block is one that was never written (it starts zeroed).
#include "bs1.h"

#include <sys/time.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ba.h"
#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "s.h"

int _Pinjvm = 0;

// ---- texts of arguments ----

static char empty_text[1];

// The bytes of an atom or a proper code list, in a work area valid until the next
// conversion (the caller may split it in place); 0 for any other term.
static char *argument_text(CELL *t) {
  CELL *v = deref(t);
  if (!is_atom(*v)) return _Pulstoas(v);
  return atom_of(*v) == _P_nil ? empty_text : _Pustrtoas(atom_name(atom_of(*v)));
}

// ---- command words ----

// Splits text in place into words: blanks separate words; a word that starts with a
// double or single quote runs to the next such quote; a backslash keeps the next
// character from ending a word and stays in it. The character that ends a word becomes
// a NUL. Returns a null-ended vector from malloc (the caller frees it), 0 when there is
// no memory. An empty vector is possible.
static char **split_words(char *text) {
  // Each word but the last takes two bytes at least (one and its end), and the vector
  // ends in a null pointer.
  size_t most = strlen(text) / 2 + 2;
  char **words = static_cast<char **>(malloc(most * sizeof(char *)));
  if (!words) return nullptr;
  size_t n = 0;
  char *p = text;
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    char end = ' ';
    if (*p == '"' || *p == '\'') end = *p++;
    words[n++] = p;
    while (*p && *p != end) p += p[0] == '\\' && p[1] ? 2 : 1;
    if (*p) *p++ = 0;
  }
  words[n] = nullptr;
  return words;
}

// ---- children ----

// Pending output of the engine's streams is written before the process is duplicated,
// so that it appears once and before the child's own output.
static void flush_before_fork() { fflush(nullptr); }

// While the parent waits, an interrupt typed at the terminal is meant for the child
// only. Inside a JVM the engine does not own SIGINT and leaves it alone.
static void ignore_interrupts(struct sigaction *saved) {
  if (_Pinjvm) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, saved);
}

static void restore_interrupts(const struct sigaction *saved) {
  if (!_Pinjvm) sigaction(SIGINT, saved, nullptr);
}

// SIGINT stays blocked from before the fork until the parent ignores it, so that an
// interrupt sent in between (the child may send one at once) is dropped instead of
// reaching the handler. The child unblocks it at once.
static void block_interrupts(sigset_t *old) {
  if (_Pinjvm) return;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, old);
}

static void unblock_interrupts(const sigset_t *old) {
  if (!_Pinjvm) sigprocmask(SIG_SETMASK, old, nullptr);
}

// The wait status of the child pid once it has ended. Other children (pipe commands)
// are left to their own owners.
static int wait_for_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// ---- $report/0 ----

constexpr long REPORT_BLOCK = 1024;

static bool zero_block(const CELL *from) {
  for (long i = 0; i < REPORT_BLOCK; ++i)
    if (from[i] != 0) return false;
  return true;
}

// Cells below the first block of the local stack that was ever written.
static long local_unused() {
  long unused = 0;
  for (const CELL *b = P.lbottom; b + REPORT_BLOCK <= P.trailbase && zero_block(b);
       b += REPORT_BLOCK)
    unused += REPORT_BLOCK;
  return unused;
}

// An estimate of the never-written cells between the trail and the global stack: from
// the first all-zero block above the trail to the highest all-zero block found scanning
// down from the start of the heap.
static long global_unused() {
  const CELL *low = nullptr;
  for (const CELL *b = P.trailbase + 1; b + REPORT_BLOCK <= P.gstack; b += REPORT_BLOCK) {
    if (zero_block(b)) {
      low = b;
      break;
    }
  }
  if (!low) return 0;
  for (const CELL *b = P.gbase - REPORT_BLOCK; b > low; b -= REPORT_BLOCK)
    if (zero_block(b)) return long(b - low);
  return 0;
}

int _0_report() {
  P.status = STATUS_SUCCESS;
  char line[160];
  snprintf(line, sizeof line, "%ld words allocated for Heap. %ld free words + %ld free atoms.\n",
           long(P.heapend - P.heapbase), long(P.heapcells), long(P.atomprime - P.atomcount));
  _Pierrmess(line);
  snprintf(line, sizeof line, "%ld words allocated for Local stack. %ld words unused.\n",
           long(P.trailbase - P.lbottom), local_unused());
  _Pierrmess(line);
  snprintf(line, sizeof line, "%ld words allocated for Global stack. %ld words unused.\n\n",
           long(P.gbase - P.trailbase), global_unused());
  _Pierrmess(line);
  return 1;
}

// ---- statistics/7 ----

int _7statistics(CELL *heap, CELL *local, CELL *global, CELL *atoms, CELL *ticks,
                 CELL *heapgcs, CELL *stackgcs) {
  P.status = STATUS_SUCCESS;
  struct tms usage;
  times(&usage);
  // Every value is taken before the first binding, which moves the trail top.
  const int64_t values[7] = {
      P.heapcells,               // free heap cells
      P.lstack - P.lbottom,      // free local stack
      P.gstack - P.trail,        // free cells between the global stack and the trail
      P.atomprime - P.atomcount, // free atom-table entries
      int64_t(usage.tms_utime),  // user CPU time in clock ticks
      P.heapgcs,
      P.stackgcs};
  CELL *const args[7] = {heap, local, global, atoms, ticks, heapgcs, stackgcs};
  for (int i = 0; i < 7; ++i) _Pbuint(args[i], values[i]);
  return int(P.status);
}

// ---- juliantime/10 ----

int _10juliantime(CELL *t, CELL *sec, CELL *min, CELL *hour, CELL *mday, CELL *mon,
                  CELL *year, CELL *wday, CELL *yday, CELL *isdst) {
  P.status = STATUS_SUCCESS;
  double seconds = floor(_Pa_evalf(t));
  if (P.status != STATUS_SUCCESS) return int(P.status);  // the evaluation raised an error
  // time_t is 64 bits here; a value beyond it (or not a number) names no time.
  if (!(seconds >= -9.0e18 && seconds <= 9.0e18)) return _Pbureterr(ERR_ARGUMENT, 0);
  time_t when = time_t(seconds);
  struct tm fields;
  if (!localtime_r(&when, &fields)) return _Pbureterr(ERR_ARGUMENT, 0);
  const int values[9] = {fields.tm_sec,  fields.tm_min,  fields.tm_hour,
                         fields.tm_mday, fields.tm_mon,  fields.tm_year,
                         fields.tm_wday, fields.tm_yday, fields.tm_isdst};
  CELL *const args[9] = {sec, min, hour, mday, mon, year, wday, yday, isdst};
  for (int i = 0; i < 9; ++i) _Pbuint(args[i], values[i]);
  return int(P.status);
}

// ---- sleep/1 ----

static void dummy_alrm(int) {}

// SIGALRM stays blocked from before the timer is set until the wait, so the expiry
// cannot slip in before the process waits; sigsuspend opens it only while waiting.
static void wait_alarm(int64_t ms) {
  sigset_t alarm_only, saved_mask;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigprocmask(SIG_BLOCK, &alarm_only, &saved_mask);
  struct sigaction handler {}, saved_handler;
  handler.sa_handler = dummy_alrm;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGALRM, &handler, &saved_handler);

  struct itimerval timer {}, saved_timer;
  timer.it_value.tv_sec = time_t(ms / 1000);
  timer.it_value.tv_usec = suseconds_t(ms % 1000 * 1000);
  if (setitimer(ITIMER_REAL, &timer, &saved_timer) == 0) {
    sigset_t wait_mask = saved_mask;
    sigdelset(&wait_mask, SIGALRM);
    sigsuspend(&wait_mask);  // any signal ends the wait
    setitimer(ITIMER_REAL, &saved_timer, nullptr);
  }
  // Our timer may have expired after another signal ended the wait: take that alarm
  // here, so the previous handler never sees it.
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGALRM)) {
    struct timespec now {};
    sigtimedwait(&alarm_only, nullptr, &now);
  }
  sigaction(SIGALRM, &saved_handler, nullptr);
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}

int _1sleep(CELL *ms) {
  P.status = STATUS_SUCCESS;
  CELL *v = deref(ms);
  if (!is_int(*v) && *v != make_long_header(0)) return _Pbureterr(ERR_ARGUMENT, 0);
  int64_t n = _Pbugint(v);
  if (n < 0) return _Pbureterr(ERR_ARGUMENT, 0);
  if (n == 0) return 1;
  if (_Pinjvm) {
    struct timespec span {};
    span.tv_sec = time_t(n / 1000);
    span.tv_nsec = long(n % 1000 * 1000000);
    nanosleep(&span, nullptr);
  } else {
    wait_alarm(n);
  }
  return 1;
}

// ---- chdir/1 ----

int _1chdir(CELL *dir) {
  P.status = STATUS_SUCCESS;
  CELL *v = deref(dir);
  if (!is_atom(*v)) return _Pbureterr(ERR_ARGUMENT, 0);
  if (chdir(_Pustrtoas(atom_name(atom_of(*v)))) != 0) return _Pbureterr(ERR_CHDIR, errno);
  return 1;
}

// ---- system/1, systemv/1, fork/1, execv/1 ----

int _1system(CELL *command) {
  P.status = STATUS_SUCCESS;
  const char *text = argument_text(command);
  if (!text) return _Pbureterr(ERR_ARGUMENT, 0);
  flush_before_fork();
  // The command's exit status is its own business: system/1 succeeds whatever it is.
  int ignored = system(text);
  (void)ignored;
  return 1;
}

int _1systemv(CELL *command) {
  P.status = STATUS_SUCCESS;
  char *text = argument_text(command);
  if (!text) return _Pbureterr(ERR_ARGUMENT, 0);
  char **words = split_words(text);
  if (!words) return _Pbureterr(ERR_FORK, ENOMEM);
  flush_before_fork();
  sigset_t mask;
  block_interrupts(&mask);
  pid_t pid = fork();
  if (pid == 0) {
    // The child only starts the program; _exit keeps it from running the parent's exit
    // handlers or writing copies of its stream buffers.
    unblock_interrupts(&mask);
    if (words[0]) execvp(words[0], words);
    _exit(127);
  }
  int fork_errno = errno;
  free(words);
  struct sigaction saved {};
  if (pid > 0) ignore_interrupts(&saved);
  unblock_interrupts(&mask);
  if (pid < 0) return _Pbureterr(ERR_FORK, fork_errno);
  P.retstate = wait_for_child(pid);
  restore_interrupts(&saved);
  return 1;
}

int _1fork(CELL *result) {
  P.status = STATUS_SUCCESS;
  flush_before_fork();
  sigset_t mask;
  block_interrupts(&mask);
  pid_t pid = fork();
  int fork_errno = errno;
  struct sigaction saved {};
  if (pid > 0) ignore_interrupts(&saved);
  unblock_interrupts(&mask);
  if (pid < 0) return _Pbureterr(ERR_FORK, fork_errno);
  if (pid > 0) {
    wait_for_child(pid);
    restore_interrupts(&saved);
  }
  return _Pbuint(result, pid);
}

int _1execv(CELL *command) {
  P.status = STATUS_SUCCESS;
  char *text = argument_text(command);
  if (!text) return _Pbureterr(ERR_ARGUMENT, 0);
  char **words = split_words(text);
  if (!words) return _Pbureterr(ERR_EXEC, ENOMEM);
  // Without a program there is nothing to start, and the streams stay open.
  if (!words[0]) {
    free(words);
    return _Pbureterr(ERR_EXEC, ENOENT);
  }
  _Pireset();
  flush_before_fork();
  execvp(words[0], words);
  int exec_errno = errno;
  free(words);
  return _Pbureterr(ERR_EXEC, exec_errno);
}

// ---- getenv/2 ----

int _2getenv(CELL *name, CELL *value) {
  P.status = STATUS_SUCCESS;
  const char *text = argument_text(name);
  if (!text) return _Pbureterr(ERR_ARGUMENT, 1);
  const char *found = getenv(text);
  if (!found) return _Pbuatom(value, _P_nil);
  CELL list = _Pukstols(found);
  return _Pbunify(value, &list);
}
