// i_hooks.h: the hooks of a graphical front end for terminal output, displayed terms
// and button questions, chosen by system cell 27.
#ifndef ORV_I_HOOKS_H
#define ORV_I_HOOKS_H

#include "prolog.h"

extern "C" {

// 1 when system cell 27 selects a front end.
int _Pfront_selected(void);
// Hands one code (text 0) or a whole byte text meant for the terminal to the front end;
// 1 when a front end took it. Output that a hook itself writes is not taken.
int _Pfront_output(unsigned code, const char *text);
// Hands a term to the front end's display hook; 1 when one took it, P.status then
// holds the hook's result.
int _Pfront_display(CELL *term);
// The front end's answer to a button question (the character code of the chosen
// button), or 0 when there is none and the terminal is to be asked.
unsigned _Pfront_button(const char *buttons);
// Hands the characters the Java front end's buffer holds over as one text.
void _PjFlush(void);

}  // extern "C"

#endif
