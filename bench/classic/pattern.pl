% pattern.pl: a structure-pattern matcher that walks terms with functor/3 and arg/3:
% counts the subterms of a large term that a pattern with variables matches (one-way,
% the subterm unchanged) and collects the bindings of the first such match.
bench_name(pattern).
bench_count(1200).
bench_once([N1, N2, N3, B]) :-
    pm_subject(S),
    pm_count(S, f(_, [_|_]), N1),
    pm_count(S, h(X, X), N2),
    pm_count(S, [_, _|_], N3),
    pm_first(S, h(t(_, Y), _), Y, B).
bench_expect([24,3,48,f(k(1),[[g(b),a,k(2)]|g(b)])]).

% The subject: a tree of depth 8 mixing the pattern shapes.
pm_subject(T) :-
    pm_tree(8, T).

pm_tree(0, a) :-
    !.
pm_tree(1, g(b)) :-
    !.
pm_tree(D, T) :-
    D1 is D - 1,
    D2 is D - 2,
    pm_tree(D1, L),
    pm_tree(D2, R),
    M is D mod 4,
    pm_node(M, D, L, R, T).

pm_node(0, _, L, R, f(L, R)).
pm_node(1, D, L, R, h(t(L, R), t(L, R))) :-
    D > 0.
pm_node(2, D, L, R, [L, R, k(D)]).
pm_node(3, D, L, R, f(k(1), [L|R])) :-
    D > 0.

% pm_count(Term, Pattern, N): N subterms of Term are instances of Pattern.
pm_count(T, P, N) :-
    pm_count(T, P, 0, N).

pm_count(T, P, N0, N) :-
    (   pm_match(P, T)
    ->  N1 is N0 + 1
    ;   N1 = N0
    ),
    (   compound(T)
    ->  functor(T, _, A),
        pm_count_args(A, T, P, N1, N)
    ;   N = N1
    ).

pm_count_args(0, _, _, N, N) :-
    !.
pm_count_args(I, T, P, N0, N) :-
    arg(I, T, X),
    pm_count(X, P, N0, N1),
    I1 is I - 1,
    pm_count_args(I1, T, P, N1, N).

% pm_match(Pattern, Term): Term is an instance of Pattern; the pattern's variables are
% bound in a copy, so neither term changes.
pm_match(P, T) :-
    \+ \+ pm_bind(P, T).

pm_bind(P, T) :-
    var(P),
    !,
    P = T.
pm_bind(P, T) :-
    nonvar(T),
    functor(P, F, A),
    functor(T, F, A),
    pm_bind_args(A, P, T).

pm_bind_args(0, _, _) :-
    !.
pm_bind_args(I, P, T) :-
    arg(I, P, X),
    arg(I, T, Y),
    pm_bind(X, Y),
    I1 is I - 1,
    pm_bind_args(I1, P, T).

% pm_first(Term, Pattern, Template, Result): Result is Template after the first match
% of Pattern in Term, the term before its arguments, left to right.
pm_first(T, P, Tp, R) :-
    copy_term(P-Tp, P1-Tp1),
    pm_bind(P1, T),
    !,
    R = Tp1.
pm_first(T, P, Tp, R) :-
    compound(T),
    functor(T, _, A),
    pm_first_arg(1, A, T, P, Tp, R).

pm_first_arg(I, A, T, P, Tp, R) :-
    I =< A,
    arg(I, T, X),
    (   pm_first(X, P, Tp, R)
    ->  true
    ;   I1 is I + 1,
        pm_first_arg(I1, A, T, P, Tp, R)
    ).
