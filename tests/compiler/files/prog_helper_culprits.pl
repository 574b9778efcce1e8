% An error that a "$" helper raises names the goal of the predicate calling the helper,
% as an error inside a library predicate names the goal of the library predicate.
:- module(prog_helper_culprits).
:- public clause_of/1.
clause_of(K) :-
    '$hi'(p, 1, K, _).
