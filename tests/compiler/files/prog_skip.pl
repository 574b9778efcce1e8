% Retries that pass over clauses whose first head argument cannot match the call's:
% predicates of many clauses whose last ones take any first argument, with a cut after
% the head, without a switch and with one (on the third argument of dm/3, whose declared
% mode binds the second); first arguments of every kind (atoms, small and big integers, floats,
% structures of one name and two arities, lists, unbound), and backtracking over every
% clause.
:- module(prog_skip).
:- public d/2, dmx/2, kinds/2, all/1.
:- mode dm(?, +, ?).
dmx(E, D) :- dm(E, x, D).
d(U+V, plus(DU, DV)) :- !, d(U, DU), d(V, DV).
d(U*V, times(DU, DV)) :- !, d(U, DU), d(V, DV).
d(f(U), f1(DU)) :- !, d(U, DU).
d(f(U, V), f2(DU, DV)) :- !, d(U, DU), d(V, DV).
d([H|T], list(DH, DT)) :- !, d(H, DH), d(T, DT).
d(x, one) :- !.
d(X, X).
dm(U+V, X, plus(DU, DV)) :- !, dm(U, X, DU), dm(V, X, DV).
dm(U*V, X, times(DU, DV)) :- !, dm(U, X, DU), dm(V, X, DV).
dm(f(U), X, f1(DU)) :- !, dm(U, X, DU).
dm(f(U, V), X, f2(DU, DV)) :- !, dm(U, X, DU), dm(V, X, DV).
dm([H|T], X, list(DH, DT)) :- !, dm(H, X, DH), dm(T, X, DT).
dm(X, X, 1) :- !.
dm(_, _, 0).
kinds(a, atom_a).
kinds(1, one).
kinds(f(_), f1).
kinds(f(_, _), f2).
kinds([_|_], list).
kinds(X, any(X)).
kinds(2.5, float).
kinds(b, atom_b) :- true.
kinds(100000000000000000000, big).
kinds([], nil).
all(L) :- findall(X-Y, kinds(X, Y), L).
