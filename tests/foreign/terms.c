/* terms.c: a C program that links the engine: starts it with PinitP, runs goals given as
   text and as terms, walks their answers with the term interface and builds terms. Each
   check that fails prints a line; a passing run prints nothing and exits with 0. */
#include <stdio.h>
#include <string.h>

#include "cz.h"
#include "prolog.h"

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    printf("failed: %s\n", what);
    ++failures;
  }
}

static void check_text(const char *got, const char *want, const char *what) {
  if (!want) {
    check(got == 0, what);
  } else if (!got || strcmp(got, want) != 0) {
    printf("failed: %s: got %s, want %s\n", what, got ? got : "(none)", want);
    ++failures;
  }
}

/* A term read from text into a fresh variable: the argument of a new v(_). */
static CELL *term(const char *text) {
  CELL *t = PargOfCompound(Pfunctorn(Patom("v"), 1), 0);
  check(PnameToTerm(text, t), text);
  return t;
}

/* twice(X, Y): Y is 2 * X, a step in the form of a compiled predicate, whose arguments
   follow the four words of its frame. */
static PFV twice(Q *p, CELL *cf) {
  char text[32];
  snprintf(text, sizeof text, "%ld", 2 * PvalueOfInt(cf + 4));
  return PnameToTerm(text, cf + 5) ? (PFV)p->cont : (PFV)p->fail;
}

/* Steps that leave their call as generated C-interface code does, with a choice point
   of their own that the leaving cuts: one that comes back here would count a retry. */
static int retries = 0;
static PFV counted_retry(Q *p, CELL *cf) {
  (void)cf;
  ++retries;
  _cPXredo(p);
  p->bf = (CELL *)p->bf[0];
  return (PFV)p->fail;
}

static PFV leave_true(Q *p, CELL *cf) {
  _cPXenter(p, ENTRY_MARGIN, (PF)counted_retry);
  return (PFV)_PSyRetTrue(p, cf, 4 + 1);
}

static PFV leave_false(Q *p, CELL *cf) {
  _cPXenter(p, ENTRY_MARGIN, (PF)counted_retry);
  return (PFV)_PSyRetFail(p, cf);
}

static PFV raise_error(Q *p, CELL *cf) {
  (void)cf;
  _PsyError("foreign function failed");
  return (PFV)p->cont;
}

