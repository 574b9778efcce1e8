% Arithmetic of every kind: the evaluable functions on small integers, on integers beyond
% a word and on floats, mixed operands, the comparisons, a goal that the compiler could
% evaluate but must leave to the run (7/0), and the doubly recursive Fibonacci function.
:- module(prog_arith).
:- public ints/2, bigs/2, floats/2, mixed/2, cmp/3, zero/0, fib/2, range/3.
ints(X, [A, B, C, D, E, F, G, H, I, J, K, L, M, N]) :-
    A is X + 1,
    B is X - 32768,
    C is X * -7,
    D is X // 3,
    E is X mod 4,
    F is X rem -4,
    G is -X,
    H is abs(-X),
    I is X /\ 6 \/ 16,
    J is X << 3 >> 1,
    K is max(X, 9) + min(X, 2),
    L is X / 2,
    M is (X + 1) * (X - 1) - X ** 2,
    N is maxint - X + minint.
bigs(X, [A, B, C, D, E, F]) :-
    A is X * X * X,
    B is A + 1,
    C is A - X * 2,
    D is A // X,
    E is A mod 1000000007,
    F is -A.
floats(X, [A, B, C, D, E, F, G, H]) :-
    A is X / 2,
    B is X * 1.5,
    C is sqrt(X * X),
    D is float(7) / X,
    E is int(X + 0.5),
    F is truncate(-X),
    G is floor(-X) + ceiling(X),
    H is round(X * 10).
mixed(X, [A, B, C]) :-
    A is X + 9223372036854775807,
    B is A * 1.0,
    C is A - 9223372036854775807.
cmp(X, Y, R) :-
    ( X =:= Y -> R = eq ; X < Y -> R = lt ; X > Y, X >= Y, Y =< X, X =\= Y -> R = gt ).
zero :-
    1 =:= 7 / 0.
fib(0, 0).
fib(1, 1).
fib(N, F) :-
    N > 1,
    N1 is N - 1,
    N2 is N - 2,
    fib(N1, F1),
    fib(N2, F2),
    F is F1 + F2.
range(L, H, L) :-
    L =< H.
range(L, H, X) :-
    L < H,
    L1 is L + 1,
    range(L1, H, X).
