/* outermost.c: a C program's own calls of the engine from main, outside every run: runs
   after an abort, a long loop of goals built with Pfunctorn and Patom on small stacks,
   and term-interface calls that raise errors. Started with small stacks (see
   tests/CMakeLists.txt), and with the stack collector run at every check of the global
   stack; each check that fails prints a line, and a passing run prints only the error
   reports, which go to standard error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "prolog.h"

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    printf("failed: %s\n", what);
    ++failures;
  }
}

static CELL *term(const char *text) {
  CELL *t = PargOfCompound(Pfunctorn(Patom("v"), 1), 0);
  check(PnameToTerm(text, t), text);
  return t;
}

/* An abort ends the run that it happens in, and the runs after it start afresh. */
static void runs_after_an_abort(void) {
  static const struct {
    int (*run)(CELL *);
    const char *goal;
    int result;
  } cases[] = {
      {PcallX, "X = 1", 1}, {PcallX, "abort", 0}, {PcallX, "X = 2", 1},
      {PcallX, "fail", 1},  {PcallF, "abort", 0}, {PcallX, "X = 3", 1},
      {PcallF, "X = 4", 1}, {PcallX, "abort", 0}, {PcallF, "X = 5", 1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CELL *goal = term(cases[i].goal);
    if (cases[i].run(goal) != cases[i].result) {
      printf("failed: run %zu of %s\n", i, cases[i].goal);
      ++failures;
    }
  }
  check(Pexecute("abort") == 0, "Pexecute(abort)");
  CELL *goal = term("X = 6");
  check(PcallX(goal) == 1 && PvalueOfInt(PargOfCompound(goal, 0)) == 6, "PcallX after Pexecute's abort");
}

/* Each goal and its answer are read before the next is built: the loop's terms are given
   back a run at a time, far more of them than the global stack holds at once. */
static void goals_in_a_loop(long calls) {
  for (long i = 0; i < calls; ++i) {
    CELL *goal = Pfunctorn(Patom("atom_length"), 2);
    if (!goal || !PuAtom(PargOfCompound(goal, 0), "hello") || !PcallF(goal) ||
        PvalueOfInt(PargOfCompound(goal, 1)) != 5) {
      printf("failed: call %ld of atom_length(hello, N)\n", i);
      ++failures;
      return;
    }
  }
}

/* A term-interface call that raises an error, or finds no room, reports it and returns
   its failure value. */
static void errors_of_term_calls(void) {
  check(PvalueOfInt(term("a")) == 0, "PvalueOfInt(a)");
  check(PvalueOfReal(term("b")) == 0.0, "PvalueOfReal(b)");
  check(PnumberToStr(term("1/0")) == 0, "PnumberToStr(1/0)");
  check(PnameToTerm(NULL, term("_")) == 0, "PnameToTerm(NULL)");
  check(Plistn(1000000) == 0, "a list beyond the global stack");
  char *text = PnumberToStr(term("3 + 4"));
  check(text && strcmp(text, "+7") == 0, "PnumberToStr(3 + 4) after the errors");
  check(Pexecute("atom_length(abc, 3)") == 1, "a run after the errors");
}

/* "== N" after the options sets the number of calls of the loop. */
int main(int argc, char **argv) {
  long calls = 2000000;
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "==") == 0) calls = atol(argv[i + 1]);
  PexecP(PinitP(argc, argv));
  runs_after_an_abort();
  goals_in_a_loop(calls);
  errors_of_term_calls();
  return failures != 0;
}
