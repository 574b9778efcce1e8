% Rules whose bodies call predicates of their module (with continuations and a last
% call), a goal built at run time, and a predicate of another module (m3).
:- module(rules).
:- public gp/2, anc/2, viacall/1, ext/1, twice/2, par/2.
par(a, b).
par(b, c).
par(c, d).
gp(X, Z) :- par(X, Y), par(Y, Z).
anc(X, Y) :- par(X, Y).
anc(X, Z) :- par(X, Y), anc(Y, Z).
viacall(X) :- G = par(X, _), call(G).
ext(X) :- p(X).
twice(X, f(Y, Y)) :- par(X, Y).
