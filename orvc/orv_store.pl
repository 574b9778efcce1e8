% orv_store.pl: what the passes of a run tell each other about predicates. Three keyed
% stores by Name/Arity ('$pVdb': the code-size option of the predicate's latest clause;
% '$pVneck': the determinism code of clause analysis; '$pVtail': the last-call mark) and
% the global value '$pVhead', the predicate that pass 2 is compiling.

'$pVrecordPred'(H) :-
    functor(H, N, A),
    getval('$pVopt', O),
    '$cbput'('$pVdb', 0, N / A, O).

'$pVselectPred'(H) :-
    functor(H, N, A),
    '$cbget'('$pVdb', 0, N / A, O),
    setval('$pVopt', O),
    setval('$pVhead', N / A).

'$pVisHead'(N, A) :-
    getval('$pVhead', N / A).

% '$pVheadDet': the predicate being compiled has one clause, or commits to one.
'$pVheadDet' :-
    getval('$pVhead', N / A),
    functor(H, N, A),
    '$pVdet'(H).

'$pVdet'(H) :-
    '$pred'(H, _, _, 1, _, _),
    !.
'$pVdet'(H) :-
    functor(H, N, A),
    '$cbget'('$pVneck', 0, N / A, 2).

'$pVtailYes'(G) :-
    functor(G, N, A),
    '$cbget'('$pVtail', 0, N / A, yes).

'$pVheadTailYes' :-
    getval('$pVhead', K),
    '$cbget'('$pVtail', 0, K, yes).

'$pVselfCall'(G) :-
    getval('$pVhead', N / A),
    functor(G, N, A).
