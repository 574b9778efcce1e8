% Predicates whose first-argument switch selects clauses that then fail on a later
% argument: a key of two clauses apart (lex/2), and keys followed by a clause that takes
% any first argument (lexv/2); the later clauses must still be found, and those the
% switch left out never answer.
:- module(prog_selected).
:- public lex/2, lexv/2, all/1.
lex(a, x).
lex(b, y).
lex(c, z).
lex(a, w).
lex(d, v).
lex(e, u).
lex(c, q).
lex(7, seven).
lex(f(1), f).
lexv(a, x).
lexv(b, y).
lexv(c, z).
lexv(d, v).
lexv(e, u).
lexv(X, any(X)).
all(L) :- findall(X-Y, lex(X, Y), L).
