// engine_start.cpp: the shared start-up sequence of the tools, benchmarks and tests.
#include "engine_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bg0.h"
#include "bm.h"
#include "builtin.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m1.h"
#include "o.h"
#include "s.h"

// ---- start-up ----

// The program's boot file: without one nothing can start, as the program itself ends.
static void read_boot_file() {
  std::string path = std::string(library_directory()) + "/prolog.boot";
  _Pisee(_Pmfindas(path.c_str()));
  if (_Pierr) {
    fprintf(stderr, "No prolog.boot in %s\n", library_directory());
    exit(1);
  }
  _Ppbootload();
  empty_stacks();
}

void start_engine(const EngineSizes &sizes) {
  memset(&P, 0, sizeof P);
  memset(_Pmem, 0, sizeof _Pmem);
  _Puinit();
  StartSizes layout;
  layout.memory = 0;  // exactly the sizes asked for
  layout.atoms = sizes.atoms;
  layout.heap = sizes.heap;
  layout.local = sizes.local;
  layout.global = sizes.global;
  switch (_Pplayout(layout)) {
  case LayoutResult::laid_out:
    break;
  case LayoutResult::bad_size:
    fprintf(stderr, "%s\n", _Ppsize_problem(layout).c_str());
    exit(1);
  case LayoutResult::no_memory:
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  _Pbminit();
  _Piinit();
  if (sizes.boot) read_boot_file();
  _cUinit();
  if (sizes.library) {
    _Pbuiltin();
    std::string heap_problem = _Ppheap_problem(layout);
    if (!heap_problem.empty()) {
      fprintf(stderr, "%s\n", heap_problem.c_str());
      exit(1);
    }
  }
  P.toplevel = 1;
}

// ---- loading clauses ----

// The system procedure that a clause's head names, when it has clauses already.
static proprec *system_procedure_of(CELL *clause) {
  CELL *head = deref(clause);
  if (*head == make_functor(_P_implies) && arity_of_word(head[1]) == 2) head = deref(head + 2);
  if (!is_atom(*head) && !is_functor(*head)) return nullptr;
  unsigned arity = is_functor(*head) ? arity_of_word(head[1]) : 0;
  proprec *proc = _Pmprocref(atom_of(*head), arity);
  return proc && prop_kind(proc) == K_SYSTEM && proc->value ? proc : nullptr;
}

bool load_clauses(const char *file, int kind) {
  std::vector<proprec *> own;  // the procedures this file has given clauses
  int source = 0;
  if (file) {
    _Pisee(_Pmfindas(file));
    if (_Pierr) return false;
    source = 4;
  }
  for (;;) {
    empty_stacks();
    _Pierr = 0;
    parse_pair *read = _Poparse(_Piget0, source);
    if (!read->term) {
      if (_Pinfcb->eof) break;  // a syntax error at the end of the input
      continue;
    }
    if (*read->term == make_atom(_P_eof)) break;
    P.status = STATUS_SUCCESS;
    if (kind == K_SYSTEM) {
      // The earlier file's clauses stay on the heap, unreachable: only tools load this way.
      proprec *earlier = system_procedure_of(read->term);
      if (earlier && std::find(own.begin(), own.end(), earlier) == own.end())
        earlier->value = nullptr;
    }
    proprec *proc = _Pbg_build(read->term, kind == K_SYSTEM ? nullptr : read->names, kind, -1);
    if (!proc) fprintf(stderr, "clause refused near line %d\n", _Pitopline);
    else if (std::find(own.begin(), own.end(), proc) == own.end()) own.push_back(proc);
  }
  if (file) _Piseen();
  return true;
}
