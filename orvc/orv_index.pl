% orv_index.pl: the index keys of a predicate's clauses, and the switches at the entry
% of a predicate of more than four clauses. A position is an argument I and a level L
% (0: the argument itself, 1 to 3: that argument of it); a clause's key there names an
% atom, a small integer or a functor's name (its arity not counted). A position where
% some clause has a variable, or another constant, has no keys. A switch looks the key
% of the call up in a sorted table of the clauses' keys and starts at the first clause
% that has it: the clauses before it cannot match.

% ---- index keys ----

% '$pMpindexKeys'(Head, I, L, Candidate, Count): Candidate is [Keys, I, L], Keys the
% number of different key names of the clauses at (I, L); fails for a position that
% has none.
'$pMpindexKeys'(T, I, L, [K, I, L], _) :-
    bagof(Key, T ^ '$pMpgetIndex'(T, I, L, Key), Keys),
    '$pMpkeyNames'(Keys, Names),
    sort(Names, Distinct),
    length(Distinct, K).

% '$pMpgetIndex'(Head, I, L, Key): the key of each clause at (I, L), a variable where
% the head has none. Called through bagof/3, by name.
'$pMpgetIndex'(T, I, L, K) :-
    clause(T, _),
    '$p2indexKey'(T, I, L, K).

% '$pMpkeyNames'(Keys, Names): the key name of each key; fails at a key that has none.
'$pMpkeyNames'([], []).
'$pMpkeyNames'([K|Ks], [N|Ns]) :-
    '$pMpkeyName'(K, N),
    '$pMpkeyNames'(Ks, Ns).

% '$pMpkeyName'(Key, Name): an atom or a small integer itself, a structure's name; none
% for a variable or another constant.
'$pMpkeyName'(K, _) :-
    '$p2isVarOperand'(K),
    !,
    fail.
'$pMpkeyName'(K, K) :-
    atomic(K),
    !,
    '$p2immediate'(K).
'$pMpkeyName'(K, N) :-
    functor(K, N, _).

% '$p2indexKey'(Term, I, L, Key): the term itself for I = 0, argument I at level 0,
% else the L-th argument of argument I when that is a structure; Key stays unbound
% where there is none.
'$p2indexKey'(T, 0, _, T) :-
    !.
'$p2indexKey'(T, I, 0, K) :-
    !,
    arg(I, T, K).
'$p2indexKey'(T, I, L, K) :-
    arg(I, T, X),
    \+ '$p2isVarOperand'(X),
    functor(X, _, A),
    A >= L,
    !,
    arg(L, X, K).
'$p2indexKey'(_, _, _, _).

% '$p2indexArgs'(Term, I, L, Key): the key cell of the switch table: an atomic argument
% itself, else the name of the argument's functor; at a level, that of the argument's
% own argument.
'$p2indexArgs'(T, I, 0, K) :-
    arg(I, T, K),
    atomic(K),
    !.
'$p2indexArgs'(T, I, 0, K) :-
    !,
    arg(I, T, A),
    \+ '$p2isVarOperand'(A),
    functor(A, K, _).
'$p2indexArgs'(T, I, L, K) :-
    arg(I, T, A),
    \+ '$p2isVarOperand'(A),
    '$p2indexArgs'(A, L, 0, K).

% ---- switches ----

% '$pMpindex'(Head, Count): the switches of a predicate of more than four clauses and
% of arguments: up to three positions whose keys are many against the clauses (more
% than the square of the logarithm of their count), most keys first. A predicate that
% the first-argument dispatch selects clauses of gets none.
'$pMpindex'(H, N) :-
    setval('$pMpIndexingLevel', 0),
    N > 4,
    functor(H, F, A),
    A > 0,
    getval('$pMdplan', none),
    '$pVbagof'(X, H ^ '$pMpFindIndex'(A, H, X, N), Cs),
    sort(Cs, S),
    '$pVreverse'(S, P),
    '$pMpindexCost'(P, N, R),
    '$pMpworth'(R),
    functor(T, F, A),
    '$paVinit'(T, true, '$uv'),
    '$pMpindexGen'(H, N, R),
    !.
'$pMpindex'(_, _).

% '$pMpworth'(Chosen): some position is chosen, or the predicate is a fact table, which
% may be looked up without one.
'$pMpworth'(R) :-
    R \== [],
    !.
'$pMpworth'(_) :-
    '$pTlevel'(2).

% '$pMpindexLevelIs'(Level): the indexing level of the predicate being compiled.
'$pMpindexLevelIs'(L) :-
    getval('$pMpIndexingLevel', L).

