% Calls of C builtins from compiled clauses: type tests, the identity and unification
% tests, term construction and inspection, output, a negated test and an error that a
% builtin raises.
:- module(prog_builtins).
:- public kind/2, differ/2, parts/4, build/3, shown/1, not_a/1, counted/2, bad/1.
kind(X, K) :-
    ( var(X) -> K = var
    ; integer(X) -> K = integer
    ; float(X) -> K = float
    ; atom(X) -> K = atom
    ; atomic(X) -> K = atomic
    ; K = compound ).
differ(X, Y) :-
    X \== Y,
    X \= Y.
parts(T, N, A, L) :-
    functor(T, N, A),
    T =.. L.
build(N, X, T) :-
    functor(T, N, 3),
    arg(2, T, X),
    nonvar(T).
shown(X) :-
    write(X),
    nl,
    writeq(f('A', X)),
    nl.
not_a(X) :-
    \+ X = a.
counted(L, N) :-
    length(L, N),
    atom(a).
bad(X) :-
    arg(x, f(a), b),
    X = reached.
