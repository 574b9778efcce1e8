% A module with predicates of its own named like library ones, which its compile must
% not take for the library's.
:- module(shadow_library).
:- public check/2.

sort(L, L).
T =.. [own, T].
once(_) :- fail.

check(S, U) :-
    sort([b, a], S),
    f(x) =.. U.
