% The three-clause module of one public predicate.
:- module(m3).
:- public p/1.
p(a).
p(b).
p(c).
