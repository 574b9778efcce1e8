% Comparisons of two terms: small integers (up to the largest ones) compared in place,
% every other operand through the evaluator, with the report of an operand that is no
% number; and comparisons of expressions.
:- module(prog_compare).
:- public rels/3, expr/3.
rels(X, Y, [A,B,C,D,E,F]) :-
    ( X =:= Y -> A = t ; A = f ),
    ( X =\= Y -> B = t ; B = f ),
    ( X < Y -> C = t ; C = f ),
    ( X > Y -> D = t ; D = f ),
    ( X =< Y -> E = t ; E = f ),
    ( X >= Y -> F = t ; F = f ).
expr(X, Y, R) :-
    ( X + 1 > Y - 1 -> R = t ; R = f ).
