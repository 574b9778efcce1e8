// cxmain.cpp: the register block, the system cells, the error raiser and the abort.
// An error is a (class, code) pair; the first error of a builtin wins. A foreign handler
// installed with _Pbuseterr takes every error instead.
#include "cxmain.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "i.h"

Q P;
CELL _Pmem[64];
ErrorHandler user_error_exit = nullptr;
int _Pguarded = 0;

// ---- errors ----

int _Pbureterr(long cls, long code) {
  if (user_error_exit) return user_error_exit(cls, code, nullptr, P.frame, P.frame, P.goal);
  if (P.status != 4) {
    P.status = 4;
    P.errclass = cls;
    P.errcode = code;
  }
  // No step loop runs yet to report the error: it ends the run like an abort.
  char text[64];
  snprintf(text, sizeof text, "\nError (%ld, %ld)\n", long(P.errclass), long(P.errcode));
  _Pierrmess(text);
  _0abort();
  exit(1);
}

void _Pbuseterr(ErrorHandler handler) { user_error_exit = handler; }
void _Pbureseterr() { user_error_exit = nullptr; }

// ---- abort and fatal errors ----

int _0abort() {
  if (_Pguarded) longjmp(P.abortjb, 6);
  _Pierrmess("\nAbort\n");
  exit(1);
}

void _Ppkill(int sig) {
  char text[40];
  snprintf(text, sizeof text, "Program error(%d) - ", sig);
  _Pimess(text);
  exit(2);
}
