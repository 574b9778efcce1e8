% prog_trade.pl: self-recursive last calls whose arguments trade places as terms that
% the head took apart, which compiled code takes from the head's own argument slots
% (programs.cases).
:- module(prog_trade).
:- public swap/3, rotate/4.

swap(f(A), g(B), R) :-
    A > B,
    !,
    swap(g(B), f(A), R).
swap(X, Y, X - Y).

rotate(N, a(X), b(Y), R) :-
    N > 0,
    !,
    N1 is N - 1,
    rotate(N1, b(Y), c(a(X)), R).
rotate(_, X, Y, X - Y).
