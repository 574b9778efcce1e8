% Two clauses of p/1 and a directive: what consult adds and reconsult replaces.
p(1).
p(2).
:- write(read_two_clauses), nl.
