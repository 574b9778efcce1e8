% Clauses for builtins and control constructs, in module public and in another module.
write(x).
atom_concat(a, b, c).
(a , b).
ok(1).
:- module(mine).
write(y).
(c ; d).
ok(2).
:- module(public).
