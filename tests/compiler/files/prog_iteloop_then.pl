% Loops whose self-recursive call is the last goal of an if-then-else's then-branch, a
% goal of a generated disjunction: compiled, they run in a local stack far too small for
% a frame a step (iteloop_then.cases). The cut of a clause inside a disjunction still
% cuts the clause's later clauses.
:- module(prog_iteloop_then).
:- public count/3, nested/2, cut_in_or/2.

count(N, A, R) :-
    (   N > 0
    ->  N1 is N - 1,
        A1 is A + 1,
        count(N1, A1, R)
    ;   R = A
    ).

nested(N, R) :-
    (   N > 0
    ->  N1 is N - 1,
        ( N mod 2 =:= 0 -> nested(N1, R) ; nested(N1, R) )
    ;   R = done
    ).

cut_in_or(N, R) :-
    (   N > 0, !, N1 is N - 1, cut_in_or(N1, R)
    ;   N =:= 0, !, R = done
    ).
cut_in_or(_, second).
