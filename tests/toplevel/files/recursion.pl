% Deep recursion with the default sizes: a list built by a recursive predicate, walked
% by last calls, and a doubly recursive arithmetic function of millions of calls.
numbers(0, []) :- !.
numbers(N, [N|T]) :- M is N - 1, numbers(M, T).
last_of([X], X) :- !.
last_of([_|T], X) :- last_of(T, X).
fib(0, 0) :- !.
fib(1, 1) :- !.
fib(N, F) :- A is N - 1, B is N - 2, fib(A, FA), fib(B, FB), F is FA + FB.
