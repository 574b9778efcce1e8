% A module without predicates, then one with a public predicate.
:- module(nothing).
:- module(something).
:- public q/1.
q(1).
