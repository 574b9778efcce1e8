% Goal reduction: calls of determinate predicates that one clause answers replaced by
% its body, with what compile time can decide done there; and the calls that stay: a
% binding of a variable the head has seen, a clause that a test of an unbound argument
% selects, output, arithmetic that may raise an error (whose report shows the goal), a
% recursive call and the goals after a call.
:- module(prog_reduce).
:- public one/1, six/1, first/2, seen/1, shown/1, zero/1, count/2, deep/1, after/1,
          alias/2, neg/1, raise/1.
one(X) :-
    unit(X).
unit(Y) :-
    Y = 1,
    Z = Y,
    any(Z).
any(_).
six(A) :-
    mul(B),
    A = B.
mul(C) :-
    C is 2 * 3,
    !,
    any(C).
first(X, Y) :-
    pick(0, Y),
    X = 1.
pick(N, a) :-
    N > 0,
    !.
pick(_, b).
seen(X) :-
    write(X),
    fix(X).
fix(a).
shown(X) :-
    plus1(X, Y),
    write(Y),
    nl.
plus1(X, Y) :-
    Y is X + 1.
zero(X) :-
    div(Y),
    X = Y.
div(Y) :-
    Y is 1 / 0.
count(0, done) :-
    !.
count(N, R) :-
    M is N - 1,
    count(M, R).
deep(X) :-
    deep1(X, Y),
    Y > 2.
deep1(X, Y) :-
    deep2(X, Z),
    Y is Z * 2.
deep2(X, Z) :-
    Z is X + 1.
after(X) :-
    count(2, X),
    any(X).
alias(X, Y) :-
    same(X, Y).
same(Z, Z).
neg(X) :-
    small(X, Y),
    Y < 0.
small(X, Y) :-
    integer(X),
    Y is X - 10.
raise(X) :-
    calc([X, c, 'A b'|X]).
calc(Y) :-
    W is Y / W.
