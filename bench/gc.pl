% Live data for the collector benchmark: a list of N small integers (4 cells each) kept
% while K collections run; base/2 builds the same list without collecting.
ints(0, L, L) :- !.
ints(N, A, L) :- N1 is N - 1, ints(N1, [N|A], L).

collect(0) :- !.
collect(K) :- sgc, K1 is K - 1, collect(K1).

keep(N, K) :- ints(N, [], L), collect(K), L = [_|_].
base(N, K) :- ints(N, [], L), collect(0), K > 0, L = [_|_].
