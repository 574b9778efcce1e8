// i_builtins.cpp: the I/O builtins over the stream table. Each clears the pending I/O
// error first and ends with _Pbf_ret, which turns a new one into an error or a failure.
#include "i_builtins.h"

#include "bf1.h"
#include "i.h"

// ---- line output ----

int _0nl() {
  _Pierr = 0;
  P.status = 1;
  _Pinl(STREAM_CURRENT);
  return _Pbf_ret();
}
