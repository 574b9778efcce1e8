// jni_interface.cpp: the module jni_interface, by which Prolog calls Java. Its five
// predicates are steps in the form of C-interface wrappers: each takes its arguments
// from the frame, calls the function of the same name (orv_java.cpp) and succeeds by
// that function's result; javaDeleteRef/1 always succeeds. The field names of
// javaSetField/3 and javaGetField/3 are taken as single-byte texts held for the call.
#include "bu0.h"
#include "bu1.h"
#include "cxmain.h"
#include "orv_java.h"

// ---- the steps ----

// bool javaMethod(term, term, term)
static PF method_step(Q *p, CELL *cf) {
  CELL *a = frame_args(cf);
  int retstate = javaMethod(_Pbderef(a), _Pbderef(a + 1), _Pbderef(a + 2));
  return retstate ? p->cont : p->fail;
}

// bool javaConstructor(term, term)
static PF constructor_step(Q *p, CELL *cf) {
  CELL *a = frame_args(cf);
  int retstate = javaConstructor(_Pbderef(a), _Pbderef(a + 1));
  return retstate ? p->cont : p->fail;
}

// javaDeleteRef(term)
static PF delete_ref_step(Q *p, CELL *cf) {
  javaDeleteRef(_Pbderef(frame_args(cf)));
  return p->cont;
}

// bool javaSetField(term, [char], term)
static PF set_field_step(Q *p, CELL *cf) {
  CELL *a = frame_args(cf);
  char *z2 = _Pbuevals(a + 1, 1);
  int retstate = javaSetField(_Pbderef(a), z2, _Pbderef(a + 2));
  _Pbufree();
  return retstate ? p->cont : p->fail;
}

// bool javaGetField(term, [char], term)
static PF get_field_step(Q *p, CELL *cf) {
  CELL *a = frame_args(cf);
  char *z2 = _Pbuevals(a + 1, 1);
  int retstate = javaGetField(_Pbderef(a), z2, _Pbderef(a + 2));
  _Pbufree();
  return retstate ? p->cont : p->fail;
}

// ---- registration ----

static CELL no_constants[1];
static const ATOMS rows[] = {
    {1, 1, 3, "javaMethod", as_step(method_step)},
    {1, 1, 2, "javaConstructor", as_step(constructor_step)},
    {1, 1, 1, "javaDeleteRef", as_step(delete_ref_step)},
    {1, 1, 3, "javaSetField", as_step(set_field_step)},
    {1, 1, 3, "javaGetField", as_step(get_field_step)},
    {0, 0, 0, nullptr, nullptr},
};

void jni_interface() { _cUmodule(no_constants, rows, "jni_interface"); }
