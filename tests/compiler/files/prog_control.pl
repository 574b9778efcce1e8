% Control: if-then-else nested, with and without else and with a condition that leaves
% alternatives, negation, cut inside a disjunction and cut in the middle of a body.
:- module(prog_control).
:- public sign/2, shape/2, then_only/2, first_item/1, absent/2, disj/2, alt/1,
   middle/2, guard/2.
item(a).
item(b).
item(c).
sign(X, S) :-
    ( X = neg(_) -> S = minus ; X = zero -> S = none ; S = plus ).
shape(X, C) :-
    ( X = [_|T] -> ( T = [] -> C = one ; C = many ) ; X = [] -> C = empty ; C = other ).
then_only(X, Y) :-
    ( X = f(Y) -> true ),
    item(Y).
first_item(Y) :-
    ( item(X) -> Y = X ; Y = none ).
absent(X, L) :-
    \+ on(X, L).
disj(X, Y) :-
    ( item(X), X = b, ! ; X = none ),
    Y = X.
alt(X) :-
    ( X = 1 ; X = 2, ! ; X = 3 ).
alt(4).
middle(X, Y) :-
    item(X),
    !,
    item(Y).
middle(z, z).
guard(X, Y) :-
    item(X),
    X = b,
    !,
    Y = X.
guard(none, none).
on(X, [X|_]).
on(X, [_|T]) :-
    on(X, T).
