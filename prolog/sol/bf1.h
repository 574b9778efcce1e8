// bf1.h: error texts and the common end of I/O builtins. A pending I/O error
// (_Pierr) becomes a failure or error class 4 when the builtin ends.
#ifndef ORV_BF1_H
#define ORV_BF1_H

#include "prolog.h"

extern "C" {

extern const char *_Pierrsave;   // saved detail text of the next report, or 0
extern int ferrsw;               // 0 nofileerrors (default), 1 fileerrors

// $get_note/4: the class text and the detail text of an error pair as code lists.
int _4_get_note(CELL *cls, CELL *code, CELL *msg, CELL *detail);
int _0fileerrors(void);
int _0nofileerrors(void);
int _Pbf_ret(void);

// Saves a copy of text (cut to 1023 bytes) as the detail of the next report; 0 clears it.
void _Pierrsave_set(const char *text);

}  // extern "C"

// The class text and the detail text of an error pair; consumes _Pierrsave where the
// detail is the saved text. Both stay valid until the next call.
void error_texts(long cls, long code, const char **msg, const char **detail);

#endif
