% A clause's fresh variable unified with a term that holds it: the variable becomes the
% cyclic term, compiled (built in place, or as a list cell) as consulted
% (cyclic_unify.cases).
:- module(prog_cyclic_unify).
:- public in_list/1, in_compound/1, in_nested/1, in_after_call/1, in_either_side/1.

in_list(R) :-
    W = [5|W],
    W = [_|T],
    same(T, W, R).
in_compound(R) :-
    W = f(a, W),
    W = f(_, T),
    same(T, W, R).
in_nested(R) :-
    W = g(h(W)),
    W = g(h(T)),
    same(T, W, R).
in_after_call(R) :-
    g(W),
    W = f(a, W),
    W = f(_, T),
    same(T, W, R).
in_either_side(R) :-
    k(W, b) = W,
    W = k(T, _),
    same(T, W, R).

same(T, W, cyclic) :-
    T == W,
    !.
same(_, _, apart).

g(_).
