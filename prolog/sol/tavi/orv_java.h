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

// Loads the development environment's support predicates into the module orv_sup.
void orv_sup(void);

// Loads the library's module commands (compile, load, link and delete compiled modules,
// protected modules) into the module _orv.
void _orv(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
