% Lists for the sorting benchmark: n pseudo-random integers, and n pairs whose keys
% repeat, built once per run; the loop fails back after each sort, so the global stack
% is given back.

ints(0, L, L) :- !.
ints(N, A, L) :- N1 is N - 1, X is (N * 7919) mod 1000003, ints(N1, [X|A], L).

pairs(0, L, L) :- !.
pairs(N, A, L) :- N1 is N - 1, K is (N * 7919) mod 1009, pairs(N1, [K-N|A], L).

% One sort per element of Counter; base/3 runs the same loop without the sort, and
% walk_ints/2 runs it with one walk over the list (length/2) in place of the sort.
sort_ints(N, Counter) :- ints(N, [], L), member_of(_, Counter), sort(L, _), fail.
sort_ints(_, _).
keysort_pairs(N, Counter) :- pairs(N, [], L), member_of(_, Counter), keysort(L, _), fail.
keysort_pairs(_, _).
walk_ints(N, Counter) :- ints(N, [], L), member_of(_, Counter), length(L, _), fail.
walk_ints(_, _).
base(ints, N, Counter) :- ints(N, [], _), member_of(_, Counter), fail.
base(pairs, N, Counter) :- pairs(N, [], _), member_of(_, Counter), fail.
base(_, _, _).

member_of(X, [X|_]).
member_of(X, [_|T]) :- member_of(X, T).
