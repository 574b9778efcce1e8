% Long chains of calls between the module's own predicates, which compiled code runs
% without going back to the step loop between them: a deep recursion that is no last
% call, a last call through two predicates, a self-recursive last call made from the
% continuation of a call, and backtracking into such chains.
:- module(prog_direct).
:- public deep/2, ping/2, steps/2, redo/2.
deep(0, []) :- !.
deep(N, [N|T]) :- M is N - 1, deep(M, T0), same_list(T0, T).
same_list(L, L).
ping(0, ping) :- !.
ping(N, R) :- M is N - 1, pong(M, R).
pong(0, pong) :- !.
pong(N, R) :- M is N - 1, ping(M, R).
steps(N, R) :- count(N, 0, R).
count(0, A, A) :- !.
count(N, A, R) :- add(A, B), M is N - 1, count(M, B, R).
add(A, B) :- B is A + 1.
redo(N, X) :- deep(N, L), member_of(X, L), X < 3.
member_of(X, [X|_]).
member_of(X, [_|T]) :- member_of(X, T).
