// cm.h: mode declarations: four 7-bit codes per procedure, kept in its flags word, set
// by $mode/1 and checked at run time for compiled code (_Pcmodecheck, in prolog.h).
// A simple code holds one mode in bits 0-1; a structured code (bit 6) holds the modes
// of the first three sub-arguments in bits 0-1, 2-3 and 4-5.
#ifndef ORV_CM_H
#define ORV_CM_H

#include "prolog.h"

struct proprec;

enum Mode : int { MODE_NONE = 0, MODE_OUT = 1, MODE_IN = 2, MODE_HASH = 3 };  // none - + #
constexpr int MODE_STRUCTURED = 64;
constexpr int MODE_ARGS = 4;  // arguments that carry a code

extern "C" {

// Stores the code of argument i (0 to 3); other indexes are ignored.
void _Pcmoddef(proprec *record, int i, int code);
// The code of argument i; 0 (no mode) for an index outside 0 to 3.
int _Pcmodof(const proprec *record, int i);

int _1_mode(CELL *spec);

}  // extern "C"

#endif
