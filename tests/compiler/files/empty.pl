% A module without predicates, then one with.
:- module(nothing).
:- module(something).
q(1).
