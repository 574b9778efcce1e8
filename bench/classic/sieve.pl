% sieve.pl: the primes below 2000 by the sieve of Eratosthenes over a list: their count
% and the largest.
bench_name(sieve).
bench_count(15).
bench_once([N, Last]) :-
    range(2, 2000, L),
    sieve(L, Ps),
    count_last(Ps, 0, N, Last).
bench_expect([303, 1999]).

range(N, M, []) :-
    N > M,
    !.
range(N, M, [N|T]) :-
    N1 is N + 1,
    range(N1, M, T).

sieve([], []).
sieve([P|Xs], [P|Ps]) :-
    remove(Xs, P, Ys),
    sieve(Ys, Ps).

remove([], _, []).
remove([X|Xs], P, Ys) :-
    X mod P =:= 0,
    !,
    remove(Xs, P, Ys).
remove([X|Xs], P, [X|Ys]) :-
    remove(Xs, P, Ys).

count_last([X], N0, N, X) :-
    !,
    N is N0 + 1.
count_last([_|T], N0, N, X) :-
    N1 is N0 + 1,
    count_last(T, N1, N, X).
