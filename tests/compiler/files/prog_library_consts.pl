% prog_library_consts.pl: constant compounds of a compiled clause inside terms that it
% builds and hands to library predicates, whose consulted clauses take them apart in
% place (programs.cases).
:- module(prog_library_consts).
:- public built/2, matched/2.

built(X, T) :-
    T =.. [f, X, g(1)].

matched(X, R) :-
    T =.. [f, X, g(1)],
    (   T = f(_, g(2)) -> R = wrong ; R = right ).
