% orv_index.pl: the index keys of a predicate's clauses. A position is an argument I
% and a level L (0: the argument itself, 1 to 3: that argument of it); a clause's key
% there names an atom, a small integer or a functor's name (its arity not counted). A
% position where some clause has a variable, or another constant, has no keys.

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

'$pMpkeyNames'([], []).
'$pMpkeyNames'([K|Ks], [N|Ns]) :-
    '$pMpkeyName'(K, N),
    '$pMpkeyNames'(Ks, Ns).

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
