// bpattern.h: the pattern matcher: reg_match/2 and the match of a code string against
// the pattern list that reg_match/2 has set up.
#ifndef ORV_BPATTERN_H
#define ORV_BPATTERN_H

#include <cstdint>

#include "prolog.h"

extern "C" {

// reg_match(Subject, Pattern): the whole of Subject, an atom or a code list of at most
// 1000 codes, matches the pattern code list.
int _2reg_match(CELL *subject, CELL *pattern);

// Matches the pattern source against the n codes at codes: 1 or 0, or -1 when the C
// stack ran short on a pattern of too many stars.
int _Pregmatch(const uint16_t *codes, long n);

}  // extern "C"

#endif
