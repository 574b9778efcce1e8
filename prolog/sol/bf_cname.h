// bf_cname.h: C names of predicates. Every predicate that is a C function bears the
// name that one fixed rule derives from its name and arity; generated modules, the
// constant-table writer and the predefined table all use it.
#ifndef ORV_BF_CNAME_H
#define ORV_BF_CNAME_H

#include <string>

#include "prolog.h"

extern "C" {

// Writes the C name of the predicate atom/arity into out, cut to size - 1 bytes and
// ended by a zero byte when size > 0; returns the length of the whole name, as
// snprintf does, so that a caller can size its buffer with a first call of size 0.
long _Pbf_cname(CELL atom, long arity, char *out, long size);

// Writes the C name of name/arity to the current output, where name is the atom term or
// the compound term's name; any other term raises (6, 0).
int _Pbf_putcn(CELL *term, long arity);

// The atom whose C name with the arity is cname, or 0. With defined, only an atom that
// names a procedure of that arity counts (two atoms can share a C name: '$x' and '_x').
// Atoms are never removed, so a name once found is kept and walks the table only once.
CELL _Pbf_cname_atom(const char *cname, unsigned arity, bool defined);

// $putcname/1: the C name of an atom with arity 0, or of a compound with its arity.
int _1_putcname(CELL *term);

// $entryname(Module, Name): the name of the module's initialiser, as an atom.
int _2_entryname(CELL *module, CELL *name);

}  // extern "C"

// The C name of the predicate atom/arity as a string.
std::string cname_string(CELL atom, long arity);

// The C name of the initialiser of the module named atom: the name itself where it can
// serve, else the coded form, "_cUentry" and the C name of the atom with arity 0.
std::string entry_name_string(CELL atom);
std::string coded_entry_name(CELL atom);

#endif
