% A module whose source a case rewrites after compiling it.
:- module(stale).
:- public r/1.
r([3,2,1]).
