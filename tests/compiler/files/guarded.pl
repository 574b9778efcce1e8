% Module foo, protected by the test before the run.
:- module(foo).
f(1).
