% Compiled (compact and fastcode), j0(X) answers only X = a; consulted it answers a, then
% b. The cut in the disjunction of j1/1 cuts the alternative of the caller's disjunction
% as well. With j1(a) :- ! in its place both answer a, then b.
% Query: j0(X).
:- module(cut_in_callee_disjunction).
:- public j0/1.
j0(X) :-
    ( j1(X)
    ;   X = b
    ).
j1(a) :-
    ( !
    ;   true
    ).
