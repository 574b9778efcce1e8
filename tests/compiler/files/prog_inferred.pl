% prog_inferred.pl: local predicates of more than four clauses whose calls give them
% modes that the program did not declare: they dispatch on the first argument as one of
% no declared mode does. d/3 differentiates with a cut in every clause; shape/3 has
% clauses that a key selects and that then fail on a later argument, a variable shared
% by two head arguments, and alternatives to backtrack into; keyed/2 declares its mode
% and keeps its switch.
:- module(prog_inferred).
:- public deriv/2, kind/2, kinds/2, looked_up/2.
:- mode keyed(+, ?).

deriv(E, D) :-
    d(E, x, D).

d(U+V, X, DU+DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(U-V, X, DU-DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(U*V, X, DU*V+U*DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(^(U, N), X, DU*N*(^(U, N1))) :-
    !,
    integer(N),
    N1 is N - 1,
    d(U, X, DU).
d(-U, X, -DU) :-
    !,
    d(U, X, DU).
d(log(U), X, DU/U) :-
    !,
    d(U, X, DU).
d(X, X, 1) :-
    !.
d(_, _, 0).

kind(T, N) :-
    shape(T, in, N).

kinds(T, Ns) :-
    findall(N, kind(T, N), Ns).

shape(f(X), in, X) :-
    X \== stop,
    !.
shape(f(X, Y), in, X-Y).
shape(g(X), out, X).
shape([H|T], in, H-T).
shape(a, in, atom).
shape(1, in, one).
shape(f(X), in, again(X)).
shape(X, X, same).
shape(_, _, other).

looked_up(K, V) :-
    keyed(K, V).

keyed(a, 1).
keyed(b, 2).
keyed(c, 3).
keyed(d, 4).
keyed(e, 5).
keyed(f, V) :-
    V is 2 * 3.
