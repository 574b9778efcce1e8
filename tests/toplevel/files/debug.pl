% A program to trace: lists, a fact, a cut, a counter that calls builtins, and a
% predicate that fills the spy-point table.
app([], L, L).
app([H|T], L, [H|R]) :-
    app(T, L, R).
nrev([], []).
nrev([H|T], R) :-
    nrev(T, RT),
    app(RT, [H], R).
pick(X, [X|_]).
pick(X, [_|T]) :-
    pick(X, T).
one(1).
first(X) :-
    pick(X, [a, b]),
    !.
down(0).
down(N) :-
    N > 0,
    M is N - 1,
    down(M).
nested(X) :-
    '$nest'(0),
    app(X, [c], _).
spies(0) :-
    !.
spies(N) :-
    functor(G, f, N),
    '$spy'(G),
    M is N - 1,
    spies(M).
