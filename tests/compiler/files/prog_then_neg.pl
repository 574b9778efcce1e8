% Negations and if-thens in the then-branch of an if-then(-else), compiled in line as in
% a body: a cut in the inner then-branch cuts the clause.
:- module(prog_then_neg).
:- public t1/2, t2/2, t3/1, nested_cut/2, nested_fails/1.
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
nested_cut(a, X) :-
    ( true
    -> ( true
        -> !
        )
    ),
    X = 1.
nested_cut(a, 2).
nested_fails(X) :-
    ( X > 0
    -> ( X > 5
        -> true
        )
    ).
nested_fails(0).
