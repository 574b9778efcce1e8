% A module whose name is no C identifier.
:- module('a b').
:- public r/1.
r(x).
r("y").
