// compiler.h: the compiler modules _orv and _orvcz, built into the program as Prolog
// source.
#ifndef ORV_COMPILER_H
#define ORV_COMPILER_H

// Makes the first call of $version/2 register _orv: its table of registered predicates
// and its start-up predicates at once, the rest when a call first needs it. toplevel
// tells whether the start goal is the toplevel, which the global value $pEsession of
// _orv then holds as toplevel or goal: a compile that a severe message ends goes back
// to the toplevel, while under another start goal the process ends.
void _Ppcompiler(bool toplevel);

// Registers the C-interface compiler module _orvcz with its table of registered
// predicates; its sources are read when a call first needs them.
void _Ppinterface_compiler();

#endif
