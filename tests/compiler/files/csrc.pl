% A module of one public predicate, whose C files pass 2 writes.
:- module(cs).
:- public p/1.
p(1).
