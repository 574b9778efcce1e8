% A reconsulted file that reconsults another between clauses of its own predicates.
p(1).
:- reconsult('files/nested_inner').
p(2).
q(1).
