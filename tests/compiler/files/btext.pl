% Builtin calls whose text the compiler cases check: a call that fails to the next
% clause, calls after it, a builtin without arguments, and negations of tests.
:- module(btext).
:- public p/2, q/2.
p(X, Y) :- write(Y), atom(X), nl.
p(_, _).
q(X, Y) :- \+ atom(X), \+ (integer(X), X @< Y), \+ X == [Y].
