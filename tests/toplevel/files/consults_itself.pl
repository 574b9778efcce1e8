% A file that consults itself between its clauses.
s(1).
:- ['files/consults_itself'].
s(2).
