% A reconsulted file that reconsults another between clauses of its own predicates; its
% q/1 comes after the other file's and replaces it.
p(1).
:- reconsult('files/nested_inner').
p(2).
q(1).
