% meta.pl: a meta-interpreter over clauses kept as facts, running naive reverse of a
% 30-element list and a list of primes by trial division.
bench_name(meta).
bench_count(750).
bench_once([R, P]) :-
    solve(nrev([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30], R)),
    solve(primes(2, 60, P)).
bench_expect([[30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1],
              [2,3,5,7,11,13,17,19,23,29,31,37,41,43,47,53,59]]).

solve(true) :-
    !.
solve((A, B)) :-
    !,
    solve(A),
    solve(B).
solve((C -> T ; E)) :-
    !,
    (   solve(C)
    ->  solve(T)
    ;   solve(E)
    ).
solve(G) :-
    is_builtin(G),
    !,
    call(G).
solve(G) :-
    rule(G, B),
    solve(B).

is_builtin(_ < _).
is_builtin(_ > _).
is_builtin(_ =< _).
is_builtin(_ is _).
is_builtin(_ =:= _).
is_builtin(_ =\= _).

rule(app([], L, L), true).
rule(app([H|T], L, [H|R]), app(T, L, R)).
rule(nrev([], []), true).
rule(nrev([H|T], R), (nrev(T, RT), app(RT, [H], R))).
rule(primes(N, M, []), N > M).
rule(primes(N, M, Ps), (N =< M, N1 is N + 1,
                        (prime(N) -> Ps = [N|Ps1] ; Ps = Ps1), primes(N1, M, Ps1))).
rule(prime(N), no_divisor(N, 2)).
rule(no_divisor(N, D), D * D > N).
rule(no_divisor(N, D), (D * D =< N, N mod D =\= 0, D1 is D + 1, no_divisor(N, D1))).
rule(A = A, true).
