% Commits of if-thens: an if-then without else that must keep the clause's own
% alternatives, one after a goal that leaves alternatives, one that is not the whole
% branch of a disjunction, nested conditions, and a test after the commit that fails.
:- module(prog_commit).
:- public then_only/2, sign/2, after_alts/2, in_branch/2, nested/2, test_after/2.
d(1).
d(2).
d(3).
then_only(X, Y) :-
    ( X > 0 -> Y = pos ).
then_only(_, other).
sign(X, Y) :-
    ( X > 0 -> Y = pos ; Y = neg ).
after_alts(X, Y) :-
    d(X),
    ( d(Y) -> true ),
    Y >= X.
after_alts(_, none).
in_branch(X, Y) :-
    ( d(X), ( d(Y) -> Y > X ) ; X = e, Y = e ).
nested(X, Y) :-
    ( ( d(X), X > 1 -> d(Y) ), Y > 1 -> true ; X = n, Y = n ).
test_after(X, Y) :-
    ( d(X) -> Y == 2 ; Y = none ).
test_after(X, X).
