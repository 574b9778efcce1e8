% absint.pl: a small abstract interpreter: a groundness analysis of a program given as
% clauses, run to a fixpoint. A call pattern says of each argument g (ground) or a
% (any); every clause body is evaluated on abstract substitutions kept as sorted lists
% of variable names with their groundness (sort/2), and the answers are tabled in a
% keysorted table of predicate and call pattern.
bench_name(absint).
bench_count(1500).
bench_once(Table) :-
    ai_fixpoint([nrev/2-[g, a], app/3-[g, g, a], len/2-[a, a], qsort/2-[g, a],
                 part/4-[g, g, a, a], flat/2-[a, a]], Table).
bench_expect([app/3-[g,g,a]-[g,g,g], flat/2-[a,a]-[g,g], len/2-[a,a]-[a,g], nrev/2-[g,a]-[g,g],
              part/4-[g,g,a,a]-[g,g,g,g], qsort/2-[g,a]-[g,g]]).

% The analysed program; variables are written v(Name).
ai_clause(app([], v(l), v(l)), []).
ai_clause(app([v(h)|v(t)], v(l), [v(h)|v(r)]), [app(v(t), v(l), v(r))]).
ai_clause(nrev([], []), []).
ai_clause(nrev([v(h)|v(t)], v(r)), [nrev(v(t), v(rt)), app(v(rt), [v(h)], v(r))]).
ai_clause(len([], 0), []).
ai_clause(len([v(h)|v(t)], v(n)), [len(v(t), v(m)), is(v(n), v(m))]).
ai_clause(qsort([], []), []).
ai_clause(qsort([v(x)|v(l)], v(s)), [part(v(l), v(x), v(a), v(b)), qsort(v(a), v(sa)),
                                     qsort(v(b), v(sb)), app(v(sa), [v(x)|v(sb)], v(s))]).
ai_clause(part([], v(p), [], []), []).
ai_clause(part([v(x)|v(l)], v(p), [v(x)|v(a)], v(b)), [test(v(x), v(p)), part(v(l), v(p), v(a), v(b))]).
ai_clause(part([v(x)|v(l)], v(p), v(a), [v(x)|v(b)]), [test(v(x), v(p)), part(v(l), v(p), v(a), v(b))]).
ai_clause(flat([], []), []).
ai_clause(flat([v(h)|v(t)], v(f)), [flat(v(h), v(fh)), flat(v(t), v(ft)), app(v(fh), v(ft), v(f))]).
ai_clause(flat(v(x), [v(x)]), [atomic(v(x))]).

% ai_fixpoint(Calls, Table): the answer patterns of the calls and of every call they
% lead to, iterated until no answer changes.
ai_fixpoint(Calls, Table) :-
    ai_seed(Calls, T0),
    ai_iterate(T0, Table).

ai_seed([], []).
ai_seed([P-C|Cs], [P-C-bottom|T]) :-
    ai_seed(Cs, T).

ai_iterate(T0, T) :-
    ai_round(T0, T0, T1),
    keysort(T1, T2),
    ai_merge_keys(T2, T3),
    (   T3 == T0
    ->  ai_answers(T3, T)
    ;   ai_iterate(T3, T)
    ).

ai_answers([], []).
ai_answers([K-bottom|T], R) :-
    !,
    ai_answers(T, R0),
    R = [K-none|R0].
ai_answers([K-A|T], [K-A|R]) :-
    ai_answers(T, R).

% One round: every entry of the table re-evaluated against the table as it was.
ai_round([], _, []).
ai_round([P-C-_|Es], Tab, Out) :-
    ai_call(P, C, Tab, A, New),
    ai_round(Es, Tab, Out0),
    ai_append(New, [P-C-A|Out0], Out).

% The answer of predicate P for call pattern C: the least upper bound over its clauses;
% New are the entries of calls not yet in the table.
ai_call(N/Ar, C, Tab, A, New) :-
    functor(H, N, Ar),
    findall(Ans-Calls, (ai_clause(H, B), ai_clause_answer(H, C, B, Tab, Ans, Calls)), Rs),
    ai_lub_all(Rs, bottom, A, [], New0),
    sort(New0, New).

ai_clause_answer(H, C, B, Tab, Ans, Calls) :-
    H =.. [_|Args],
    ai_enter(Args, C, [], S0),
    ai_body(B, S0, Tab, R, [], Calls),
    (   R = ok(S)
    ->  ai_pattern(Args, S, Ans)
    ;   Ans = bottom
    ).

% Abstract substitutions: sorted Name-g/a lists. Binding an argument to a pattern:
% a ground argument makes every variable in it ground.
ai_enter([], [], S, S).
ai_enter([A|As], [g|Cs], S0, S) :-
    !,
    ai_vars(A, Vs),
    ai_ground_all(Vs, S0, S1),
    ai_enter(As, Cs, S1, S).
ai_enter([A|As], [a|Cs], S0, S) :-
    ai_vars(A, Vs),
    ai_any_all(Vs, S0, S1),
    ai_enter(As, Cs, S1, S).

ai_vars(v(N), [N]) :-
    !.
ai_vars(T, Vs) :-
    compound(T),
    !,
    T =.. [_|As],
    ai_vars_list(As, Vs0),
    sort(Vs0, Vs).
ai_vars(_, []).

