// bf1.h: error texts and the common end of I/O builtins. A pending I/O error
// (_Pierr) becomes a failure or error class 4 when the builtin ends.
#ifndef ORV_BF1_H
#define ORV_BF1_H

#include "prolog.h"

// Error classes: the first member of the (class, code) pair that _Pbureterr raises. The
// class texts of $get_note/4 follow these numbers; classes 10 to 99 have none.
enum ErrorClass : long {
  ERR_DIRECTIVE = 1,       // a directive failed
  ERR_ARITH = 2,           // invalid arithmetic expression; code: the math error kind
  ERR_ZERO_DIVIDE = 3,
  ERR_IO = 4,              // code: an errno value, IOERR_EOF, IOERR_TOO_MANY or a syntax error
  ERR_DEFINITION = 5,      // predicate definition violation: a clause or declaration refused
  ERR_ARGUMENT = 6,        // invalid argument of a builtin
  ERR_UNDEFINED = 7,       // undefined predicate call; code: why (see pundef)
  ERR_KEY = 8,             // invalid key of a global value
  ERR_SYNTAX = 9,
  ERR_SYSTEM_CALL = 100,   // codes of 100 to 104: errno values
  ERR_FORK = 101,
  ERR_SAVE = 102,          // memory image save or restore
  ERR_CHDIR = 103,
  ERR_EXEC = 104,
  ERR_MEMORY = 105,
  ERR_FOREIGN_ARG = 200,   // argument of an external function is invalid
  ERR_FOREIGN = 10000      // raised by generated C-interface code
};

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
