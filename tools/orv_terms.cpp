// orv_terms.cpp: the term round-trip tool. Reads clauses from standard input or a file
// and writes each back with display, write and writeq, then its variable-name table:
//   orv-terms [-code euc|sjis] [-depth N] [-mark ATOM] [-style STYLE] [FILE]
// A syntax error is reported by the reader and reading goes on with the next clause.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bf0.h"
#include "cxmain.h"
#include "engine_start.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "prolog.h"

static void usage(const char *program) {
  fprintf(stderr, "usage: %s [-code euc|sjis] [-depth N] [-mark ATOM] [-style STYLE] [FILE]\n",
          program);
  exit(1);
}

// Writes one line: the label, then the term through the given writer.
static void show(const char *label, int (*writer)(CELL *), CELL *term) {
  _Piputas(STREAM_USER_OUT, label);
  writer(term);
  _Pinl(STREAM_USER_OUT);
}

int main(int argc, char **argv) {
  const char *code = "euc", *depth = nullptr, *mark = nullptr, *style = nullptr, *file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char **option = nullptr;
    if (!strcmp(argv[i], "-code")) option = &code;
    else if (!strcmp(argv[i], "-depth")) option = &depth;
    else if (!strcmp(argv[i], "-mark")) option = &mark;
    else if (!strcmp(argv[i], "-style")) option = &style;
    else if (argv[i][0] == '-' || file) usage(argv[0]);
    else file = argv[i];
    if (option) {
      if (++i == argc) usage(argv[0]);
      *option = argv[i];
    }
  }
  if (strcmp(code, "euc") && strcmp(code, "sjis")) usage(argv[0]);

  EngineSizes sizes;
  sizes.global = 12000000;  // room for a clause of a million list elements
  start_engine(sizes);
  P.kanjicode = strcmp(code, "sjis") == 0;
  if (depth) _Pmem[MEM_PRINTDEPTH] = make_int(atol(depth));
  if (mark) _Pmem[MEM_DEPTHMARK] = make_atom(_Pmfindas(mark));
  if (style) _Pmem[MEM_WSTYLE] = make_atom(_Pmfindas(style));

  int source = 0;
  if (file) {
    _Pisee(_Pmfindas(file));
    if (_Pierr) {
      fprintf(stderr, "orv-terms: cannot read %s\n", file);
      return 1;
    }
    source = 4;
  }

  if (setjmp(P.abortjb)) {  // an abort gives up the clause only
    P.status = STATUS_FAIL;
    P.pending = PENDING_NONE;
  }
  _Pguarded = 1;
  for (;;) {
    empty_stacks();
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, source);
    if (!read->term) continue;
    CELL *term = read->term;
    if (*term == make_atom(_P_eof)) break;
    show("display: ", _1display, term);
    show("write: ", _1write, term);
    show("writeq: ", _1writeq, term);
    show("names: ", _1writeq, read->names);
  }
  _Pguarded = 0;
  return 0;
}
