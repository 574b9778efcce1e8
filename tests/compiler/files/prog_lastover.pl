% A recursion without end through a last call of a predicate of more arguments than
% its caller's frame has cells: the callee's frame reaches below the caller's, and the
% local stack fills; the run is aborted with the same report consulted and compiled.
:- module(prog_lastover).
:- public narrow/1.
narrow(X) :-
    wide(X, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o).
wide(stop, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _).
wide(X, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O) :-
    narrow(s(X)),
    keep(A, B, C, D, E, F, G, H, I, J, K, L, M, N, O).
keep(_, _, _, _, _, _, _, _, _, _, _, _, _, _, _).
