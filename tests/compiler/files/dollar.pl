% A module whose only predicate has a "$" name.
:- module(dm).
:- public '$hidden'/1.
'$hidden'(1).
