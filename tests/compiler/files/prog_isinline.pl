% is/2 over small integers, which compiled code evaluates in place, and each case that
% goes to the evaluator instead: values past the small integers and past 64 bits,
% floats, division by zero, results already bound, and operands unbound or no number,
% with the goal the report shows.
:- module(prog_isinline).
:- public ops/3, sum/3, inc/2, dec/2, local/3, nest/4, neg/2.
ops(X, Y, [A,B,C,D,E,F]) :-
    ( A is X + Y -> true ; A = f ),
    ( B is X - Y -> true ; B = f ),
    ( C is X * Y -> true ; C = f ),
    ( D is X // Y -> true ; D = f ),
    ( E is X / Y -> true ; E = f ),
    ( F is X mod Y -> true ; F = f ).
sum(X, Y, Z) :-
    Z is X + Y.
inc(X, Y) :-
    Y is X + 1.
dec(X, Y) :-
    Y is X - 32767.
local(X, Y, Z) :-
    A is X * Y + 1,
    Z = A.
nest(X, Y, Z, R) :-
    R is (X * 100) // Y - Z * 2.
neg(X, R) :-
    R is -X.
