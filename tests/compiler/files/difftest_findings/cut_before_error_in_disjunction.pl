% Fixed: the mode analysis took findall/3's template for bound after the call, so the
% disjunction tested X = f(c) instead of binding X (tests/compiler/backtrack.cases,
% case left_unbound).
% Consulted, p1(0) reports "*** Invalid arithmetic expression in [_] is a" and fails;
% compiled (compact and fastcode) it succeeds once without a report. The error follows a
% cut in the first branch of a disjunction, after a findall/3 that bound Z to [_].
% Query: p1(0).
:- module(cut_before_error_in_disjunction).
:- public p1/1.
p1(0) :-
    findall(X, ( call(true) ), Z),
    ( call(true),
        X = f(c),
        !,
        Z is a
    ;   !
    ),
    nl.
