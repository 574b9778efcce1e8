% tak.pl: Takeuchi's function, tak(18, 12, 6).
bench_name(tak).
bench_count(25).
bench_once(A) :-
    tak(18, 12, 6, A).
bench_expect(7).

tak(X, Y, Z, A) :-
    X =< Y,
    !,
    Z = A.
tak(X, Y, Z, A) :-
    X1 is X - 1,
    Y1 is Y - 1,
    Z1 is Z - 1,
    tak(X1, Y, Z, A1),
    tak(Y1, Z, X, A2),
    tak(Z1, X, Y, A3),
    tak(A1, A2, A3, A).