ai_vars_list([], []).
ai_vars_list([A|As], Vs) :-
    ai_vars(A, V1),
    ai_vars_list(As, V2),
    ai_append(V1, V2, Vs).

ai_ground_all([], S, S).
ai_ground_all([V|Vs], S0, S) :-
    ai_set(V, g, S0, S1),
    ai_ground_all(Vs, S1, S).

ai_any_all([], S, S).
ai_any_all([V|Vs], S0, S) :-
    (   ai_get(V, S0, _)
    ->  S1 = S0
    ;   ai_set(V, a, S0, S1)
    ),
    ai_any_all(Vs, S1, S).

ai_get(V, [K-G|S], X) :-
    (   K == V
    ->  X = G
    ;   ai_get(V, S, X)
    ).

ai_set(V, G, S0, S) :-
    ai_delete(S0, V, S1),
    sort([V-G|S1], S).

ai_delete([], _, []).
ai_delete([K-G|S], V, R) :-
    (   K == V
    ->  R = S
    ;   R = [K-G|R1],
        ai_delete(S, V, R1)
    ).

% The body: builtins act directly, calls look up the table. A call without an answer
% yet (bottom, or not in the table, which it then joins) ends the clause with none.
ai_body([], S, _, ok(S), Calls, Calls).
ai_body([G|Gs], S0, Tab, R, Calls0, Calls) :-
    ai_goal(G, S0, Tab, R1, Calls0, Calls1),
    (   R1 = ok(S1)
    ->  ai_body(Gs, S1, Tab, R, Calls1, Calls)
    ;   R = none,
        Calls = Calls1
    ).

ai_goal(is(X, _), S0, _, ok(S), C, C) :-
    !,
    ai_vars(X, Vs),
    ai_ground_all(Vs, S0, S).
ai_goal(test(X, Y), S0, _, ok(S), C, C) :-
    !,
    ai_vars(f(X, Y), Vs),
    ai_ground_all(Vs, S0, S).
ai_goal(atomic(X), S0, _, ok(S), C, C) :-
    !,
    ai_vars(X, Vs),
    ai_ground_all(Vs, S0, S).
ai_goal(G, S0, Tab, R, C0, C) :-
    G =.. [N|Args],
    ai_length(Args, 0, Ar),
    ai_any_all_args(Args, S0, S1),
    ai_pattern(Args, S1, Pat),
    (   ai_lookup(N/Ar-Pat, Tab, A)
    ->  C = C0,
        (   A == bottom
        ->  R = none
        ;   ai_exit(Args, A, S1, S),
            R = ok(S)
        )
    ;   C = [N/Ar-Pat-bottom|C0],
        R = none
    ).

ai_any_all_args([], S, S).
ai_any_all_args([A|As], S0, S) :-
    ai_vars(A, Vs),
    ai_any_all(Vs, S0, S1),
    ai_any_all_args(As, S1, S).

ai_exit([], [], S, S).
ai_exit([A|As], [g|Ps], S0, S) :-
    !,
    ai_vars(A, Vs),
    ai_ground_all(Vs, S0, S1),
    ai_exit(As, Ps, S1, S).
ai_exit([_|As], [a|Ps], S0, S) :-
    ai_exit(As, Ps, S0, S).

ai_pattern([], _, []).
ai_pattern([A|As], S, [P|Ps]) :-
    ai_vars(A, Vs),
    (   ai_all_ground(Vs, S)
    ->  P = g
    ;   P = a
    ),
    ai_pattern(As, S, Ps).

ai_all_ground([], _).
ai_all_ground([V|Vs], S) :-
    ai_get(V, S, g),
    ai_all_ground(Vs, S).

ai_lookup(K, [K1-A|T], R) :-
    (   K == K1
    ->  R = A
    ;   ai_lookup(K, T, R)
    ).

% Least upper bounds of answer patterns; a clause that failed gives none.
ai_lub_all([], A, A, N, N).
ai_lub_all([Ans-Calls|Rs], A0, A, N0, N) :-
    ai_lub(A0, Ans, A1),
    ai_append(Calls, N0, N1),
    ai_lub_all(Rs, A1, A, N1, N).

ai_lub(bottom, P, P) :-
    !.
ai_lub(P, bottom, P) :-
    !.
ai_lub([], [], []).
ai_lub([X|Xs], [Y|Ys], [Z|Zs]) :-
    (   X == g,
        Y == g
    ->  Z = g
    ;   Z = a
    ),
    ai_lub(Xs, Ys, Zs).

% After a keysort, one entry per key: the least upper bound of its answers.
ai_merge_keys([], []).
ai_merge_keys([K-A|T], R) :-
    ai_same_key(T, K, A, A1, T1),
    R = [K-A1|R1],
    ai_merge_keys(T1, R1).

ai_same_key([K1-B|T], K, A0, A, Rest) :-
    K1 == K,
    !,
    (   B == bottom
    ->  A1 = A0
    ;   A0 == bottom
    ->  A1 = B
    ;   ai_lub(A0, B, A1)
    ),
    ai_same_key(T, K, A1, A, Rest).
ai_same_key(T, _, A, A, T).

ai_append([], L, L).
ai_append([H|T], L, [H|R]) :-
    ai_append(T, L, R).

ai_length([], N, N).
ai_length([_|L], N0, N) :-
    N1 is N0 + 1,
    ai_length(L, N1, N).
