% Dynamic predicates with clauses in the source answer from the clause store, with the
% clauses asserted at run time, whether the calls are direct or meta-calls; a public
% one is reached from outside the module too. run/0 shows the answers.
:- module(prog_dynamic).
:- public run/0, counter/1.
:- dynamic level/1, counter/1, pair/2.
level(0).
counter(0).
pair(a, X) :-
    X = one.
pair(b, two).
levels(L) :-
    assert(level(1)),
    asserta(level(-1)),
    assertz(level(2)),
    findall(X, level(X), L).
bump(N) :-
    retract(counter(M)),
    N is M + 1,
    assert(counter(N)).
run :-
    levels(L),
    write(L),
    nl,
    bump(_),
    bump(N),
    write(N),
    nl,
    pair(a, A),
    write(A),
    nl,
    assertz(pair(c, three)),
    findall(K - V, pair(K, V), Ps),
    write(Ps),
    nl.
