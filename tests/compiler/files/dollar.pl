% A module whose only predicate has a "$" name.
:- module(dm).
'$hidden'(1).
