% prog_culprits_cyclic.pl: arithmetic errors and an undefined call whose goals hold
% cyclic terms made by unification in the clause; each goal runs inside a control
% construct, so its report shows it copied four levels deep (culprits_cyclic.cases).
:- module(prog_culprits_cyclic).
:- public culprits_cyclic/0.

culprits_cyclic :-
    member(G, [in_disjunction, in_negation, in_condition, undefined_in_negation]),
    ( G -> write(G) ; write(failed(G)) ),
    nl,
    fail.
culprits_cyclic.

in_disjunction :-
    W = [5|W],
    ( _ is W ; true ).
in_negation :-
    W = f(a, W),
    \+ 1 < W.
in_condition :-
    W = [a|W],
    ( W =:= 1 -> fail ; true ).
undefined_in_negation :-
    W = [b|W],
    \+ missing(W).

member(X, [X|_]).
member(X, [_|T]) :-
    member(X, T).
