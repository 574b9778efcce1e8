% Negations in the then-branch of an if-then-else, compiled in line as in a body.
:- module(prog_then_neg).
:- public t1/2, t2/2, t3/1.
t1(X, R) :-
    ( X == a
    -> \+ ( X == b ), R = yes
    ;   R = no
    ).
t2(X, R) :-
    ( X = a
    -> not(X = b), \+ (X = a, R = no), R = yes
    ;   R = other
    ).
t3(Y) :-
    ( Y == f(Y)
    -> \+ ( X == a )
    ;   true
    ).
