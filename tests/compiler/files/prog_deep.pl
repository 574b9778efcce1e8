% A deep recursion that is no last call: copy/2 and count/2 run down a list of 2^17
% elements made by doubling, each call's frame kept until the calls below it return.
:- module(prog_deep).
:- public long/2, deep/1.
long([], [x]).
long([_|C], L) :-
    long(C, L0),
    app(L0, L0, L).
app([], L, L).
app([H|T], L, [H|R]) :-
    app(T, L, R).
copy([], []).
copy([X|T], C) :-
    copy(T, C0),
    C = [X|C0].
count([], z, N, N).
count([_|T], s(M), N0, N) :-
    count(T, M, N0, N1),
    N = N1.
deep(Same) :-
    long([c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c,c], L),
    copy(L, C),
    count(C, _, done, Same).
