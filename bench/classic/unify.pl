% unify.pl: a unifier written in Prolog: terms whose variables are v(N) are unified
% with an occurs check under a substitution kept as a sorted association list, and the
% most general unifier of pairs of large terms is applied back to them.
bench_name(unify).
bench_count(80).
bench_once([R1, R2, R3]) :-
    un_pair(6, A, B),
    un_unify(A, B, [], S1),
    un_apply(A, S1, R1a),
    un_apply(B, S1, R1b),
    (   R1a == R1b
    ->  un_size(R1a, R1)
    ;   R1 = differ
    ),
    un_chain(40, C, D),
    (   un_unify(C, D, [], S2)
    ->  un_apply(C, S2, R2t),
        un_size(R2t, R2)
    ;   R2 = none
    ),
    (   un_unify(f(v(1), g(v(1))), f(g(v(2)), v(2)), [], _)
    ->  R3 = unified
    ;   R3 = occurs
    ).
bench_expect([191,901,occurs]).

% Two terms of a binary tree shape whose variables pair up at the leaves.
un_pair(D, A, B) :-
    un_tree(D, 0, _, A, left),
    un_tree(D, 0, _, B, right).

un_tree(0, N0, N, T, Side) :-
    !,
    N is N0 + 1,
    (   Side == left,
        N0 mod 2 =:= 0
    ->  T = v(N0)
    ;   Side == right,
        N0 mod 2 =:= 1
    ->  T = v(N0)
    ;   T = c(N0)
    ).
un_tree(D, N0, N, node(L, R), Side) :-
    D1 is D - 1,
    un_tree(D1, N0, N1, L, Side),
    un_tree(D1, N1, N, R, Side).

% f(v(1), ..., v(N)) against f(g(v(2)), ..., g(v(N+1))) gives a chain of bindings.
un_chain(N, C, D) :-
    un_vars(1, N, Vs),
    un_gvars(2, N, Gs),
    C =.. [f|Vs],
    D =.. [f|Gs].

un_vars(I, N, []) :-
    I > N,
    !.
un_vars(I, N, [v(I)|Vs]) :-
    I1 is I + 1,
    un_vars(I1, N, Vs).

un_gvars(I, N, []) :-
    I > N + 1,
    !.
un_gvars(I, N, [g(v(I))|Gs]) :-
    I1 is I + 1,
    un_gvars(I1, N, Gs).

% un_unify(A, B, Subst0, Subst): Subst extends Subst0 so that A and B become equal.
un_unify(A, B, S0, S) :-
    un_walk(A, S0, A1),
    un_walk(B, S0, B1),
    un_unify1(A1, B1, S0, S).

un_unify1(v(N), v(M), S, S) :-
    N == M,
    !.
un_unify1(v(N), T, S0, S) :-
    !,
    \+ un_occurs(N, T, S0),
    un_bind(N, T, S0, S).
un_unify1(T, v(N), S0, S) :-
    !,
    \+ un_occurs(N, T, S0),
    un_bind(N, T, S0, S).
un_unify1(A, B, S0, S) :-
    functor(A, F, Ar),
    functor(B, F, Ar),
    un_unify_args(1, Ar, A, B, S0, S).

un_unify_args(I, Ar, _, _, S, S) :-
    I > Ar,
    !.
un_unify_args(I, Ar, A, B, S0, S) :-
    arg(I, A, X),
    arg(I, B, Y),
    un_unify(X, Y, S0, S1),
    I1 is I + 1,
    un_unify_args(I1, Ar, A, B, S1, S).

un_walk(v(N), S, T) :-
    un_get(S, N, T0),
    !,
    un_walk(T0, S, T).
un_walk(T, _, T).

un_occurs(N, T, S) :-
    un_walk(T, S, T1),
    (   T1 = v(M)
    ->  M == N
    ;   compound(T1),
        functor(T1, _, Ar),
        un_occurs_args(Ar, N, T1, S)
    ).

un_occurs_args(I, N, T, S) :-
    I > 0,
    arg(I, T, X),
    (   un_occurs(N, X, S)
    ->  true
    ;   I1 is I - 1,
        un_occurs_args(I1, N, T, S)
    ).

% The substitution: a list of N-Term sorted by N.
un_get([K-V|S], N, T) :-
    (   K =:= N
    ->  T = V
    ;   K < N,
        un_get(S, N, T)
    ).

un_bind(N, T, [], [N-T]).
un_bind(N, T, [K-V|S], R) :-
    (   N < K
    ->  R = [N-T, K-V|S]
    ;   R = [K-V|R1],
        un_bind(N, T, S, R1)
    ).

un_apply(T, S, R) :-
    un_walk(T, S, T1),
    (   compound(T1),
        T1 \= v(_)
    ->  T1 =.. [F|As],
        un_apply_list(As, S, Rs),
        R =.. [F|Rs]
    ;   R = T1
    ).

un_apply_list([], _, []).
un_apply_list([A|As], S, [R|Rs]) :-
    un_apply(A, S, R),
    un_apply_list(As, S, Rs).

un_size(T, N) :-
    (   compound(T)
    ->  functor(T, _, Ar),
        un_size_args(Ar, T, 1, N)
    ;   N = 1
    ).

un_size_args(0, _, N, N) :-
    !.
un_size_args(I, T, N0, N) :-
    arg(I, T, X),
    un_size(X, M),
    N1 is N0 + M,
    I1 is I - 1,
    un_size_args(I1, T, N1, N).
