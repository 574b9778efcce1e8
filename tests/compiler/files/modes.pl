% Predicates for mode analysis, one behaviour each.
:- module(md).
:- mode m(-).
:- public pub/1.
binds(X) :- X = a.
writes(X) :- write(X).
after(Y) :- binds(Y), used(Y).
used(_).
m(_).
callsm :- m(a).
fresh(_).
callsfresh :- fresh(_).
mixed(_).
mixed1 :- mixed(_).
mixed2 :- mixed(a).
shared(_, _).
callsshared :- shared(X, X).
pub(_).
callspub :- pub(_).
len([_|T], N) :- len(T, M), N is M + 1.
len([], 0).
