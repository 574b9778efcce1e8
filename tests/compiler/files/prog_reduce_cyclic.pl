% prog_reduce_cyclic.pl: a call whose only clause matches it only by making a cyclic
% term: the call stays, and answers as consulted (reduce.cases).
:- module(prog_reduce_cyclic).
:- public cyclic_head/1.

cyclic_head(A) :-
    shared(Y, Y),
    Y = [A|_].

shared(Y, [a, b, Y]).
