% Commits of if-thens: an if-then without else that must keep the clause's own
% alternatives, one after a goal that leaves alternatives, one that is not the whole
% branch of a disjunction, nested conditions, a test after the commit that fails,
% SEND + MORE = MONEY, whose column sums are if-then-elses, a loop whose calls after
% a condition that leaves alternatives keep the local stack where it was, a cut in a
% predicate whose name holds OR, which cuts that predicate only, and cuts inside
% conditions, which are the conditions' own (one of them passed on by an inner
% disjunction).
:- module(prog_commit).
:- public then_only/2, sign/2, after_alts/2, in_branch/2, nested/2, test_after/2,
   money/1, stays/2, or_named/1, cond_cut/1, cond_cut_else/1, passed_cut/2,
   inner_cut/2.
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
money([S,E,N,D,M,O,R,Y]) :-
    take(D, [0,1,2,3,4,5,6,7,8,9], R1),
    take(E, R1, R2),
    column(D, E, 0, Y, C1, R2, R3),
    take(N, R3, R4),
    take(R, R4, R5),
    column(N, R, C1, E, C2, R5, R5),
    take(O, R5, R6),
    column(E, O, C2, N, C3, R6, R6),
    take(S, R6, R7),
    S > 0,
    take(M, R7, _),
    M > 0,
    column(S, M, C3, O, M, R7, R7).
column(A, B, C, Sum, Cout, Free0, Free) :-
    T is A + B + C,
    ( T >= 10 -> Digit is T - 10, Cout = 1 ; Digit = T, Cout = 0 ),
    digit(Sum, Digit, Free0, Free).
digit(Sum, Digit, Free, Free) :-
    nonvar(Sum),
    !,
    Sum =:= Digit.
digit(Digit, Digit, Free0, Free) :-
    take(Digit, Free0, Free).
take(X, [X|T], T).
take(X, [H|T], [H|R]) :-
    take(X, T, R).
stays(N, Grows) :-
    statistics(_, F0, _, _, _, _, _),
    spin(N),
    statistics(_, F, _, _, _, _, _),
    D is F0 - F,
    ( D < 100 -> Grows = no ; Grows = yes(D) ).
spin(0) :-
    !.
spin(N) :-
    ( d(X) -> true ),
    X == 1,
    N1 is N - 1,
    spin(N1).
or_named(X - Y) :-
    d(X),
    firstOR(Y).
firstOR(X) :-
    d(X),
    !.
cond_cut(X) :-
    ( d(X), ! -> true ).
cond_cut(z).
cond_cut_else(X) :-
    ( d(X), ! -> true ; X = e ).
cond_cut_else(z).
passed_cut(X, Y) :-
    ( d(X), ( d(Y) -> ! ; true ), Y > 1 -> true ; X = e ).
inner_cut(X, Y) :-
    d(X),
    ( ( d(Y), ! ), Y > 0 -> true ),
    Y < 3.
inner_cut(z, z).
