% A module whose name holds a blank.
:- module('a b').
:- public in_ab/0.
in_ab.
