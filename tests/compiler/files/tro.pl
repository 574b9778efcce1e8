% Self-recursive last calls: a list walk and a structure built step by step (run over
% long lists), arguments that trade places, rotate or move along a chain, arguments
% passed on unchanged, fresh variables, a call before the recursive one, and clauses
% that recurse while a choice point of their own is left (pick/2 and alt/3, whose
% clauses are told apart by their first argument).
:- module(tro).
% While the compiler reads the file, clause analysis is told that the first argument
% tells the clauses of alt/3 and pick/2 apart (the determinism code 1).
:- getmem(28, compiled) -> '$cbput'('$pVneck', 0, alt / 3, 1), '$cbput'('$pVneck', 0, pick / 2, 1) ; true.
:- public walk/2, nest/3, down/1, sw/6, ch/5, rot/5, keep/2, alt/3, pick/2, fresh/4.
walk([], F) :- free_local(F).
walk([_|T], F) :- walk(T, F).
nest([], T, T).
nest([_|L], T, R) :- nest(L, s(T), R).
down(0) :- !.
down(s(X)) :- down(X).
sw([], A, B, C, D, r(A, B, C, D)).
sw([_|L], A, B, C, D, R) :- sw(L, B, A, D, C, R).
ch([], A, B, C, r(A, B, C)).
ch([_|L], A, B, C, R) :- ch(L, a, A, B, R).
rot([], A, B, C, r(A, B, C)).
rot([_|L], A, B, C, R) :- rot(L, B, C, A, R).
keep(X, Y) :- X == Y, !.
keep(X, Y) :- X = Y, keep(X, Y).
fresh([], A, B, A - B).
fresh([_|L], _, _, R) :- fresh(L, W, W, R).
alt(a, X, R) :- id(X, Y), alt(b, f(Y), R).
alt(b, X, X).
alt(b, X, g(X)).
alt(c, _, c).
id(X, X).
pick(a, R) :- pick(b, R).
pick(b, 1).
pick(b, 2).
