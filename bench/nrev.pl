% Naive reverse of a 30-element list: 496 logical inferences per reversal.

app([], L, L).
app([H|T], L, [H|R]) :- app(T, L, R).

nrev([], []).
nrev([H|T], R) :- nrev(T, RT), app(RT, [H], R).

% Doubling a list once per element of the counter gives 2^N elements without arithmetic.
double([], L, L).
double([_|C], L, R) :- app(L, L, LL), double(C, LL, R).

% bench(Counter): one reversal per element of Counter; the loop fails back after each
% reversal so the global stack is given back.
bench(Counter) :- member_of(_, Counter), data(D), nrev(D, _), fail.
bench(_).

member_of(X, [X|_]).
member_of(X, [_|T]) :- member_of(X, T).

data([1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]).
