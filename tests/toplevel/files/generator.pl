% gen(N, X): X = 1, ..., N on backtracking.
gen(N, X) :- gen(1, N, X).
gen(I, _, I).
gen(I, N, X) :- I < N, I1 is I + 1, gen(I1, N, X).
