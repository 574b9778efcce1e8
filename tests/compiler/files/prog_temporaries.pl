% prog_temporaries.pl: a term of the body built after a test of the head part, run with
% the collector at every check (programs.cases). Built before the test, the term would
% sit in a temporary across the test's builtin call, whose collection moves it.
:- module(prog_temporaries).
:- public t/2.
t((E, _), R) :-
    nonvar(E),
    E = (f(V) = _),
    R = V.
t(_, none).
