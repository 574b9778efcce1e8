// orv_terms.cpp: the term round-trip tool. Reads clauses from standard input or a file
// and writes each back with display, write and writeq, then its variable-name table:
//   orv-terms [-code euc|sjis] [-kanji] [-depth N] [-mark ATOM] [-style STYLE] [-reread]
//             [FILE]
// -kanji turns kanji output on, so that names go out in the multi-byte code as they are.
// With -reread the writeq text of each clause is read again and compared with the clause:
// "reread: same" when the term read back is a variant of it, else what was read back.
// A syntax error is reported by the reader and reading goes on with the next clause.
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "bf0.h"
#include "cxmain.h"
#include "engine_start.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "prolog.h"
#include "u.h"

// -reread: each clause is read again from its writeq text.
static bool check = false;

static void usage(const char *program) {
  fprintf(stderr,
          "usage: %s [-code euc|sjis] [-kanji] [-depth N] [-mark ATOM] [-style STYLE] [-reread]"
          " [FILE]\n",
          program);
  exit(1);
}

// ---- reading the writeq text again ----

// Whether b is a variant of a: the same shape, with a one-to-one map between their
// variables. The walk keeps its own stack of pairs, so deep terms cost no C stack.
static bool variant(CELL *a, CELL *b) {
  std::map<CELL *, CELL *> ab, ba;
  std::vector<std::pair<CELL *, CELL *>> work{{a, b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    x = deref(x);
    y = deref(y);
    if (is_var(*x) || is_var(*y)) {
      if (!is_var(*x) || !is_var(*y)) return false;
      auto [i, fresh_x] = ab.emplace(x, y);
      auto [j, fresh_y] = ba.emplace(y, x);
      if (i->second != y || j->second != x || fresh_x != fresh_y) return false;
      continue;
    }
    if (*x != *y) return false;
    if (is_immediate(*x)) continue;
    if (is_functor(*x)) {
      unsigned n = arity_of_word(x[1]);
      if (n != arity_of_word(y[1])) return false;
      for (unsigned k = 0; k < n; ++k) work.push_back({x + 2 + k, y + 2 + k});
      continue;
    }
    long cells = box_cells(*x);
    if (memcmp(x + 1, y + 1, size_t(cells - 1) * sizeof(CELL)) != 0) return false;
  }
  return true;
}

// Writes the clause with writeq into a file, reads the file and reports the result.
static void reread(CELL *term, const char *path) {
  CELL name = _Pmfindas(path);
  fcb *in = _Pinfcb;
  _Pitell(name, "w");
  _1writeq(term);
  _Piputas(STREAM_CURRENT, " .\n");
  _Pitold();
  _Pisee(name);
  parse_pair *again = _Poparse(_Piget0, 4);
  CELL *back = again->term;
  _Pi_close(name);
  _Pinfcb = in;
  _Piputas(STREAM_USER_OUT, "reread: ");
  if (!back) {
    _Piputas(STREAM_USER_OUT, "no term");
  } else if (variant(term, back)) {
    _Piputas(STREAM_USER_OUT, "same");
  } else {
    _Piputas(STREAM_USER_OUT, "differs: ");
    _1writeq(back);
  }
  _Pinl(STREAM_USER_OUT);
}

// Writes one line: the label, then the term through the given writer.
static void show(const char *label, int (*writer)(CELL *), CELL *term) {
  _Piputas(STREAM_USER_OUT, label);
  writer(term);
  _Pinl(STREAM_USER_OUT);
}

int main(int argc, char **argv) {
  bool kanji = false;
  const char *code = "euc", *depth = nullptr, *mark = nullptr, *style = nullptr, *file = nullptr;

  for (int i = 1; i < argc; ++i) {
    const char **option = nullptr;
    if (!strcmp(argv[i], "-reread")) check = true;
    else if (!strcmp(argv[i], "-kanji")) kanji = true;
    else if (!strcmp(argv[i], "-code")) option = &code;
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
  P.kanjimode = kanji;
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

  char path[] = "/tmp/orv-terms-XXXXXX";
  if (check) {
    int fd = mkstemp(path);
    if (fd < 0) {
      fprintf(stderr, "orv-terms: cannot make a temporary file\n");
      return 1;
    }
    close(fd);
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
    if (check) reread(term, path);
  }
  _Pguarded = 0;
  if (check) unlink(path);
  return 0;
}
