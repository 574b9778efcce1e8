% Clauses of p/1 read under two current modules, each in two runs.
p(1).
:- module(other).
p(2).
:- module(public).
p(3).
:- module(other).
p(4).
:- module(public).
