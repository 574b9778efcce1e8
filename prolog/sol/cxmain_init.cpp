// cxmain_init.cpp: the start-up of the engine as a library, for C programs that link it
// and for the Java bridge: the command line's words, the memory block, the boot file
// (ORVBOOT, then ./prolog.boot, then the library directory's), the builtin library,
// $init and the signal handlers. The program orvc has a start-up of its own.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bm.h"
#include "builtin.h"
#include "cxmain.h"
#include "cxmain_signal.h"
#include "cxmain_start.h"
#include "i.h"
#include "m1.h"
#include "s.h"

// The default start goal; only this text, by identity, counts as the toplevel.
static const char default_goal[] = "$root";

// ---- the command line ----

[[noreturn]] static void usage(const char *program, const std::string &problem = "") {
  if (!problem.empty()) fprintf(stderr, "%s: %s\n", program, problem.c_str());
  fprintf(stderr,
          "usage: %s [-m MEMORY] [-a ATOM] [-h HEAP] [-l LOCAL] [-g GLOBAL] [-f FILE] [-e GOAL] "
          "[-code {euc,sjis}]\n",
          program);
  _Ppend_process(1);
}

struct LibraryOptions {
  StartSizes sizes;
  const char *image = nullptr;
  const char *goal = default_goal;
};

static LibraryOptions library_options(int argc, char **argv) {
  LibraryOptions o;
  const char *program = argc > 0 ? argv[0] : "orv";
  for (int i = 1; i < argc; i += 2) {
    const char *name = argv[i];
    if (!strcmp(name, "==")) {
      pargc = argc - i - 1;
      pargv = argv + i + 1;
      break;
    }
    if (i + 1 >= argc) usage(program);
    const char *value = argv[i + 1];
    if (!strcmp(name, "-a")) o.sizes.atoms = _Pugetint(value);
    else if (!strcmp(name, "-h")) o.sizes.heap = _Pugetint(value);
    else if (!strcmp(name, "-m")) o.sizes.memory = _Pugetint(value);
    else if (!strcmp(name, "-l")) o.sizes.local = _Pugetint(value);
    else if (!strcmp(name, "-g")) o.sizes.global = _Pugetint(value);
    else if (!strcmp(name, "-f")) o.image = value;
    else if (!strcmp(name, "-code") && !strcmp(value, "euc")) P.kanjicode = 0;
    else if (!strcmp(name, "-code") && !strcmp(value, "sjis")) P.kanjicode = 1;
    else if (!strcmp(name, "-e")) {
      o.goal = value;
      _Pstandalone = 1;
    } else {
      usage(program);
    }
  }
  return o;
}

// ---- the boot file ----

// Opens the first boot file that opens as the current input; a failed try leaves an
// I/O error, cleared before the next.
static bool open_boot(const char *path) {
  _Pierr = 0;
  _Pisee(_Pmfindas(path));
  if (!_Pierr) return true;
  _Pierr = 0;
  return false;
}

static void library_boot() {
  const char *env = getenv("ORVBOOT");
  char path[1024];
  bool in_library = snprintf(path, sizeof path, "%s/prolog.boot", library_directory()) <
                    int(sizeof path);
  if ((env && open_boot(env)) || open_boot("prolog.boot") || (in_library && open_boot(path))) {
    _Ppbootload();
    return;
  }
  _Puabend("No prolog.boot");
}

// ---- start-up ----

extern "C" const char *PinitP(int argc, char **argv) {
  P.kanjicode = 0;
  setlocale(LC_ALL, "");
  LibraryOptions o = library_options(argc, argv);
  const char *program = argc > 0 ? argv[0] : "orv";
  P.toplevel = 1;
  _Puinit();
  errno = 0;
  if (o.image) {
    fprintf(stderr, "%s: memory images are not supported yet\n", program);
    _Ppend_process(1);
  }
  switch (_Pplayout(o.sizes)) {
    case LayoutResult::laid_out: break;
    case LayoutResult::bad_size: usage(program, _Ppsize_problem(o.sizes));
    case LayoutResult::no_memory:
      fprintf(stderr, "%s: Out of memory\n", program);
      _Ppend_process(1);
  }
  _Pbminit();
  _Piinit();  // before the boot file, so that the reader can report its syntax errors
  library_boot();
  _cUinit();
  _Pbuiltin();
  std::string heap_problem = _Ppheap_problem(o.sizes);
  if (!heap_problem.empty()) usage(program, heap_problem);
  _Proot("$init");
  _Ppsetsignals(o.goal == default_goal);
  return o.goal;
}
