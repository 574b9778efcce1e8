% orv_util.pl: the compiler's own list and loop predicates. member/2, for/3 and for/4
% are registered (the C-interface compiler calls them too); the others are local.

% ---- registered ----

% member(X, List): each element in turn; an unbound List gives one partial list.
member(X, [X|_]).
member(X, L) :-
    nonvar(L),
    L = [_|T],
    member(X, T).

% for(I, Low, High): I = Low, Low+1, ..., High on backtracking.
for(I, L, H) :-
    I = L,
    L =< H.
for(I, L, H) :-
    L1 is L + 1,
    L1 =< H,
    !,
    for(I, L1, H).

% for(I, Low, High, Goal): runs Goal for every solution for each I in turn; the first
% solution for I = High ends the loop with its bindings. Always succeeds.
for(I, L, H, G) :-
    I = L,
    L =< H,
    call(G),
    I =:= H,
    !.
for(I, L, H, G) :-
    L1 is L + 1,
    L =< H,
    !,
    for(I, L1, H, G).
for(_, _, _, _).

% ---- local ----

% '$pVconcat'(L1, L2, L3): L3 is L1 followed by L2; L1 must be a proper list.
'$pVconcat'(L, L2, L3) :-
    L == [],
    !,
    L3 = L2.
'$pVconcat'(L, L2, [H|L3]) :-
    nonvar(L),
    L = [H|T],
    '$pVconcat'(T, L2, L3).

% '$pVreverse'(L, R): R is the proper list L reversed.
'$pVreverse'(L, R) :-
    '$pVreverse'(L, [], R).

'$pVreverse'(L, A, R) :-
    L == [],
    !,
    R = A.
'$pVreverse'(L, A, R) :-
    nonvar(L),
    L = [H|T],
    '$pVreverse'(T, [H|A], R).

% '$pVselect'(L, X, Rest): X an element of L, Rest the others, each element in turn.
'$pVselect'([X|R], X, R).
'$pVselect'(L, X, [H|R]) :-
    nonvar(L),
    L = [H|T],
    '$pVselect'(T, X, R).

% '$pVnotIn'(X, T): X unifies with no subterm of T (an unbound one included).
'$pVnotIn'(X, T) :-
    \+ T \= X,
    !,
    fail.
'$pVnotIn'(_, T) :-
    atomic(T),
    !.
'$pVnotIn'(X, T) :-
    functor(T, _, A),
    '$pVnotInArgs'(A, X, T).

'$pVnotInArgs'(0, _, _) :-
    !.
'$pVnotInArgs'(N, X, T) :-
    arg(N, T, Y),
    '$pVnotIn'(X, Y),
    N1 is N - 1,
    '$pVnotInArgs'(N1, X, T).

% '$pVbagof'(T, G, L): bagof/3, or [] when G has no solution.
'$pVbagof'(T, G, L) :-
    bagof(T, G, L),
    !.
'$pVbagof'(_, _, []).
