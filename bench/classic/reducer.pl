% reducer.pl: a graph reducer of combinator terms: S, K, I, B and C applications,
% written @(F, X), are reduced to normal form, leftmost outermost, with the spine kept
% as a list of pending arguments. It computes with Church numerals: 2^4 + 3*3 as a
% numeral, counted back to an integer.
bench_name(reducer).
bench_count(9000).
bench_once([N1, N2]) :-
    cr_church(2, Two),
    cr_church(3, Three),
    cr_church(4, Four),
    cr_power(Four, Two, P),
    cr_times(Three, Three, M),
    cr_plus(P, M, E),
    cr_value(E, N1),
    cr_times(Four, Four, F),
    cr_times(F, Three, G),
    cr_value(G, N2).
bench_expect([25, 48]).

% Numerals and arithmetic as combinator terms.
cr_church(0, @(k, i)) :-
    !.
cr_church(N, @(cr_succ, M)) :-
    N1 is N - 1,
    cr_church(N1, M).

cr_plus(M, N, @(@(cr_add, M), N)).
cr_times(M, N, @(@(b, M), N)).
cr_power(B, E, @(E, B)).

% The value of a numeral: applied to a successor marker and zero, it reduces to that
% marker applied so many times.
cr_value(N, V) :-
    cr_normal(@(@(N, plus1), zero), R),
    cr_count(R, 0, V).

cr_count(zero, V, V).
cr_count(@(plus1, X), V0, V) :-
    V1 is V0 + 1,
    cr_count(X, V1, V).

% cr_normal(Term, Normal): the head reduced on its spine, then every argument.
cr_normal(T, N) :-
    cr_whnf(T, [], H, Args),
    cr_normal_args(Args, NArgs),
    cr_rebuild(NArgs, H, N).

cr_normal_args([], []).
cr_normal_args([A|As], [N|Ns]) :-
    cr_normal(A, N),
    cr_normal_args(As, Ns).

cr_rebuild([], H, H).
cr_rebuild([A|As], H, T) :-
    cr_rebuild(As, @(H, A), T).

% cr_whnf(Term, Spine, Head, Args): Term applied to Spine reduces to Head applied to
% Args, where Head is no redex for them.
cr_whnf(@(F, X), S, H, A) :-
    !,
    cr_whnf(F, [X|S], H, A).
cr_whnf(C, S, H, A) :-
    cr_step(C, S, T, S1),
    !,
    cr_whnf(T, S1, H, A).
cr_whnf(H, A, H, A).

cr_step(i, [X|S], X, S).
cr_step(k, [X, _|S], X, S).
cr_step(s, [F, G, X|S], @(@(F, X), @(G, X)), S).
cr_step(b, [F, G, X|S], @(F, @(G, X)), S).
cr_step(c, [F, G, X|S], @(@(F, X), G), S).
cr_step(cr_succ, [N, F, X|S], @(F, @(@(N, F), X)), S).
cr_step(cr_add, [M, N, F, X|S], @(@(M, F), @(@(N, F), X)), S).
