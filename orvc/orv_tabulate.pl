% orv_tabulate.pl: fact tables. A predicate of enough clauses that are all ground facts
% is not compiled clause by clause once its entry dispatches: its heads go once into the
% header's constant table, and the entry looks the call up in a table of them, from the
% row that the key of an argument selects on. A lookup that may find more rows leaves a
% choice point whose retry step goes on from the row after the one that matched, kept in
% the frame's first local cell.

% ---- the decision ----

% '$pTtabulate'(Head): '$pTplevel' becomes 2 for a tabulated predicate, announced on the
% terminal, else 0.
'$pTtabulate'(H) :-
    '$pTcheck'(H),
    !.
'$pTtabulate'(_).

% '$pTcheck'(Head): succeeds, with the announcement, for enough clauses that are all
% ground facts; fails otherwise.
'$pTcheck'(H) :-
    setval('$pTplevel', 0),
    '$pred'(H, _, _, C, _, _),
    '$pTtooFew'(C),
    !,
    fail.
'$pTcheck'(H) :-
    '$pred'(H, _, _, C, _, _),
    for(I, 1, C),
    clause(H, B, I),
    '$pTnotFact'(H, B, I, C),
    !,
    fail.
'$pTcheck'(_) :-
    !,
    ttyput(9),
    display('Tabulation activated.'),
    ttynl,
    setval('$pTplevel', 2).

% '$pTtooFew'(Count): fewer clauses than a table pays for: 6 under fastcode, else 4.
'$pTtooFew'(C) :-
    '$pVoptOn'(fastcode),
    !,
    C < 6.
'$pTtooFew'(C) :-
    C < 4.

% '$pTnotFact'(Head, Body, I, Count): clause I of Count is no ground fact. A fact whose
% body is a cut is one where the cut drops no later clause: in the last clause, or in a
% predicate that commits to the first clause that matches, as a table lookup does.
'$pTnotFact'(H, B, _, _) :-
    B == true,
    '$p2operandTerm'(H),
    !,
    fail.
'$pTnotFact'(H, B, I, C) :-
    B == !,
    '$p2operandTerm'(H),
    '$pTcutFree'(I, C),
    !,
    fail.
'$pTnotFact'(_, _, _, _).

% '$pTcutFree'(I, Count): a cut in clause I drops no clause that could answer: I is the
% last, or the predicate commits to one clause.
'$pTcutFree'(C, C) :-
    !.
'$pTcutFree'(_, _) :-
    '$pVheadDet'.

% '$pTlevel'(Level): 2 while a tabulated predicate is compiled, else 0.
'$pTlevel'(L) :-
    getval('$pTplevel', L).

% ---- the table ----

% '$pTindexKeys'(Head): the table line of the predicate's heads, in clause order.
'$pTindexKeys'(H) :-
    bagof(K, H ^ '$pTpGetInd'(H, K), L),
    pWtabu(L).

% '$pTpGetInd'(Head, Entry): for each clause the place K+I of its head in the header's
% constant table. Called through bagof/3, by name.
'$pTpGetInd'(H, K) :-
    clause(H, _),
    pWkterm(H, K).

% '$pTrowStart': the row a lookup starts from until a key selects one.
'$pTrowStart' :-
    write('_1 = (CELL*)_A_undef;'),
    nl.

% ---- dispatch through the table ----

% '$pTselects'(Head, Count, Chosen): the select of each chosen position, up to the
% first one whose key picks the one row that can match: the entry then ends with the
% lookup (level 2). Otherwise (level 1) "L1:;" follows and '$pTpcode' writes the rest.
'$pTselects'(H, N, R) :-
    '$pTrowStart',
    setval('$pMpIndexingLevel', 1),
    member(X, R),
    '$pMpselect'(H, N, X, F),
    F == yes,
    !.

% '$pTdetLookup'(Head, Count): a tabulated predicate that commits to one clause and has
% no position to select on is one lookup from the first row.
'$pTdetLookup'(H, N) :-
    '$pVheadDet',
    '$pTlevel'(2),
    '$pTrowStart',
    setval('$pMpIndexingLevel', 2),
    functor(H, _, A),
    '$pMptabindex'(H, A, N).

