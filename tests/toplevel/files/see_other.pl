% A directive that makes another file the current input.
s(1).
:- see('files/other.pl').
s(2).
