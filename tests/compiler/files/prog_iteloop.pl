% A loop whose body has an if-then-else before its self-recursive last call, and one
% that calls another predicate last: both run in a local stack far too small for a
% frame a step, consulted and compiled.
:- module(prog_iteloop).
:- public count/2, alternate/2.
count(0, done) :-
    !.
count(N, R) :-
    ( N mod 2 =:= 0 -> true ; true ),
    N1 is N - 1,
    count(N1, R).
alternate(0, done) :-
    !.
alternate(N, R) :-
    ( N > 10 -> M = big ; M = small ),
    other(N, M, R).
other(N, _, R) :-
    N1 is N - 1,
    alternate(N1, R).
