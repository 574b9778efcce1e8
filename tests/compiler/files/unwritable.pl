% A module whose header cannot be written: a directory has its name.
:- module(uw).
:- public p/1.
p(1).
