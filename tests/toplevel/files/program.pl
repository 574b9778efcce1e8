% A program to consult: clauses, a directive, a syntax error and clauses after it.
p(1).
p(2).
:- write(hi), nl.
q(X) :- p(X), X > 1.
broken( :- .
r(done).
