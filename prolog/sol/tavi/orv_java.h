// orv_java.h: the bridge between the engine and a Java virtual machine: what the step
// functions of the module jni_interface call, and the registration of the bridge's
// two modules. The module's glue is C, generated from jni_interface.cz, and sees these
// declarations too.
#ifndef ORV_TAVI_ORV_JAVA_H
#define ORV_TAVI_ORV_JAVA_H

#include "prolog.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Prolog calls Java ----

// Each takes dereferenced argument cells (the field name as bytes) and returns 1 for
// success, 0 for failure. A Java exception is reported through taviException/1 (error
// class 201) and kept for the Java caller of exec or call, which receives it when that
// returns. A bad target, method or reference raises error class 200.
int javaMethod(CELL *target, CELL *method, CELL *result);
int javaConstructor(CELL *class_term, CELL *ref);
int javaDeleteRef(CELL *ref);
int javaSetField(CELL *target, char *name, CELL *value);
int javaGetField(CELL *target, char *name, CELL *value);

// ---- the bridge's modules ----

// Registers the five predicates above as the module jni_interface.
void jni_interface(void);

// Makes the module orv_sup, the development environment's support predicates
// (orv_sup.pl, compiled by the build).
void orv_sup(void);

// Makes the library's module _orv: its module commands (compile, load, link and delete
// compiled modules, protected modules; orv_library.pl and orvc/orv_modules.pl, compiled
// by the build).
void _orv(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
