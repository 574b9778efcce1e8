% Predicates for last-call marking, one behaviour each.
:- module(dt).
fact(a).
two(1).
two(2).
len([_|T], N) :- len(T, M), N is M + 1.
len([], 0).
meta(G) :- b, call(G).
b.
cut(X) :- two(X), !.
cut(_).
