% Consulted, a fresh variable Y of a clause, passed twice to the head p(X, f(X)), ends
% up f(_) with the argument unbound: the interpreter's head code binds Y (as X) to the
% argument cell of the copy of f(X) it is building, then binds Y to the copy over that
% binding. Compiled (compact and fastcode) Y is the cyclic f(f(...)), as unification
% without occurs check makes it; so an error report showing Y differs too (found as
% "_ is [a,_]" consulted against "_ is [a,[a,[a,...": p3(X, [a,X], X) :- Y is X.).
% Query: t(R). Consulted R = apart, compiled R = cyclic.
:- module(head_term_holding_its_variable).
:- public t/1.
t(R) :-
    p(Y, Y),
    Y = f(A),
    ( A == Y -> R = cyclic ; R = apart ).
p(X, f(X)).
