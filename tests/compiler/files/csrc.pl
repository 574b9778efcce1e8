% A module whose directive writes its C files, as pass 2 will.
:- module(cs).
p(1).
:- tell('cs.c'), write(x), nl, told, tell('cs.h'), told.
