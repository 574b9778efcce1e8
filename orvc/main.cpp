// main.cpp: the program orvc. Reads the command line, lays out the memory block, reads
// the boot file from the library directory into system clauses and registers the builtin
// library (or, with -f, restores a memory image in their place), runs $init (whose
// $version/2 registers the compiler module _orv) and then the start goal: the boot
// file's toplevel $root, or the goal given with -e. The exit status is the start goal
// run's (PexecP).
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bm.h"
#include "bu1.h"
#include "builtin.h"
#include "compiler.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "cxmain_start.h"
#include "i.h"
#include "m1.h"
#include "mg.h"
#include "o.h"
#include "os.h"
#include "s.h"

// The start goal of the toplevel; only this text, not a -e goal reading the same,
// installs the toplevel's signal handlers.
static const char root_goal[] = "$root";

// ---- the command line ----

struct Options {
  StartSizes sizes;
  const char *image = nullptr;
  const char *goal = root_goal;
};

[[noreturn]] static void usage_error(int argc, char **argv, const std::string &problem = "") {
  if (!problem.empty()) fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
  for (int i = 0; i < argc; ++i) fprintf(stderr, "%s ", argv[i]);
  fprintf(stderr, "\n");
  fprintf(stderr,
          "usage: %s [-m MEMORY] [-a ATOM] [-h HEAP] [-l LOCAL] [-g GLOBAL] [-f FILE] [-e GOAL] "
          "[-code {euc,sjis}]\n",
          argv[0]);
  exit(1);
}

static Options read_options(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; i += 2) {
    const char *name = argv[i];
    if (i + 1 >= argc) usage_error(argc, argv);
    const char *value = argv[i + 1];
    if (!strcmp(name, "-a")) o.sizes.atoms = _Pugetint(value);  // raised to a prime at layout
    else if (!strcmp(name, "-h")) o.sizes.heap = _Pugetint(value);
    else if (!strcmp(name, "-m")) o.sizes.memory = _Pugetint(value);
    else if (!strcmp(name, "-l")) o.sizes.local = _Pugetint(value);
    else if (!strcmp(name, "-g")) o.sizes.global = _Pugetint(value);
    else if (!strcmp(name, "-f")) o.image = value;
    else if (!strcmp(name, "-code")) {
      if (!strcmp(value, "euc")) P.kanjicode = 0;
      else if (!strcmp(value, "sjis")) P.kanjicode = 1;
      else usage_error(argc, argv);
    } else if (!strcmp(name, "-e")) {
      o.goal = value;
      _Pstandalone = 1;
    } else if (!strcmp(name, "==")) {
      pargc = argc - i - 1;
      pargv = argv + i + 1;
      break;
    } else {
      usage_error(argc, argv);
    }
  }
  return o;
}

// ---- the boot file ----

static void _Ppboot() {
  char path[1024];
  if (snprintf(path, sizeof path, "%s/prolog.boot", library_directory()) >= int(sizeof path))
    _Puabend("No prolog.boot");
  _Pisee(_Pmfindas(path));
  if (_Pierr) _Puabend("No prolog.boot");
  _Ppbootload();
}

// ---- the goal given with -e ----

// The run reads the goal text quietly, as encode/2 reads any text: the codes, then a
// blank, a full stop and a blank. The same text is read here once from a stream first,
// so that a goal that does not read is reported the way the toplevel reports a query;
// the stream reads it as text is read, with no backslash escapes.
static bool goal_reads(const char *goal) {
  std::string text = std::string(goal) + " . ";
  _Pierr = 0;
  _Piseetext(_Pmfindas("-e"), text.c_str());
  if (_Pierr) {
    _Pierr = 0;
    return true;  // no stream to read it from: the run finds out
  }
  CELL *top = P.gstack;
  _Posescapes = 0;
  parse_pair *read = _Poparse(_Piget0, 4);
  _Posescapes = 1;
  P.gstack = top;
  bool reads = read->term != nullptr;
  _Piseen();
  _Pierr = 0;
  return reads;
}

// ---- start-up ----

static const char *start_program(int argc, char **argv) {
  P.kanjicode = 0;
  setlocale(LC_ALL, "");
  Options o = read_options(argc, argv);
  if (!strcmp(o.goal, root_goal)) P.toplevel = 1;
  _Puinit();
  errno = 0;
  // A negative size, or stacks too small to lay out, is a usage error.
  switch (_Pplayout(o.sizes)) {
  case LayoutResult::laid_out:
    break;
  case LayoutResult::bad_size:
    usage_error(argc, argv, _Ppsize_problem(o.sizes));
  case LayoutResult::no_memory:
    fprintf(stderr, "%s: Out of memory\n", argv[0]);
    exit(1);
  }
  _Ppcompiler(o.goal == root_goal);
  if (o.image) {
    // The image brings the boot file's clauses, the library and the module table with
    // it; it must fit the block these sizes lay out.
    _Piinit();
    if (!_Pmrestore(o.image, true)) exit(1);
    _cUinit();
    _Pbuinit();
  } else {
    _Pbminit();
    _Piinit();  // before the boot file, so that the reader can report its syntax errors
    _Ppboot();
    _cUinit();
    _Pbuiltin();
    std::string heap_problem = _Ppheap_problem(o.sizes);
    if (!heap_problem.empty()) usage_error(argc, argv, heap_problem);
  }
  _Proot("$init");
  _Pmem[MEM_FRONTEND] = 0;
  _Ppinterface_compiler();
  _Ppsetsignals(o.goal == root_goal);
  return o.goal;
}

int main(int argc, char **argv) {
  const char *goal = start_program(argc, argv);
  if (_Pstandalone && !goal_reads(goal)) Pexit(2);
  Pexit(PexecP(goal));
}
