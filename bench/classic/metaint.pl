% metaint.pl: a meta-interpreter that runs programs with cut, if-then-else, negation
% and disjunction: each call of a user predicate gets a cut barrier of its own, so a
% cut in a clause body commits that call only. It runs eight queens by a permutation
% search with cuts and a tree sort with if-then-else.
bench_name(metaint).
bench_count(500).
bench_once([Q, S]) :-
    mi_solve(queens(6, Q)),
    mi_solve(tsort([5,3,9,1,7,2,8,6,4,10,15,12,11,14,13], S)).
bench_expect([[2,4,6,1,3,5], [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]]).

% mi_solve(Goal): proves Goal; a cut inside it is that of the whole query.
mi_solve(G) :-
    mi_solve(G, Cut),
    (   Cut == cut
    ->  !
    ;   true
    ).

% mi_solve(Goal, Cut): Cut becomes cut when a cut of the current clause body has been
% passed; the caller then commits to the clause.
mi_solve(true, _) :-
    !.
mi_solve(!, Cut) :-
    !,
    (   Cut = cut
    ;   true
    ).
mi_solve((A, B), Cut) :-
    !,
    mi_solve(A, Cut),
    mi_solve(B, Cut).
mi_solve((C -> T ; E), Cut) :-
    !,
    (   mi_solve(C, _)
    ->  mi_solve(T, Cut)
    ;   mi_solve(E, Cut)
    ).
mi_solve((A ; B), Cut) :-
    !,
    (   mi_solve(A, Cut)
    ;   mi_solve(B, Cut)
    ).
mi_solve(\+ G, _) :-
    !,
    \+ mi_solve(G, _).
mi_solve(G, _) :-
    mi_builtin(G),
    !,
    call(G).
mi_solve(G, _) :-
    mi_clause(G, B),
    mi_solve(B, Cut),
    (   Cut == cut
    ->  !
    ;   true
    ).

mi_builtin(_ < _).
mi_builtin(_ > _).
mi_builtin(_ =< _).
mi_builtin(_ >= _).
mi_builtin(_ is _).
mi_builtin(_ =:= _).
mi_builtin(_ =\= _).
mi_builtin(_ = _).

% The programs, as clauses.
mi_clause(queens(N, Qs), (range(1, N, Ns), permutation(Ns, Qs), safe(Qs), !)).
mi_clause(range(N, N, L), (!, L = [N])).
mi_clause(range(M, N, [M|Ns]), (M < N, M1 is M + 1, range(M1, N, Ns))).
mi_clause(permutation([], []), true).
mi_clause(permutation(Xs, [X|Ys]), (select(X, Xs, Rest), permutation(Rest, Ys))).
mi_clause(select(X, [X|Xs], Xs), true).
mi_clause(select(X, [Y|Ys], [Y|Zs]), select(X, Ys, Zs)).
mi_clause(safe([]), true).
mi_clause(safe([Q|Qs]), (no_attack(Q, Qs, 1), safe(Qs))).
mi_clause(no_attack(_, [], _), true).
mi_clause(no_attack(Q, [Q1|Qs], D), (Q =\= Q1 + D, Q =\= Q1 - D, D1 is D + 1,
                                     no_attack(Q, Qs, D1))).
mi_clause(tsort(L, S), (build(L, nil, T), flat(T, [], S))).
mi_clause(build([], T, T), true).
mi_clause(build([X|Xs], T0, T), (insert(X, T0, T1), build(Xs, T1, T))).
mi_clause(insert(X, nil, t(nil, X, nil)), !).
mi_clause(insert(X, t(L, Y, R), T), (   X < Y
                                    ->  insert(X, L, L1), T = t(L1, Y, R)
                                    ;   \+ X =:= Y, insert(X, R, R1), T = t(L, Y, R1)
                                    )).
mi_clause(flat(nil, S, S), true).
mi_clause(flat(t(L, X, R), S0, S), (flat(R, S0, S1), flat(L, [X|S1], S))).
