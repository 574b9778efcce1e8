% prog_culprit_literals.pl: error reports whose goals hold source terms of the forms that
% the compiled report's skeletons give their markers ('$Var'/1, '$Tmp'/1, '$Fresh'/1,
% '$Called'/1, '$Lit'/1): they show as written (culprit_literals.cases).
:- module(prog_culprit_literals).
:- public culprit_literals/0.

culprit_literals :-
    member(G, [arith_slot, undefined_markers, undefined_wrappers, arith_called,
               undefined_called]),
    ( G -> write(G) ; write(failed(G)) ),
    nl,
    fail.
culprit_literals.

arith_slot :-
    _ is '$Var'(100000).
undefined_markers :-
    missing('$Var'(100000), '$Tmp'(3), '$Fresh'(1)).
undefined_wrappers :-
    Y = 2,
    missing('$Lit'(f(Y)), '$Called'(Y), '$src$$Var'(Y)).
arith_called :-
    Y = 2,
    ( _ is '$Tmp'(Y) ; true ).
undefined_called :-
    Y = 2,
    '$Called'(Y).

member(X, [X|_]).
member(X, [_|T]) :-
    member(X, T).
