% Constant compounds as arguments of built structures, in every argument place.
:- module(constargs).
:- public k/2.
k(1, f(g(1))).
k(2, R) :- R = f(g(1), a).
k(3, R) :- R = f(a, g(1)).
k(4, R) :- R = f(A, B, g(1)), A = 1, B = 2.
k(5, R) :- R = f(g(1), A, B), A = 1, B = 2.
k(6, R) :- R = f(A, g(1), B), A = 1, B = 2.
k(7, R) :- R = [g(1)|T], T = [h(2)].
