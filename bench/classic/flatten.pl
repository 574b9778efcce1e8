% flatten.pl: a term flattener: arithmetic expression trees become three-address code,
% one instruction per operator with a fresh temporary for each result, and nested
% lists become flat ones; both over difference lists.
bench_name(flatten).
bench_count(1000).
bench_once([N, L, C]) :-
    fl_expr(7, E),
    fl_code(E, R, Code, []),
    fl_length(Code, 0, N),
    fl_run(Code, [], Env),
    fl_lookup(R, Env, L),
    fl_nest(9, T),
    fl_flat(T, Flat, []),
    fl_length(Flat, 0, C).
bench_expect([127, 0, 512]).

% A full expression tree of the given depth over + - * and small constants.
fl_expr(0, 1) :-
    !.
fl_expr(D, E) :-
    D1 is D - 1,
    fl_expr(D1, L),
    fl_expr(D1, R),
    M is D mod 3,
    fl_op(M, L, R, E).

fl_op(0, L, R, L + R).
fl_op(1, L, R, L - R).
fl_op(2, L, R, L * R).

% fl_code(Expr, Result, Code, Rest): Code, ending in Rest, computes Expr into Result, a
% constant or a temporary t(N).
fl_code(E, R, Code, Rest) :-
    fl_code(E, R, 0, _, Code, Rest).

fl_code(E, E, T, T, Code, Code) :-
    integer(E),
    !.
fl_code(E, t(T2), T0, T, Code, Rest) :-
    E =.. [Op, A, B],
    fl_code(A, RA, T0, T1, Code, Code1),
    fl_code(B, RB, T1, T2, Code1, [i(Op, RA, RB, t(T2))|Rest]),
    T is T2 + 1.

% Runs the code on an association list of temporaries.
fl_run([], Env, Env).
fl_run([i(Op, A, B, D)|Is], Env0, Env) :-
    fl_value(A, Env0, X),
    fl_value(B, Env0, Y),
    fl_apply(Op, X, Y, V),
    fl_run(Is, [D-V|Env0], Env).

fl_value(V, _, V) :-
    integer(V),
    !.
fl_value(T, Env, V) :-
    fl_lookup(T, Env, V).

fl_lookup(K, [K1-V1|Env], V) :-
    (   K == K1
    ->  V = V1
    ;   fl_lookup(K, Env, V)
    ).

fl_apply(+, X, Y, V) :-
    V is X + Y.
fl_apply(-, X, Y, V) :-
    V is X - Y.
fl_apply(*, X, Y, V) :-
    V is X * Y.

% A list nested to the given depth, each level a list of two.
fl_nest(0, [x]) :-
    !.
fl_nest(D, [L, [R]]) :-
    D1 is D - 1,
    fl_nest(D1, L),
    fl_nest(D1, R).

fl_flat([], F, F) :-
    !.
fl_flat([H|T], F, Rest) :-
    !,
    fl_flat(H, F, F1),
    fl_flat(T, F1, Rest).
fl_flat(X, [X|Rest], Rest).

fl_length([], N, N).
fl_length([_|L], N0, N) :-
    N1 is N0 + 1,
    fl_length(L, N1, N).