% '$pMpFindIndex'(Position, Head, Candidate, Count): the candidates of the positions
% from Position down to 1, each at levels 0 to 3. Called through bagof/3, by name.
'$pMpFindIndex'(I, H, X, N) :-
    '$pMpfindLevel'(H, I, 0, X, N).
'$pMpFindIndex'(I, H, X, N) :-
    I1 is I - 1,
    I1 > 0,
    '$pMpFindIndex'(I1, H, X, N).

% '$pMpfindLevel'(Head, I, L, Candidate, Count): the candidates of argument I at levels
% L to 3.
'$pMpfindLevel'(H, I, L, X, N) :-
    '$pMpindexable'(I, L),
    '$pMpindexKeys'(H, I, L, X, N).
'$pMpfindLevel'(H, I, L, X, N) :-
    L1 is L + 1,
    L1 =< 3,
    '$pMpfindLevel'(H, I, L1, X, N).

% '$pMpindexable'(I, L): no output position, but for the first argument itself.
'$pMpindexable'(I, L) :-
    \+ '$paVargMode'(I, L, _, -),
    !.
'$pMpindexable'(1, 0).

% '$pMpindexCost'(Candidates, Count, Chosen): the first three, two or one candidates
% while the last of them has more keys than the bound.
'$pMpindexCost'(P, N, R) :-
    B is log(N) ** 2,
    '$pMpchosen'(P, B, R).

% '$pMpchosen'(Candidates, Bound, Chosen): the first three, two or one while the last of
% them has more keys than the bound.
'$pMpchosen'([X1, X2, [K|T]|_], B, [X1, X2, [K|T]]) :-
    K > B,
    !.
'$pMpchosen'([X1, [K|T]|_], B, [X1, [K|T]]) :-
    K > B,
    !.
'$pMpchosen'([[K|T]|_], B, [[K|T]]) :-
    K > B,
    !.
'$pMpchosen'(_, _, []).

% '$pMpindexGen'(Head, Count, Chosen): a fact table's lookup (orv_tabulate.pl), or a
% switch for each chosen position; then "L1:;" unless the entry ended with the lookup.
'$pMpindexGen'(H, N, []) :-
    !,
    '$pTdetLookup'(H, N).
'$pMpindexGen'(H, N, R) :-
    '$pTlevel'(2),
    '$pTselects'(H, N, R),
    !.
'$pMpindexGen'(_, N, R) :-
    '$pTlevel'(0),
    member(X, R),
    '$pMpswitch'(N, X),
    fail.
'$pMpindexGen'(_, _, _) :-
    write('L1:;'),
    nl.

% '$pMpswitch'(Count, Candidate): the key table of the position in the header, the
% switch statement over it and a case for each clause after the first, which the
% entry itself runs; the terminal shows the position.
'$pMpswitch'(N, [_, I, L]) :-
    '$brstartindex',
    '$pMpkeyTable'(N, I, L),
    '$brendindex'(S, _),
    '$pMpswitchStmt'(I, L, S, N),
    '$p2cutRef'(V),
    '$pMpcases'(2, N, V),
    !.

% '$pMpkeyTable'(Count, I, L): the key cell and the clause number of each clause at (I,
% L), in the header.
'$pMpkeyTable'(N, I, L) :-
    '$pVisHead'(F, A),
    functor(T, F, A),
    for(J, 1, N, '$pMpkeyEntry'(T, J, I, L)).

% '$pMpkeyEntry'(Head, J, I, L): those of clause J.
'$pMpkeyEntry'(T, J, I, L) :-
    clause(T, _, J),
    '$p2indexArgs'(T, I, L, K),
    pWkindex(K),
    J1 is J - 1,
    pWkindex(J1),
    !.

% '$pMpswitchStmt'(I, L, S, Count): the switch over the key table at S, the position
% shown on the terminal.
'$pMpswitchStmt'(I, L, S, N) :-
    ttyput(9),
    display('Switch on arg '),
    display(I - L),
    ttynl,
    pWcexpr('_cPswitch'('$Lval'(I), '$Const'(L), '$Const'(S), '$Const'(N))),
    nl.

% '$pMpcases'(J, Count, L): a case for each clause from J on, naming its retry step from
% L on, and the end of the switch.
'$pMpcases'(N, N, _) :-
    !,
    pWcexpr('_cPendsw'('$Const'(N))),
    write(';'),
    nl.
'$pMpcases'(J, N, V) :-
    pWcexpr('_cPcase'('$Const'(J), '$Lab'(V))),
    write(';'),
    nl,
    J1 is J + 1,
    V1 is V + 1,
    '$pMpcases'(J1, N, V1).
