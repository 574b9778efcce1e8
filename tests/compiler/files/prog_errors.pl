% Errors inside compiled code: a call of an undefined predicate (reported, and the call
% fails), and balls thrown by compiled code to catchers in compiled code and outside.
:- module(prog_errors).
:- public undefined/1, after/1, thrower/1, caught/1, missed/1, rethrown/1, in_body/2.
undefined(X) :-
    no_such_predicate(X).
after(Y) :-
    ( undefined(1) -> Y = yes ; Y = no ).
thrower(X) :-
    throw(ball(f(X))).
caught(X) :-
    catch(ball(X), thrower(1)).
missed(X) :-
    catch(other(X), thrower(2)).
rethrown(X) :-
    catch(ball(X), missed(_)).
in_body(X, Y) :-
    pair(X, Y),
    Y = b,
    thrower(X).
pair(1, a).
pair(2, b).
pair(3, b).
