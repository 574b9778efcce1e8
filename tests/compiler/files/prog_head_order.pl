% prog_head_order.pl: heads whose later arguments hold structures of variables that an
% earlier argument binds: the later structures are built once the earlier arguments have
% matched. Heads that fail on the first or on a later argument, variables shared by
% several arguments and several levels, a declared input argument after the structure,
% a test in the head part, and alternatives to backtrack into.
:- module(prog_head_order).
:- public pair/2, shared/3, moded/2, tested/2, lists/2, pairs/1.
:- mode moded(?, +).

pair(f(X, Y), g(h(X), Y)).
pair(f(X, X), g(h(same), k(X, X))).
pair(n(X), g(h(X), n)).
pair(_, other).

shared(X, s(X, X), t(k(X), [X|Y], Y)).
shared(a(X, Y), s(Y, X), t(k(X), Y, l(Y))).

moded(out(k(X), [X]), in(X)).
moded(out(k(X), []), in(f(X))).

tested(f(X), g(h(X), X)) :-
    X > 0,
    integer(X).
tested(f(X), g(h(neg), Y)) :-
    Y = X.

lists([X|Xs], [f(X)|Ys]) :-
    lists(Xs, Ys).
lists([], []).

pairs(L) :-
    findall(A-B, pair(A, B), L).