static void goals_as_text(void) {
  static const struct {
    const char *goal;
    int result;
  } cases[] = {
      {"true", 1},
      {"fail", 0},
      {"undefined_predicate(1)", 0},
      {"foo(", 0},
      {"3", 0},
      {"X is foo + 1", 0}, /* an error: reported, and the run ends with 0 */
      {"abort", 0},        /* an abort ends the run, not the program */
      {"assert(answer(f(1, [a, b], \"xy\", 2.5, 123456789012345678901234567890)))", 1},
      {"answer(f(1, _, _, _, _))", 1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    if (Pexecute(cases[i].goal) != cases[i].result) {
      printf("failed: Pexecute(%s) != %d\n", cases[i].goal, cases[i].result);
      ++failures;
    }
}

static void walk_answer(void) {
  CELL *goal = term("answer(A)");
  check(PcallF(goal) == 1, "answer(A) succeeds");
  CELL *a = PargOfCompound(goal, 0);
  check(PisCompound(a) && ParityOfCompound(a) == 5, "f/5");
  check_text(PascOfFunc(a), "f", "functor name");
  check(PvalueOfInt(PargOfCompound(a, 0)) == 1, "first argument 1");
  CELL *list = PargOfCompound(a, 1);
  check(PisList(list) && PlistLength(list) == 2, "a list of two");
  check_text(PascOfAtom(PlistCar(list)), "a", "its head");
  check(PisEndList(PlistCdr(PlistCdr(list))), "its end");
  check_text(PascOfAtom(PargOfCompound(a, 2)), "xy", "a code list as text");
  check(PvalueOfReal(PargOfCompound(a, 3)) == 2.5, "a float");
  check(PisLong(PargOfCompound(a, 4)), "a big integer");
  check_text(PnumberToStr(PargOfCompound(a, 4)), "+123456789012345678901234567890", "its digits");
  check_text(PnameToAsc(a), "f(1,[a,b],\"xy\",2.5,123456789012345678901234567890)", "as text");
}

static void texts(void) {
  static const struct {
    const char *term;
    const char *number;
  } numbers[] = {
      {"3 + 4", "+7"}, {"-5", "-5"}, {"a", 0}, {"2 ** 70", "+1180591620717411303424"},
      {"1.5 * 2", "3.0"},
  };
  for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i)
    check_text(PnumberToStr(term(numbers[i].term)), numbers[i].number, numbers[i].term);
  check(PvalueOfInt(term("+7")) == 7, "+7 reads as 7");
  check(PlistLength(term("[a, b | T]")) == -1, "a partial list");
  check(PlistLength(term("[]")) == 0, "the empty list");
  check_text(PascOfAtom(term("f(x)")), 0, "no text of a compound");
  check_text(PascOfFunc(term("'hello world'")), "hello world", "an atom's name");
}

static void construction(void) {
  CELL *f = term("f(a, b)");
  check_text(PascOfAtom(PargOfCompound(f, 1)), "b", "argument 1 is b");
  check(PisEndList(Plistn(0)), "Plistn(0) is []");
  CELL *l = Plistn(3);
  check(PlistLength(l) == 3 && PisVar(PlistCar(l)), "Plistn(3)");
  CELL *g = Patom("g");
  CELL *x = term("_"), *y = term("_");
  CELL *c = Pfunctor2(g, x, y);
  check(PuAtom(x, "left") && PuAtom(x, "left") && !PuAtom(x, "right"), "PuAtom");
  check_text(PnameToAsc(c), "g(left,_)", "Pfunctor2 shares its arguments");
  CELL *h = Pfunctor(g, 3, x, y, x);
  check(ParityOfCompound(h) == 3, "Pfunctor with three arguments");
  check(PfreeTerm(PcopyTerm(term("7"))) == 1, "a copy of 7 frees nothing");
  CELL copy = PcopyTerm(c);
  check_text(PnameToAsc((CELL *)copy), "g(left,_)", "a heap copy");
  check(PfreeTerm(copy) == 1, "freed");
}

static void entry_calls(void) {
  CELL *three = term("3"), *six = term("6"), *seven = term("7"), *out = term("_");
  check(PcallP((PF)twice, 2, three, six, 0, 0) == 1, "twice(3, 6)");
  check(PcallP((PF)twice, 2, three, seven, 0, 0) == 0, "twice(3, 7) fails");
  check(PcallP((PF)twice, 2, three, out, 0, 0) == 1 && PvalueOfInt(out) == 6, "twice(3, Y)");
  check(PcallP((PF)twice, 5, three, out, 0, 0) == 0, "five arguments are refused");
  check(PcallP((PF)leave_true, 1, three, 0, 0, 0) == 1, "leaving with success");
  check(PcallP((PF)leave_false, 1, three, 0, 0, 0) == 0, "leaving with failure");
  check(retries == 0, "the choice points of a left call are cut");
  check(PcallP((PF)raise_error, 0, 0, 0, 0, 0) == 0, "an error ends the run");
  check(Pexecute("true") == 1, "the engine goes on after it");
}

/* A function of a C interface calling the Prolog predicate double/2 by its C name. */
static int doubled(long x, long *y) {
  char text[32];
  _cZenterFromC();
  _cPenv(2);
  snprintf(text, sizeof text, "%ld", x);
  PnameToTerm(text, cf - 2);
  _cZcallFromC(_2double, 2);
  if (_cZresult) *y = PvalueOfInt(cf - 1);
  _cZexitToC();
}

static void calls_by_c_name(void) {
  long y = 0;
  check(Pexecute("assert((double(X, Y) :- Y is 2 * X))"), "double/2 defined");
  check(doubled(21, &y) == 1 && y == 42, "double(21, Y) from C");
  check(Pexecute("assert((double(_, _) :- fail))") && Pexecute("retract((double(_, _) :- Y is 2 * _))"),
        "double/2 now fails");
  check(doubled(21, &y) == 0, "a failing predicate");
}

int main(int argc, char **argv) {
  (void)argc;
  char *words[] = {argv[0], "-e", "true", 0};
  long y = 0;
  check(doubled(21, &y) == 0 && y == 0, "a call before the engine starts is refused");
  const char *goal = PinitP(3, words);
  check(strcmp(goal, "true") == 0, "the start goal");
  check(PexecP(goal) == 0, "PexecP");
  goals_as_text();
  walk_answer();
  texts();
  construction();
  entry_calls();
  calls_by_c_name();
  return failures != 0;
}
