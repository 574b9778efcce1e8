% Fixed: only the equations of head arguments are matched before the tests; the others
% keep their place among them (tests/compiler/backtrack.cases).
% Compiled (compact and fastcode), the tests that begin a body run after its unifications:
% i2(_) succeeds and h4(_) writes ok(2), where consulted i2(_) fails (X is unbound at
% X == 2) and h4(_) reports "*** Invalid arithmetic expression in 3>_" and fails. An error
% report of such a test shows the variable bound: a =\= X, X = a reports a=\=a where
% consulted reports a=\=_.
% Queries: i2(_), h4(_).
:- module(guard_tests_before_binding).
:- public i2/1, h4/1.
i2(_) :-
    X == 2,
    X = 2.
h4(_) :-
    3 > X,
    X = 2,
    write(ok(X)),
    nl.
