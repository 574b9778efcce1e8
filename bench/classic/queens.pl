% queens.pl: all solutions of the eight queens, by permutation with the diagonals tested
% as each queen is placed.
bench_name(queens).
bench_count(35).
bench_once(N) :-
    findall(Q, queens([1,2,3,4,5,6,7,8], Q), L),
    len(L, N).
bench_expect(92).

queens(Rows, Qs) :-
    place(Rows, [], Qs).

place([], Qs, Qs).
place(Rows, Placed, Qs) :-
    pick(Q, Rows, Rest),
    safe(Placed, Q, 1),
    place(Rest, [Q|Placed], Qs).

pick(X, [X|T], T).
pick(X, [H|T], [H|R]) :-
    pick(X, T, R).

safe([], _, _).
safe([Q|Qs], Q0, D) :-
    Q0 =\= Q + D,
    Q0 =\= Q - D,
    D1 is D + 1,
    safe(Qs, Q0, D1).

len([], 0).
len([_|T], N) :-
    len(T, N0),
    N is N0 + 1.
