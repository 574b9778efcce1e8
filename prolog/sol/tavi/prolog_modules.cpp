// prolog_modules.cpp: loads the bridge's modules written in Prolog, built into the
// library as text: orv_sup (the development environment's support) and _orv (the
// module commands the library shares with the program, and its own compile/1,2). Each
// module's registered predicates are made visible from every module; the rest stay its
// own.
#include <cstddef>

#include "bm.h"
#include "cxmain_start.h"
#include "m1.h"
#include "orv_java.h"

// The texts of orv_sup.pl, orv_modules.pl and orv_library.pl, in that order.
extern const char *const tavi_prolog_sources[];
extern const char *const tavi_prolog_names[];

// ---- loading ----

struct Registered {
  const char *name;
  unsigned arity;
};

// Reads the sources first to last (their indices) into the module.
template <size_t N>
static void load_module(const char *module, int first, int last,
                        const Registered (&registered)[N]) {
  _Pbmsetmod(_Pmfindas(module));
  for (int source = first; source <= last; source++)
    _Ppload_text(tavi_prolog_sources[source], K_INTERPRETED, tavi_prolog_names[source]);
  for (const Registered &r : registered)
    if (proprec *proc = _Pmprocref(_Pmfindas(r.name), r.arity)) set_prop_public(proc, true);
  _Pbmsetmod(_Pmfindas("public"));
}

// ---- the modules ----

static const Registered orv_sup_registered[] = {
    {"taviFindAll", 3},      {"taviException", 1},      {"tavi_eval", 2},
    {"tavi_eval_string", 1}, {"tavi_eval_toplevel", 1}, {"tavi_evalp", 2},
    {"tavi_nl", 0},          {"tavi_put", 1},           {"tavi_display", 1},
    {"tavi_putstr", 1},      {"tavi_dir", 1},           {"tavi_modules", 1},
    {"tavi_module", 1},      {"tavi_preds", 1},         {"tavi_pred", 1},
    {"tavi_history", 1},     {"tavi_dynamic_button", 2},
};

void orv_sup() { load_module("orv_sup", 0, 0, orv_sup_registered); }

static const Registered orv_registered[] = {
    {"compile_option", 1},
    {"compile", 1},
    {"compile", 2},
    {"load_compiled_modules", 1},
    {"load_compiled_modules", 2},
    {"load_compiled_modules", 3},
    {"link_compiled_modules", 2},
    {"link_compiled_modules", 3},
    {"link_standalone_loadmodule", 2},
    {"link_standalone_loadmodule", 3},
    {"delete_compiled_modules", 0},
    {"delete_compiled_modules", 1},
    {"$init_protected_module", 0},
    {"protect_modules", 1},
    {"unprotect_modules", 1},
    {"protected_module", 1},
};

void _orv() { load_module("_orv", 1, 2, orv_registered); }
