% Comparisons of expressions, which compiled code evaluates in place over small
% integers, and the cases that go to the evaluator: values past 64 bits, floats,
% division by zero, and operands unbound or no number, with the goal the report shows.
:- module(prog_cmpinline).
:- public rels/3, sieve/3.
rels(X, Y, [A,B,C,D,E,F]) :-
    ( X + 1 =:= Y * 2 -> A = t ; A = f ),
    ( X - Y =\= 0 -> B = t ; B = f ),
    ( X * X < Y -> C = t ; C = f ),
    ( -X > Y // 2 -> D = t ; D = f ),
    ( X =< Y mod 3 -> E = t ; E = f ),
    ( X / 2 >= Y - 1 -> F = t ; F = f ).
sieve(X, P, R) :-
    X mod P =\= 0,
    R = X.
