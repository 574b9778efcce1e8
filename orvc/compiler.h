// compiler.h: the compiler module _orv, built into the program as Prolog source.
#ifndef ORV_COMPILER_H
#define ORV_COMPILER_H

// Makes the first call of $version/2 register _orv: its table of registered predicates
// and its start-up predicates at once, the rest when a call first needs it.
void _Ppcompiler();

#endif