% '$pMpselect'(Head, Count, Position, Flag): the key table of the position in the header
% and the select that starts the lookup at the first row of the call's key. Flag is yes
% when the position is an input argument whose keys are all different: the one row of
% the key is looked up without a choice point. Keys all different at an argument that
% may be unbound: when it is bound, the entry's choice point goes first.
'$pMpselect'(H, N, [N, I, L], yes) :-
    '$pMpselTest'(I, L),
    !,
    setval('$pMpIndexingLevel', 2),
    '$pTkeyTable'(N, I, L, S),
    '$pMpselectStmt'(S, I, L, N),
    functor(H, _, A),
    '$pMptabindex'(H, A, N).
'$pMpselect'(_, N, [N, I, 0], no) :-
    !,
    '$pTkeyTable'(N, I, 0, S),
    '$pMuDeref'(I),
    '$pMuIfNotUndef'(I),
    '$pMpcut',
    pWline,
    '$pMpselectStmt'(S, I, 0, N),
    pWline,
    pWendBlock.
'$pMpselect'(_, N, [_, I, L], no) :-
    !,
    '$pTkeyTable'(N, I, L, S),
    '$pMpselectStmt'(S, I, L, N).

% '$pMpselTest'(I, L): the position is an argument declared input, so a call has its
% key, as the clauses' determinism takes it to.
'$pMpselTest'(I, 0) :-
    '$paVargMode'(I, 0, _, +).

% '$pTkeyTable'(Count, I, L, S): the key table of position (I, L) in the header, from
% index S.
'$pTkeyTable'(N, I, L, S) :-
    '$brstartindex',
    '$pMpkeyTable'(N, I, L),
    '$brendindex'(S, _).

% '$pMpselectStmt'(S, I, L, Count): the select over the key table at S.
'$pMpselectStmt'(S, I, L, N) :-
    pWcexpr('_cPselect'('$Lval'(I), '$Const'(L), '$Const'(S), '$Const'(N))),
    nl.

% '$pMptabindex'(Head, Arity, Count): the table, the cut of the entry's choice point and
% the lookup from the selected row.
'$pMptabindex'(H, A, _) :-
    '$pTindexKeys'(H),
    '$pMpcutIssue',
    pWline,
    write('_cUtabindex('),
    '$pMpXtabindex'(A, '&_1'),
    write(')'),
    pWline.

% '$pTpcode'(Head, Arity, Count): after the selects, the row is kept in the frame, the
% choice point's retry step becomes continuation step pC, and pC runs the lookup: at
% once from the selected row, on a retry from the row after the last match.
'$pTpcode'(H, A, N) :-
    '$p2incr'('$p2Pccount', C),
    '$pMpsaveKey',
    pWreturnBf(C),
    '$pTcontFunc'(C),
    '$pMptabindexRedo'(H, A, N).

% '$pTcontFunc'(C): the entry ends and step pC starts. It makes no margin: the lookup
% builds nothing, and on a retry nothing may run before the choice point is restored.
'$pTcontFunc'(C) :-
    '$pMpgsSync',
    pWclose,
    setval('$pMpfunc', cp(C)),
    '$pWpHead'(C).

% '$pMptabindexRedo'(Head, Arity, Count): the body of the continuation step: the table,
% the frame and row, the lookup from the row cell.
'$pMptabindexRedo'(H, A, N) :-
    '$pTindexKeys'(H),
    M is N - 1,
    pWtabRedo(M),
    write('_cUtabindex('),
    '$pMpXtabindex'(A, 'cf-1'),
    write(')'),
    pWline.

% '$pMpXtabindex'(Arity, Row): the lookup call over the table T, the row cell and the
% arguments.
'$pMpXtabindex'(X, Y) :-
    write('_cUXtabindex(T,'),
    write(Y),
    write(','),
    write(X),
    write(','),
    pWopnd('$Ival'(1)),
    write(')').

% '$pMpsaveKey': the selected row into the frame's first local cell.
'$pMpsaveKey' :-
    write('*(cf-1) = (CELL)_1;'),
    nl.
