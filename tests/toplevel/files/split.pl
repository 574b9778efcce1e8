% The clauses of p/1 and q/1 split by other predicates.
p(1).
q(a).
p(2).
r.
p(3).
q(b).
