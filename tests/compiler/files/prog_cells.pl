% Cells bound in place: list heads that match or build, a variable in both cells of a
% list, variables unified with each other in either order, head bindings undone for the
% next clause and for the next branch of a condition.
:- module(prog_cells).
:- public pair/2, twice/2, link/3, alt/2, cond/2, swap/2, consts/3.
pair([H|T], H-T).
twice([X|X], X).
link(X, Y, Z) :-
    X = Y,
    Y = Z.
alt([a|T], T).
alt([X|_], X).
alt(L, L).
cond(X, R) :-
    (   X = [b|T], T == [] -> R = one
    ;   X = [c|_] -> R = two
    ;   R = other
    ).
swap(f(A, B), f(B, A)).
consts(X, Y, Z) :-
    X = a,
    Y = 1,
    Z = [].
