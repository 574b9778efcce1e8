% A loop of over 10^6 self-recursive last calls, walking a list of 2^20 elements made by
% doubling: run in a local stack far too small for a frame a step, it must reuse its
% frame, consulted and compiled.
:- module(prog_loop).
:- public loop/1, walk/2.
loop(E) :-
    long(L),
    walk(L, E).
long(L) :-
    double([c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c], L).
double([], [x]).
double([_|C], L) :-
    double(C, L0),
    app(L0, L0, L).
app([], L, L).
app([H|T], L, [H|R]) :-
    app(T, L, R).
walk([], end).
walk([_|T], E) :-
    walk(T, E).
