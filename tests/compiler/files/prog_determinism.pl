% Determinism codes: one clause, with and without a goal that is a variable; clauses told
% apart by an input argument itself, by a sub-argument of one, or not at all (one whose
% heads bind the caller's terms before they reach the argument commits only); clauses
% that commit by a cut after simple builtins, or call a predicate of their own first.
:- module(prog_determinism).
:- public one/1, meta/1, varg/1, keyed/2, unmoded/2, hashed/2, later/2, bound_first/3,
          deep/2, max/3, user_first/2, last_cut/2.
:- mode keyed(+, ?).
:- mode hashed(#, ?).
:- mode later(?, +).
:- mode bound_first(+(+), +, ?).
:- mode deep(+(+), ?).
one(1).
meta(G) :-
    call(G).
varg(G) :-
    G.
keyed(a, 1).
keyed(b, 2).
keyed(f(_), 3).
unmoded(a, 1).
unmoded(b, 2).
hashed(1, one).
hashed(2, two).
later(X, a) :-
    X = first.
later(X, b) :-
    X = second.
bound_first(f(g(1)), a, first).
bound_first(f(g(_)), b, second).
deep(f(a), 1).
deep(f(b), 2).
deep(f(c), 3).
max(X, Y, X) :-
    X >= Y,
    !.
max(_, Y, Y).
user_first(X, Y) :-
    one(X),
    !,
    Y = first.
user_first(_, second).
last_cut(a, 1).
last_cut(_, 2) :-
    !.
