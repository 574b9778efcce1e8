% Variables met first in the condition of an if-then compiled in line are distinct
% fresh variables: two of them are never identical, named or anonymous.
:- module(prog_fresh_compare).
:- public named/0, anonymous/0, differ/0, used_after/1.
named :-
    ( Y == X -> true ).
anonymous :-
    ( _ == _ -> true ).
differ :-
    ( _ \== _ -> true ).
used_after(Y-X) :-
    ( Y == X -> true ; X = b ),
    Y = a.
