% Consulted, the error report of the arithmetic error shows the list that findall/3 made
% with its arguments as ?: "*** Invalid arithmetic expression in a-a//[f(?,?)]>a".
% Compiled (compact and fastcode) it reads a-a//[f(b,4611686018427387904)]>a. Run from
% the toplevel's -e as well; with X > a as the comparison both show the list whole.
% Query: e1(Q).
:- module(culprit_after_findall).
:- public e1/1.
e1(a) :-
    findall(f(b,4611686018427387904), true, X),
    ( (a - (a // X)) > a
    ;   true
    ).
