// bf0.h: the term writer: display/1, write/1, writeq/1, puta/1, ttyputa/1,
// disp_error/1, the error printer and the term-to-text writes.
#ifndef ORV_BF0_H
#define ORV_BF0_H

#include "prolog.h"

// Output modes of a write; desttab maps each to its stream.
enum WriteMode : int {
  WMODE_DISPLAY = 0,  // display/1, ttyputa/1: user output
  WMODE_WRITE = 1,    // write/1, puta/1: current output, lists always in brackets
  WMODE_WRITEQ = 2,   // writeq/1: current output, atoms quoted where needed
  WMODE_ERROR = 3,    // disp_error/1, _Pbferror: user error
  WMODE_ITEXT = 4,    // _Pbfiwrite: term-to-text sink 98, variables as "_"
  WMODE_KTEXT = 5     // _Pbfkwrite: term-to-text sink 99, variables as "_"
};

extern "C" {

// The write in progress: its mode, its depth and list-length limit, its depth.
extern int _Pbfdest;
extern int _Pbfmax;
extern int _Pbfnest;

// Builtins; each returns the builtin's result (_Pbf_ret).
int _1display(CELL *term);
int _1write(CELL *term);
int _1writeq(CELL *term);
int _1puta(CELL *term);
int _1ttyputa(CELL *term);
int _1disp_error(CELL *term);

// The error printer: the term to user error (or the front end).
int _Pbferror(CELL *term);
// The term-to-text writes into sinks 98 and 99.
int _Pbfiwrite(CELL *term);
int _Pbfkwrite(CELL *term);
// The write driver in the current mode: limit, depth, the term, flush, _Pbf_ret.
int _Pbfwterm(CELL *term);

}  // extern "C"

#endif
