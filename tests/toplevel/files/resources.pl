% Programs that run out of a resource: g/1 the global stack, l/1 the local stack, h/1
% the heap.
g(L) :- g([x|L]).
l(X) :- l(X), true.
h(N) :- assertz(f(N, [a,b,c])), N1 is N + 1, h(N1).
