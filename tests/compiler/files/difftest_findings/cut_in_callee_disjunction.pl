% Fixed: both compiled forms answer as consulted now (tests/compiler/backtrack.cases).
% Compiled (compact and fastcode), j0(X) answers only X = a; consulted it answers a, then
% b. The cut in the disjunction of j1/1 cuts the alternative of the caller's disjunction
% as well. With j1(a) :- ! in its place both answer a, then b. Compiled for size only,
% m0(a) answers twice where consulted and fastcode answer three times: the cut of the
% second branch of m1/2 takes away the second clause of m0/1.
% Queries: j0(X), m0(a).
:- module(cut_in_callee_disjunction).
:- public j0/1, m0/1.
j0(X) :-
    ( j1(X)
    ;   X = b
    ).
j1(a) :-
    ( !
    ;   true
    ).
m0(a) :-
    m1(_, a).
m0(a).
m1(a, _) :-
    ( call(true)
    ;   !
    ).
