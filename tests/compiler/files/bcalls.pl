% Predicates whose bodies call builtins of every kind, compiled and consulted by
% same_answers.pl (the queries are bquery/1 there): output, type tests and their
% negations, term inspection and construction, comparison, atoms and texts, the
% database and the all-solutions predicates of the library, a builtin without
% arguments and one with ten, and errors that builtins raise.
:- module(bcalls).
:- public out/1, zero/0, types/2, nottypes/2, inspect/3, make/3, argn/3, univ/2,
   cmp/3, order/3, names/2, len/2, nth1/3, alen/2, db/3, gvals/2, sorted/2, julian/2,
   anon/0, fresh/1, texts/2, err/1, erralt/1, type/2, nottype/2, rel/3, mem/2.

out(X) :- write(X), put(32), writeq(X), tab(1), display(X), nl.

zero :- nl, true.

types(X, L) :- findall(T, type(X, T), L).

type(X, var) :- var(X).
type(X, nonvar) :- nonvar(X).
type(X, atom) :- atom(X).
type(X, atomic) :- atomic(X).
type(X, integer) :- integer(X).
type(X, float) :- float(X).
type(X, number) :- number(X).

nottypes(X, L) :- findall(T, nottype(X, T), L).

nottype(X, var) :- \+ var(X).
nottype(X, atom) :- \+ atom(X).
nottype(X, number) :- \+ (nonvar(X), number(X)).
nottype(X, small) :- \+ (integer(X), X @< 10).
nottype(X - Y, same) :- \+ X == g(Y).
nottype(X, unbound) :- \+ X = a.

inspect(T, N, A) :- functor(T, N, A).

make(N, A, T) :- functor(T, N, A).

argn(N, T, X) :- arg(N, T, X).

univ(T, L) :- T =.. L.

cmp(X, Y, O) :- compare(O, X, Y).

order(X, Y, L) :- findall(R, rel(X, Y, R), L).

rel(X, Y, ==) :- X == Y.
rel(X, Y, \==) :- X \== Y.
rel(X, Y, @<) :- X @< Y.
rel(X, Y, @>) :- X @> Y.
rel(X, Y, @=<) :- X @=< Y.
rel(X, Y, @>=) :- X @>= Y.

names(A, L) :- name(A, L).

len(L, N) :- length(L, N).

nth1(N, L, X) :- nth(L, N, X).

alen(A, N) :- atom_length(A, N).

db(X, L1, L2) :-
    assert(item(X)),
    assertz(item(f(X))),
    asserta(item(first)),
    findall(Y, item(Y), L1),
    retract(item(f(X))),
    findall(Y, item(Y), L2),
    retract(item(first)),
    retract(item(X)).

gvals(X, Y) :- setval(bkey, X), getval(bkey, Y).

sorted(L, S) :- sort(L, S).

julian(T, [S, Mi, H, D, Mo, Y, W, YD, DST]) :-
    juliantime(T, S, Mi, H, D, Mo, Y, W, YD, DST).

anon :- name(abc, _), functor(_, f, 3).

fresh(T) :- functor(T, f, 3), arg(1, T, a), name(N, [0'x, 0'y]), arg(2, T, N).

texts(T, L) :- bagof(X, mem(X, T), L).

mem(X, [X|_]).
mem(X, [_|T]) :- mem(X, T).

err(X) :- write(before), nl, arg(X, f(a), a), write(after), nl.

erralt(X) :- arg(X, f(a), a), write(first), nl.
erralt(X) :- write(second(X)), nl.
