% Lists: append/3 forwards and backwards, naive reverse and member/2.
:- module(prog_lists).
:- public app/3, nrev/2, mem/2.
app([], L, L).
app([H|T], L, [H|R]) :-
    app(T, L, R).
nrev([], []).
nrev([H|T], R) :-
    nrev(T, RT),
    app(RT, [H], R).
mem(X, [X|_]).
mem(X, [_|T]) :-
    mem(X, T).
