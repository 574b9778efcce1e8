% A module whose name holds a "/": it gets no files.
:- module('x/y').
:- public p/1.
p(1).
