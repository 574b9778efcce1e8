% A clause whose term needs more temporaries than a clause has.
:- module(big).
:- public p/1, q/1.
p(a).
q(X) :- X = f(g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y),g(Y)).
