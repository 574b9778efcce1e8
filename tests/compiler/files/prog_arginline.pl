% arg/3, whose common case compiled code takes in line: an unbound third argument given
% an argument of a structure built when the clause runs; and every case the builtin
% decides: the argument unbound, the third argument bound, indexes out of range or no
% small integer, terms that are no structure, a structure of the module's constants,
% and a binding undone on backtracking.
:- module(prog_arginline).
:- public pick/3, walk/2, fixed/2, undone/2, shared/1.
pick(N, T, X) :-
    arg(N, T, X).
walk(T, L) :-
    functor(T, _, A),
    walk(A, T, [], L).
walk(0, _, L, L) :-
    !.
walk(I, T, L0, L) :-
    arg(I, T, X),
    I1 is I - 1,
    walk(I1, T, [X|L0], L).
fixed(N, X) :-
    arg(N, f(a, g(b), 3), X).
undone(T, R) :-
    (   arg(1, T, X), X == a, fail
    ;   R = T
    ).
shared(R) :-
    T = f(Y, b),
    arg(1, T, X),
    X = c,
    R = Y.
