% fib.pl: the doubly recursive Fibonacci function: fib(21).
bench_name(fib).
bench_count(25).
bench_once(F) :-
    fib(21, F).
bench_expect(10946).

fib(0, 0).
fib(1, 1).
fib(N, F) :-
    N > 1,
    N1 is N - 1,
    N2 is N - 2,
    fib(N1, F1),
    fib(N2, F2),
    F is F1 + F2.
