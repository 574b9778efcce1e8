% prog_culprits.pl: arithmetic errors raised inside disjunctions, negations and if-thens,
% whose reports show the goal copied four levels deep, and inside a clause's own body,
% whose reports show the values of the clause's variables whole (culprits.cases).
:- module(prog_culprits).
:- public culprits/0.

culprits :-
    member(G, [in_negation, in_disjunction, in_negation_bound, in_body, shared,
               in_condition, in_then]),
    ( G -> write(G) ; write(failed(G)) ),
    nl,
    fail.
culprits.

in_negation :-
    \+ ( X = h([b,a,a],a),
         X is a ).
in_disjunction :-
    findall(f(b,4611686018427387904), true, X),
    ( (a - (a // X)) > a
    ;   true
    ).
in_negation_bound :-
    Y = ball(a,f(a,0)),
    \+ ( Z = c, W = 1, W is (a / (Z - Y)) ).
in_body :-
    X = h([b,a,a],a),
    ( true ; true ),
    X is a.
in_body.
shared :-
    X = g(k(l(m(n)))),
    ( X < 1 ; true ).
in_condition :-
    Z = [a,[a]],
    (   a =< a / Z
    ->  true
    ).
in_condition.
in_then :-
    X = h([b,a,a],a),
    (   true
    ->  X is a
    ).
in_then.

member(X, [X|_]).
member(X, [_|L]) :-
    member(X, L).
