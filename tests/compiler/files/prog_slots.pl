% prog_slots.pl: clauses that read their arguments again after a retry, and terms built
% of variables and constants (slots.cases).
:- module(prog_slots).
:- public twice/1, twice_list/1, built/1, built_call/1.

% One variable passed twice: the first clause binds it through one argument and matches
% the other against the value; the retry sees both arguments unbound again.
twice(R) :-
    pair(X, X),
    R = X.
pair(a, h(_, a)).
pair(_, 0).
pair(b, b).

twice_list(R) :-
    firsts(Y, Y, R).
firsts([a], [_|[a]], one).
firsts(L, L, two).

% A term of three arguments: two variables met before and a constant.
built(R) :-
    item(X),
    findall(X, true, X1),
    R = f(X, a, X1).
built_call(X) :-
    item(X),
    call(f(X, a, X)).
item(a).
f(a, a, a).
