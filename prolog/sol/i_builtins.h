// i_builtins.h: the I/O builtins over the stream table.
#ifndef ORV_I_BUILTINS_H
#define ORV_I_BUILTINS_H

#include "prolog.h"

extern "C" {

int _0nl(void);

}  // extern "C"

#endif
