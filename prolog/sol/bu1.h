// bu1.h: conversion of Prolog arguments to C values and back for the wrappers that
// call C functions: integers, floats, addresses, texts, arrays and cast terms, the pool
// of C blocks that lives for one call, and the error of a bad argument (200, 0). Some
// builtins use the same routines (slot numbers, directory texts).
#ifndef ORV_BU1_H
#define ORV_BU1_H

#include "prolog.h"

extern "C" {

// Blocks recorded for the current call; _Pbufree frees them all.
constexpr int BUPOOL_SLOTS = 64;

void _Pbuinit(void);
int _Pbuerrarg(void);
CELL *_Pbuarg(CELL *term);
void *_Pballoc(long n);
void *_Pbualloc(CELL *term, long n);
void _Pbufree(void);
CELL *_Pczfresh(void);
void _Pczstored(void);
void _Pczrelease(void);

int64_t _Pbuevali(CELL *term);
double _Pbuevalf(CELL *term);
double _Pbugetreal(CELL *term);
void *_Pbuevala(CELL *term);
char *_Pbugetasc(CELL *term);
char *_Pbugetkanji(CELL *term);
char *_Pbuevals(CELL *term, int mode);

int32_t *_Pbugiary(CELL *term, long n);
float *_Pbugfary(CELL *term, long n);
int32_t *_Pbugistruct(CELL *term, long n);
float *_Pbugfstruct(CELL *term, long n);
char **_Pbugsary(CELL *term, int mode);
int32_t *_Pbugid(CELL *term, long columns, long rows);
float *_Pbugfd(CELL *term, long columns, long rows);

void *_Pbucast(CELL *term);
int _Pbuucast(CELL *term, void *value);
int _Pbuustr(CELL *term, char *text, long count, long size);
int _Pbuuiary(CELL *term, const int32_t *ints, long n);
int _Pbuufary(CELL *term, const float *floats, long n);
int _Pbuuid(CELL *term, const int32_t *ints, long rows, long columns);
int _Pbuufd(CELL *term, const float *floats, long rows, long columns);

}  // extern "C"

// Blocks the pool records now (tests look at it).
int bupool_used();

// The pool's state around a run of Prolog that a C function starts: what _Pbufree frees
// within the run, and whether a fresh cell of the outer call is held.
struct BupoolMark {
  int floor;
  bool fresh_held;
};
BupoolMark _Pbupool_open();
void _Pbupool_close(BupoolMark mark);

// The blocks taken from now on, until _Pczstored, are the stores of a function by which
// C calls Prolog: they are kept for its caller.
void _Pbupool_stores_begin();

#endif
