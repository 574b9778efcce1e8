% arith_collect.pl: compiled arithmetic whose big integers the stack collector moves,
% run by arith.cases with a collection at every check of the global stack.
:- module(arith_collect).
:- public big/2.
big(0, []) :- !.
big(N, [R - f(Q, [R])|L]) :-
    R is N * 100000000000000000000 * N + (N - 3) * max(N, 2, 7) - (N << 40) * 3,
    Q is R // 3 + (2 ** 70) mod N,
    M is N - 1,
    big(M, L).
