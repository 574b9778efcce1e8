% prog_undefined_culprits.pl: calls of an undefined predicate, whose reports show the
% goal as the clause holds it: the values of the clause's variables whole, the clause's
% own terms four levels deep; inside a disjunction, a negation or an if-then the goal is
% copied four levels deep, as the term the control construct calls
% (undefined_culprits.cases).
:- module(prog_undefined_culprits).
:- public undefined_culprits/0.

undefined_culprits :-
    X = [a,[b,[c,[d,[e]]]]],
    member(G, [in_body(X), in_body_last(X), nested_arguments(X), own_term, shared_fresh,
               in_disjunction(X), in_negation(X), in_then(X), in_condition(X),
               in_condition_after_cut(X), in_if_then_condition(X),
               in_if_then_then(X)]),
    ( G -> write(G) ; write(failed(G)) ),
    nl,
    fail.
undefined_culprits.

in_body(X) :-
    missing([X]),
    true.
in_body_last(X) :-
    missing(x, [X]).
nested_arguments(X) :-
    missing([[a,a|X]], f(g([X]))).
own_term :-
    missing(f(g(h(i(j(k)))))).
shared_fresh :-
    missing(Y, f(Y)).
in_disjunction(X) :-
    ( missing([X]) ; true ).
in_negation(X) :-
    \+ missing([X]).
in_then(X) :-
    ( X = [_|_] -> missing([X]) ; true ).
in_condition(X) :-
    ( missing([X]) -> true ; true ).
in_condition_after_cut(X) :-
    ( !, missing([X]), true -> true ; true ).
in_if_then_condition(X) :-
    ( missing([X]) -> true ).
in_if_then_then(X) :-
    ( true -> missing([X]) ).

member(X, [X|_]).
member(X, [_|T]) :-
    member(X, T).
