% rewrite.pl: a rewriting theorem prover over nested terms: propositions written with
% and/or/implies/not are rewritten to if-then-else normal form by a table of lemmas,
% then the normal form is checked for a tautology by case splits on its tests.
bench_name(rewrite).
bench_count(300).
bench_once(Rs) :-
    rw_theorems(Ts),
    rw_check_all(Ts, Rs).
bench_expect([yes,yes,yes,yes,yes,yes,no,no]).

rw_theorems([
    implies(and(implies(a, b), and(implies(b, c), and(implies(c, d), implies(d, e)))),
            implies(a, e)),
    implies(and(a, or(b, c)), or(and(a, b), and(a, c))),
    equal(not(and(a, and(b, c))), or(not(a), or(not(b), not(c)))),
    implies(and(implies(a, and(b, c)), and(implies(b, d), implies(c, d))), implies(a, d)),
    or(implies(a, b), implies(b, a)),
    implies(and(or(a, b), and(implies(a, c), and(implies(b, c), implies(c, and(d, e))))),
            and(e, d)),
    implies(or(a, b), and(a, b)),
    equal(implies(a, implies(b, c)), implies(implies(a, b), c))]).

rw_check_all([], []).
rw_check_all([T|Ts], [R|Rs]) :-
    rw_rewrite(T, N),
    (   rw_tautology(N, [], [])
    ->  R = yes
    ;   R = no
    ),
    rw_check_all(Ts, Rs).

% rw_rewrite(Term, Normal): the arguments first, then the lemmas at the top, again on
% each result until none applies.
rw_rewrite(T, N) :-
    atomic(T),
    !,
    N = T.
rw_rewrite(T, N) :-
    functor(T, F, A),
    functor(T1, F, A),
    rw_args(A, T, T1),
    (   rw_lemma(T1, T2)
    ->  rw_rewrite(T2, N)
    ;   N = T1
    ).

rw_args(0, _, _) :-
    !.
rw_args(I, T, T1) :-
    arg(I, T, X),
    rw_rewrite(X, Y),
    arg(I, T1, Y),
    I1 is I - 1,
    rw_args(I1, T, T1).

rw_lemma(and(P, Q), if(P, if(Q, t, f), f)).
rw_lemma(or(P, Q), if(P, t, if(Q, t, f))).
rw_lemma(not(P), if(P, f, t)).
rw_lemma(implies(P, Q), if(P, if(Q, t, f), t)).
rw_lemma(equal(P, Q), if(P, if(Q, t, f), if(Q, f, t))).
rw_lemma(if(if(A, B, C), D, E), if(A, if(B, D, E), if(C, D, E))).
rw_lemma(if(t, B, _), B).
rw_lemma(if(f, _, C), C).

% rw_tautology(Term, True, False): Term is t under every assignment that extends the
% tests known true and false.
rw_tautology(t, _, _) :-
    !.
rw_tautology(f, _, _) :-
    !,
    fail.
rw_tautology(if(X, Y, Z), Ts, Fs) :-
    !,
    (   rw_member(X, Ts)
    ->  rw_tautology(Y, Ts, Fs)
    ;   rw_member(X, Fs)
    ->  rw_tautology(Z, Ts, Fs)
    ;   rw_tautology(Y, [X|Ts], Fs),
        rw_tautology(Z, Ts, [X|Fs])
    ).

rw_member(X, [Y|Ys]) :-
    (   X == Y
    ->  true
    ;   rw_member(X, Ys)
    ).
