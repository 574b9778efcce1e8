% A compiled predicate that aborts between two writes.
:- module(babort).
:- public stop/0.
stop :- write(a), nl, abort, write(b), nl.
