% orv_pass0.pl: pass 0, which takes each clause that a compile run reads. Disjunctions,
% if-then-elses and the negations that pass 2 cannot compile in line move into
% generated predicates __OR<n> and __NOT<n> over the variables of the goal moved; the
% clause is then recorded in '$pVdb' and stored as an interpreted clause of the current
% module. Generated clauses are stored before the clause that calls them.

% '$p0reader'(Clause, Names): registered; the consult handlers call it during a run, or
% whenever system cell 28 holds compiled.
'$p0reader'(C, V) :-
    '$p0ready',
    '$p0store'(C, V).

% '$p0ready': the stores and values that pass 0 reads exist; a compile run makes them at
% its start, and a read outside a run makes them at its first clause.
'$p0ready' :-
    '$cisi'('$pVdb'),
    !.
'$p0ready' :-
    pset,
    pVinit,
    setval('$p0orcount', 0).

'$p0store'((H :- B), V) :-
    !,
    '$p0body'(B, B2),
    '$hd'(H, G),
    '$p0override'(H),
    '$pVrecordPred'(G),
    '$as'((H :- B2), V, 0).
'$p0store'(C, V) :-
    '$hd'(C, G),
    '$p0override'(C),
    '$pVrecordPred'(G),
    '$as'(C, V, 0).

% '$p0body'(Body, Out): the body with its disjunctions and complex negations moved out.
'$p0body'(B, B) :-
    var(B),
    !.
'$p0body'((X, Y), (X2, Y2)) :-
    !,
    '$p0body'(X, X2),
    '$p0body'(Y, Y2).
'$p0body'((X ; Y), Out) :-
    !,
    '$p0body'(X, X2),
    '$p0body'(Y, Y2),
    '$p0auxName'((X2 ; Y2), Out, "__OR"),
    '$p0addClauses'((X2 ; Y2), Out).
'$p0body'(not(G), Out) :-
    !,
    '$p0body'(\+ G, Out).
'$p0body'(\+ G, \+ G) :-
    '$p2cutScan'(G),
    !.
'$p0body'(\+ G, Out) :-
    '$p0hasCut'(G),
    !,
    '$p0auxName'(G, Inner, "__NOT"),
    '$p0reader'((Inner :- G), '$uv'),
    '$p0body'(\+ Inner, Out).
'$p0body'(\+ G, Out) :-
    !,
    '$p0auxName'(G, Out, "__NOT"),
    '$p0addClauses'((G, !, fail), Out),
    '$p0addClauses'(true, Out).
'$p0body'((C -> T), (C2 -> T2)) :-
    !,
    '$p0body'(C, C2),
    '$p0body'(T, T2).
'$p0body'(B, B).

% '$p0hasCut'(Goal): Goal holds a cut that would cut the clause it stands in, outside the
% condition of an if-then-else. The cut of a negated goal is local to the goal, so such
% a goal becomes a generated predicate of its own, whose cut then cuts only that goal.
'$p0hasCut'(G) :-
    var(G),
    !,
    fail.
'$p0hasCut'(!) :-
    !.
'$p0hasCut'((A, _)) :-
    '$p0hasCut'(A),
    !.
'$p0hasCut'((_, B)) :-
    !,
    '$p0hasCut'(B).
'$p0hasCut'((A ; _)) :-
    '$p0hasCut'(A),
    !.
'$p0hasCut'((_ ; B)) :-
    !,
    '$p0hasCut'(B).
'$p0hasCut'((_ -> T)) :-
    '$p0hasCut'(T).

% '$p0auxName'(Goal, Head, Prefix): a new generated head over the variables of Goal.
'$p0auxName'(G, H, P) :-
    '$p0vars'(G, [], Vs),
    N is '$p0orcount',
    name(N, D),
    '$ca'(P, D, C),
    name(Name, C),
    N1 is N + 1,
    setval('$p0orcount', N1),
    H =.. [Name|Vs].

% '$p0vars'(T, In, Out): the distinct variables of T, each once, in the order of its
% last occurrence read from left to right.
'$p0vars'(T, In, Out) :-
    var(T),
    !,
    '$p0addVar'(T, In, Out).
'$p0vars'(T, In, In) :-
    atomic(T),
    !.
'$p0vars'(T, In, Out) :-
    functor(T, _, A),
    '$p0argVars'(A, T, In, Out).

'$p0argVars'(0, _, In, In) :-
    !.
'$p0argVars'(N, T, In, Out) :-
    arg(N, T, X),
    '$p0vars'(X, In, Mid),
    N1 is N - 1,
    '$p0argVars'(N1, T, Mid, Out).

'$p0addVar'(V, In, In) :-
    '$p0memberEq'(V, In),
    !.
'$p0addVar'(V, In, [V|In]).

'$p0memberEq'(V, [H|_]) :-
    V == H,
    !.
'$p0memberEq'(V, [_|T]) :-
    '$p0memberEq'(V, T).

% '$p0addClauses'(Body, Head): one clause Head :- Alternative per alternative.
'$p0addClauses'(B, H) :-
    var(B),
    !,
    '$p0reader'((H :- B), '$uv').
'$p0addClauses'((X ; Y), H) :-
    !,
    '$p0addClauses'(X, H),
    '$p0addClauses'(Y, H).
'$p0addClauses'(B, H) :-
    '$p0reader'((H :- B), '$uv').

% '$p0override'(Head): warns when the clause redefines a builtin or system predicate
% as seen from module public; the clause is stored all the same. The module builtin is
% the library that defines them.
'$p0override'(_) :-
    module(M),
    M == builtin,
    !.
'$p0override'(H) :-
    module(M),
    module(public),
    '$p0overrideTest'(H),
    module(M).

'$p0overrideTest'(H) :-
    '$pred'(H, _, K, _, _, _),
    ( K == builtin ; K == system ),
    !,
    functor(H, N, A),
    '$pEmessage'(1, 'Builtin overridden:', N / A).
'$p0overrideTest'(_).
