% Last calls that give up the caller's frame: outgoing arguments that are the caller's
% fresh or unbound variables, a variable passed twice, constants, a last call made while
% a choice point lives on the frame and a cut after the callee's choice points, a long
% chain of last calls between two predicates, which must run in constant local stack,
% last calls into another module and into the library, and the type tests and
% functor/3 that compiled code decides in line.
:- module(prog_lastcalls).
:- public fresh/2, unsafe_var/1, twice/1, consts/1, unbound_out/1, pair_up/3, choices/2, cut_after/2,
    first_of/2, count_down/2, collect/3, other_module/2, library_last/2, types/2,
    either/2, type_tests/1, functors/4, functor_made/4, functor_error/2.

fresh(X, Y) :-
    wrap(Z, W),
    Z = X,
    mk(W, Z, Y).
unsafe_var(R) :-
    ignore_one(A),
    mk(A, A, R).
twice(P) :-
    same_two(V, V, P).
consts(R) :-
    three(a, 7, R).
unbound_out(R) :-
    three(_, _, R).
pair_up(X, Y, P) :-
    X = Y0,
    mk(Y0, Y, P).
either(X, Y) :-
    wrap(X, Y).
either(X, Y) :-
    three(X, X, Y).
choices(X, Y) :-
    alt(X, Z),
    wrap(Z, Y).
cut_after(X, Y) :-
    two_ways(X, Y),
    !.
first_of(L, X) :-
    pick(L, X),
    !.
count_down(0, done) :-
    !.
count_down(N, R) :-
    N1 is N - 1,
    other_step(N1, R).
collect(0, L, L) :-
    !.
collect(N, L0, L) :-
    N1 is N - 1,
    collect_more(N1, [f(N, _)|L0], L).
other_module(X, Y) :-
    wrap2(X, Y).
library_last(L, S) :-
    sort(L, S).
types(X, T) :-
    (   var(X)
    ->  T = var
    ;   integer(X)
    ->  T = integer
    ;   float(X)
    ->  T = float
    ;   atom(X)
    ->  T = atom
    ;   number(X)
    ->  T = number
    ;   atomic(X)
    ->  T = atomic
    ;   nonvar(X)
    ->  T = compound
    ).
type_tests(X) :-
    nonvar(X),
    \+ var(X),
    atomic(X),
    \+ atom(X),
    number(X),
    \+ float(X),
    integer(X).
functors(T, N, A, k) :-
    functor(T, N, A).
functor_made(N, A, T, k) :-
    functor(T, N, A).
functor_error(N, A) :-
    functor(_, N, A).

wrap(X, w(X)).
ignore_one(_).
same_two(A, B, p(A, B)) :-
    A == B.
three(A, B, t(A, B)).
mk(A, B, A - B).
alt(1, one).
alt(2, two).
alt(X, X).
two_ways(X, a(X)).
two_ways(X, b(X)).
pick([X|_], X).
pick([_|T], X) :-
    pick(T, X).
other_step(N, R) :-
    count_down(N, R).
collect_more(N, L0, L) :-
    collect(N, L0, L).

:- module(prog_lastcalls2).
:- public wrap2/2.
wrap2(X, f(X, Y)) :-
    Y = X.
