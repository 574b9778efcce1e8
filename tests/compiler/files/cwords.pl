% Modules whose names are C words, library functions or names of the generated text.
:- module(abort).
:- public in_abort/0.
in_abort.
:- module(int).
:- public in_int/0.
in_int.
:- module(if).
:- public in_if/0.
in_if.
:- module('K').
:- public in_K/0.
in_K.
:- module('Q').
:- public in_Q/0.
in_Q.
:- module(main).
:- public in_main/0.
in_main.
:- module(p1).
:- public in_p1/0.
in_p1.
:- module('CELL').
:- public in_CELL/0.
in_CELL.
