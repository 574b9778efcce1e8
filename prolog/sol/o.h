// o.h: the parser: one clause from a source of codes, built on the global stack with the
// table of its named variables.
//
// Reading one clause from the current input, then from user input:
//   parse_pair *r = _Poparse(_Piget0, 4);    // or _Poparse(_Piget0, 0)
//   if (r->term) ... *r->term is the clause, r->names its '$uv' table
//   else ...          _Pierr is -9 after a syntax error (message in _Pierrsave)
// At the end of the input the clause is the atom end_of_file.
#ifndef ORV_O_H
#define ORV_O_H

#include "os.h"

// The result of a parse, overwritten by the next one. Both pointers are 0 when no term
// was read. The term is a global-stack cell holding the clause (an atom or integer
// cell, or a reference). The table is '$uv'(V1, N1, ..., Vn, Nn): Vi the unbound cell
// that the clause's occurrences of the i-th variable refer to, Ni a reference to a string
// box holding its name, in order of first appearance, each "_" a pair of its own; names
// points at the compound's header, or, for a clause without variables, at a cell holding
// the atom '$uv'.
struct parse_pair {
  CELL *term;
  CELL *names;
};

extern "C" {

// Reads one clause; source is called with argument for each code.
parse_pair *_Poparse(kchar_source source, int argument);

// Lays out the parse area in the gap between the trail and the global stack.
void _Po_pinit(void);
// The number of a variable of the clause by its name; "_" alone is always a new one.
long _Po_pvarx(const uint16_t *name, long length);
// n global-stack cells taken while parsing; they must stay clear of the parse area,
// else "Stack overflow in read" ends the run as abort/0 does.
CELL *_Po_galloc(long n);

}  // extern "C"

#endif
