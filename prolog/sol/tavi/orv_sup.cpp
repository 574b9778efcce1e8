// orv_sup.cpp: loads the support module of the development environment (orv_sup.pl,
// built into the library as text) into the module orv_sup. Its registered predicates
// are made visible from every module; the rest stay its own.
#include <cstring>

#include "bm.h"
#include "cxmain_start.h"
#include "m1.h"
#include "orv_java.h"

extern const char *const orv_sup_sources[];
extern const char *const orv_sup_names[];

// ---- registration ----

static const struct {
  const char *name;
  unsigned arity;
} registered[] = {
    {"taviFindAll", 3},   {"taviException", 1},       {"tavi_eval", 2},
    {"tavi_eval_string", 1}, {"tavi_eval_toplevel", 1}, {"tavi_evalp", 2},
    {"tavi_nl", 0},       {"tavi_put", 1},            {"tavi_display", 1},
    {"tavi_putstr", 1},   {"tavi_dir", 1},            {"tavi_modules", 1},
    {"tavi_module", 1},   {"tavi_preds", 1},          {"tavi_pred", 1},
    {"tavi_history", 1},  {"tavi_dynamic_button", 2},
};

void orv_sup() {
  _Pbmsetmod(_Pmfindas("orv_sup"));
  _Ppload_text(orv_sup_sources[0], K_INTERPRETED, orv_sup_names[0]);
  for (const auto &r : registered)
    if (proprec *proc = _Pmprocref(_Pmfindas(r.name), r.arity)) proc->flags |= PF_PUBLIC;
  _Pbmsetmod(_Pmfindas("public"));
}
