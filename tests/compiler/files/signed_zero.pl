% signed_zero.pl: sums of a zero and a negative zero, whose sign IEEE arithmetic gives as
% plus unless both operands are negative zeros: none of X+0 and 0+X is X for every X.
:- module(signed_zero).
:- public sums/2.
sums(X, [A, B, C, D, E, F]) :-
    Z = -0.0,
    A is 0 + Z,
    B is Z + 0,
    C is 0 + (0.0 / -2),
    D is 0 + X,
    E is X + 0 + 0,
    F is X - 0.
