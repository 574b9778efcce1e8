% Two modules of one file: prog_modules calls the public predicates of prog_modules2,
% one of them as its last call, and the library's sort/2, keysort/2 and findall/3, whose
% goal calls back into prog_modules2.
:- module(prog_modules).
:- public pairs/2, sorted_keys/2, common/3, ordered/2.
pairs(L, P) :-
    zip_keys(L, P0),
    keysort(P0, P).
sorted_keys(L, K) :-
    pairs(L, P),
    keys(P, K0),
    sort(K0, K).
common(A, B, X) :-
    findall(Y, (on(Y, A), on(Y, B)), X).
ordered(L, S) :-
    sort(L, S0),
    reverse_of(S0, S).

:- module(prog_modules2).
:- public zip_keys/2, keys/2, reverse_of/2, on/2.
zip_keys([], []).
zip_keys([K-V|T], [K-V|R]) :-
    zip_keys(T, R).
zip_keys([k(K)|T], [K-none|R]) :-
    zip_keys(T, R).
keys([], []).
keys([K-_|T], [K|R]) :-
    keys(T, R).
reverse_of(L, R) :-
    rev(L, [], R).
rev([], R, R).
rev([X|T], A, R) :-
    rev(T, [X|A], R).
on(X, [X|_]).
on(X, [_|T]) :-
    on(X, T).
