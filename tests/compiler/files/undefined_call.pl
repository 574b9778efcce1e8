% A call of a predicate that no module defines, in a module compiled and then loaded by
% a run that never read the source.
:- module(undefined_call).
:- public run/0.
run :-
    nosuch(1, a).
