% findall over a generator: gen(N, X) gives X = 1, ..., N on backtracking; bench(N)
% collects them all and then only runs through them, the reference.
gen(N, X) :- gen(1, N, X).
gen(I, _, I).
gen(I, N, X) :- I < N, I1 is I + 1, gen(I1, N, X).

bench(N) :- findall(X, gen(N, X), L), length(L, N).
reference(N) :- gen(N, _), fail.
reference(_).
