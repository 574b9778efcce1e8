% margin_gen: writes margin.pl, a module whose clause run/1 builds a structure of about
% 3000 cells in the continuation of a call that leaves the global stack nearly full
% (with garbage that a collection can take back). The structure is too large for the
% free cells the call leaves, so the continuation must make room before it builds.
margin_gen :-
    tell('margin.pl'),
    writeq((:- module(margin))), write('.'), nl,
    writeq((:- public(run/1))), write('.'), nl,
    functor(W, w, 250),
    fill_args(250, W, V),
    functor(T, t, 13),
    arg(1, T, L),
    fill_args(13, 2, T, W),
    writeq((run(N) :- fill(L), X = T, V = v, functor(X, _, N))), write('.'), nl,
    writeq((fill(L1) :- statistics(_, _, F, _, _, _, _), F < 2600, !, L1 = [])), write('.'), nl,
    writeq((fill([x|L2]) :- junk(_), fill(L2))), write('.'), nl,
    writeq(junk(f(_, _, _, _))), write('.'), nl,
    told.

% fill_args(N, T, X): the arguments 1 to N of T are X.
fill_args(0, _, _) :-
    !.
fill_args(I, T, X) :-
    arg(I, T, X),
    I1 is I - 1,
    fill_args(I1, T, X).

% fill_args(N, From, T, X): the arguments From to N of T are X.
fill_args(N, I, _, _) :-
    I > N,
    !.
fill_args(N, I, T, X) :-
    arg(I, T, X),
    I1 is I + 1,
    fill_args(N, I1, T, X).
