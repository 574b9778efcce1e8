% A module with an arg/3 of its own, which its calls reach instead of the builtin.
:- module(prog_argown).
:- public own/2.
own(T, X) :-
    arg(1, T, X).
arg(_, _, mine).
