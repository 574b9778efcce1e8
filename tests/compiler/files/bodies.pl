% Clause bodies for the text checks: a self-recursive last call from a retry step and
% from the entry step, arguments that trade places, a last call of another predicate, a
% unification that cannot succeed, a cut inside a disjunction, and a unification with a
% structure that the clause builds.
:- module(bodies).
:- public app/3, skp/1, sw/4, last/1, bad/0, either/2, mk/2.
app([], L, L).
app([X|L1], L2, [X|L3]) :- app(L1, L2, L3).
skp([_|T]) :- skp(T).
sw(0, _, _, _) :- !.
sw(A, B, C, D) :- sw(B, A, D, C).
last(X) :- app(X, [], _).
bad :- a = b.
either(X, Y) :- ( X = 1, ! ; Y = 2 ).
mk(X, Y) :- X = f(Y, a).
