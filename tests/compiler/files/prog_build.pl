% Large structures built while the global stack is collected: complete binary trees of
% depth 14 made twice over, flattened and compared, round after round, the trees of each
% round garbage in the next.
:- module(prog_build).
:- public trees/1, tree/2.
tree(s(N), node(L, N, R)) :-
    !,
    tree(N, L),
    tree(N, R).
tree(z, leaf).
leaves(node(L, _, R), A, B) :-
    !,
    leaves(L, A, M),
    leaves(R, M, B).
leaves(leaf, [x|T], T).
depth(L, D) :-
    tree(D, T),
    leaves(T, L, []),
    tree(D, T2),
    T = T2.
trees([]).
trees([_|R]) :-
    D = s(s(s(s(s(s(s(s(s(s(s(s(s(s(z)))))))))))))),
    depth(L, D),
    depth(L2, D),
    L = L2,
    trees(R).
