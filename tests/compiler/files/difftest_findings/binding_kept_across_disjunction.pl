% Fixed: compiled code no longer replaces an argument slot by the value at the end of
% its chain (tests/compiler/backtrack.cases, slots.cases).
% Compiled (compact and fastcode), o1(X, a, a) answers X = 0; consulted it answers with
% X unbound. The first branch binds Y by is/2 and fails at Y = a; the second branch sees
% Y still bound to 0, as though the binding of is/2 were not undone when the
% disjunction's alternative is taken. With fastcode only, o3(Y, a) fails where consulted
% and compiled for size it answers Y = g(a): the head variable Y keeps the 0 of the
% first branch.
% Queries: o1(X, a, a), o3(Y, a).
:- module(binding_kept_across_disjunction).
:- public o1/3, o3/2.
o1(X, a, a) :-
    ( Y is 0,
      Y = a
    ; call(true),
      Y = X
    ).
o3(Y, a) :-
    ( Y is 0
    ; true
    ),
    Y = g(a).
