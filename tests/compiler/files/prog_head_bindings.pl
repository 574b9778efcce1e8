% Heads whose arguments bind the clause's fresh variables, build output structures and
% fail early or late, run compiled as consulted (head_bindings.cases).
:- module(prog_head_bindings).
:- public pick/2, split/3, cond/2, walk/2, pairs/3, swap/2, deep/2, d/2, twice/2,
    retry/2, tails/2.

% A fresh variable bound by the head under the entry's choice point, then a later
% clause or a later answer after the body backtracked.
pick([H|T], R) :-
    in(R, [H|T]),
    R \== H.
pick([_|T], R) :-
    pick(T, R).

in(X, [X|_]).
in(X, [_|T]) :-
    in(X, T).

% Elements taken into fresh variables, then the clause fails on a test.
split([H|T], [H|L], R) :-
    H < 5,
    !,
    split(T, L, R).
split([H|T], L, [H|R]) :-
    split(T, L, R).
split([], [], []).

% Fresh variables of the head seen by an if-then-else whose condition fails and
% binds.
cond([H|T], R) :-
    (   H = a,
        T = [b|_]
    ->  R = first(T)
    ;   R = other(H, T)
    ).

% A nested input structure and nested output structures of the same head.
walk(node(L, K, R), [K, sub(SL, SR)]) :-
    walk(L, SL),
    walk(R, SR).
walk(leaf, []).

% Variables shared between arguments, the later matched against the earlier.
pairs([X|Xs], [X-Y|Ps], [Y|Ys]) :-
    pairs(Xs, Ps, Ys).
pairs([], [], []).

swap(f(X, Y), g(Y, X, X)).

% Deep structures in the head: the first argument decides after its inner cells.
deep(f(g(h(X, [a|Y]))), out(Y, X, k(X))) :-
    !.
deep(f(g(h(X, Y))), other(X, Y)).
deep(_, none).

% Derivation: output structures of several levels, first arguments that fail at once.
d(X + Y, DX + DY) :-
    !,
    d(X, DX),
    d(Y, DY).
d(X * Y, DX * Y + X * DY) :-
    !,
    d(X, DX),
    d(Y, DY).
d(x, 1) :-
    !.
d(_, 0).

% The same fresh variable twice in one list cell.
twice([X|X], X).
twice([X, Y], Y) :-
    X == Y.

% Bound heads backtracked into: each clause's head binds the caller's variables anew.
retry(a, [x|T]) :-
    T = [y].
retry(a, [z]).
retry(b, [X|X]).

tails([], []).
tails([H|T], [[H|T]|R]) :-
    tails(T, R).
