% orv_vars.pl: pass 2's view of a clause's variables. Every variable becomes the
% operand '$Var'(N) (the head arguments 1 to A, then the others) with a state letter
% that says what the generated code knows of it: v fresh, w initialised, x dereferenced
% in its slot, u an output argument, p any term, t bound, q a cell of a structure. The
% states live in collection-store instances made anew for every clause; temporaries
% '$Tmp'(N) are numbered 0 to 127 per clause. The unification matrix names the runtime
% routine for a pair of states and the states after it.

% ---- clause set-up ----

'$paVinit'(H, B, Ns) :-
    functor(H, _, HA),
    '$paVnames'(Ns),
    !,
    functor(Ns, _, VA),
    Size is HA + (VA - 2),
    setval('$paVvcount', 0),
    setval('$paVtcount', -1),
    '$paVnewStore',
    '$paVclearCut',
    '$paVnewVarStore'(Size),
    '$paVheadArgs'(HA, H),
    '$paVtableVars'(Ns),
    '$paVbodyVars'(B).

'$paVnames'('$uv') :-
    !.
'$paVnames'(_).

'$paVnewVarStore'(_) :-
    '$cisi'('$paV'),
    '$cbfree'('$paV', 0),
    '$cfree'('$paV'),
    '$cfree'('$tmp'),
    fail.
'$paVnewVarStore'(S) :-
    '$ccnew'('$tmp', '$paVs', '$paVs'),
    '$ccnew'('$paV', '$paVs', '$paVs'),
    S1 is S + 1,
    '$cbnew'('$paV', 0, i(S1), 2).

'$paVheadArgs'(0, H) :-
    !,
    setval('$paVhead', H),
    functor(H, _, A),
    setval('$paVarity', A).
'$paVheadArgs'(I, H) :-
    '$paVnewVar'(V, N),
    arg(N, H, X),
    '$paVmodeOf'(N, S, _),
    '$paVbindArg'(X, V),
    arg(1, S, N),
    '$cbput'('$paV', 0, N, S),
    I1 is I - 1,
    '$paVheadArgs'(I1, H).

'$paVbindArg'(X, X) :-
    !.
'$paVbindArg'(_, _).

'$paVtableVars'(Ns) :-
    functor(Ns, _, VA),
    '$paVtableVars'(0, VA, Ns).

'$paVtableVars'(I, VA, _) :-
    I =:= VA,
    !.
'$paVtableVars'(I, VA, Ns) :-
    I1 is I + 1,
    arg(I1, Ns, X),
    '$paVnewVar'(X, N),
    '$paVtableState'(N),
    I2 is I + 2,
    '$paVtableVars'(I2, VA, Ns).

'$paVtableState'(N) :-
    N >= 0,
    !,
    '$cbput'('$paV', 0, N, v(N)).
'$paVtableState'(_).

'$paVbodyVars'(B) :-
    var(B),
    !.
'$paVbodyVars'(B) :-
    atomic(B),
    !.
'$paVbodyVars'((A, B)) :-
    !,
    '$paVbodyVars'(A),
    '$paVbodyVars'(B).
'$paVbodyVars'((A ; B)) :-
    !,
    '$paVbodyVars'(A),
    '$paVbodyVars'(B).
'$paVbodyVars'((A -> B)) :-
    !,
    '$paVbodyVars'(A),
    '$paVbodyVars'(B).
'$paVbodyVars'(G) :-
    functor(G, _, A),
    '$paVgoalVars'(1, A, G).

'$paVgoalVars'(I, A, _) :-
    I > A,
    !.
'$paVgoalVars'(I, A, G) :-
    arg(I, G, X),
    '$paVnewVar'(X, _),
    I1 is I + 1,
    '$paVgoalVars'(I1, A, G).

'$paVvarCount'(N) :-
    N is '$paVvcount'.

'$paVnewStore' :-
    '$cisi'('$paVu'),
    '$cbfree'('$paVu', 0),
    '$cfree'('$paVu'),
    fail.
'$paVnewStore' :-
    '$ccnew'('$paVu', '$paVs', '$paVs'),
    '$cbnew'('$paVu', 0, 62, 4),
    setval('$paVderef', no).

'$paVclearCut' :-
    setval('$paVCutissued', fail).

'$paVsetCut' :-
    setval('$paVCutissued', ture).

% Only the generated disjunctions pass a cut on to their caller: a predicate of the
% program whose name merely holds OR cuts its own clauses.
'$paVsetInOr'(H) :-
    functor(H, N, _),
    '$pVorName'(N),
    !,
    setval('$paVinOr', yes).
'$paVsetInOr'(_) :-
    setval('$paVinOr', no).

'$paVnotInOr' :-
    getval('$paVinOr', no).

% The goals of a generated disjunction or negation run, consulted, as parts of a term
% called by the control construct, not as goals of a clause: the report of an error
% there copies the values of their variables as it copies a called goal's.
'$paVsetInCalled'(H) :-
    functor(H, N, _),
    ( '$pVorName'(N) ; '$pVnotName'(N) ),
    !,
    setval('$paVinCalled', yes).
'$paVsetInCalled'(_) :-
    setval('$paVinCalled', no).

'$paVtInit'(_) :-
    '$cisi'('$paVt'),
    '$cbfree'('$paVt', 0),
    '$cfree'('$paVt'),
    fail.
'$paVtInit'(A) :-
    '$ccnew'('$paVt', '$paVs', '$paVs'),
    A1 is A + 1,
    '$cbnew'('$paVt', 0, i(A1), 2),
    '$paVtFill'(A).

'$paVtFill'(0) :-
    !.
'$paVtFill'(N) :-
    '$cbput'('$paVt', 0, N, no),
    N1 is N - 1,
    '$paVtFill'(N1).

'$paVnewVar'(X, N) :-
    var(X),
    !,
    N is '$paVvcount' + 1,
    setval('$paVvcount', N),
    X = '$Var'(N),
    '$cbput'('$paV', 0, N, v(N)).
'$paVnewVar'(_, -1).

% Temporaries 1 to 1023 are the register block's (its t[1024]); 0 is the clause's _1.
'$paVnewTmp'(T) :-
    '$paVtcount' < 1023,
    var(T),
    !,
    N is '$paVtcount' + 1,
    setval('$paVtcount', N),
    T = '$Tmp'(N).
'$paVnewTmp'(T) :-
    nonvar(T),
    !.
'$paVnewTmp'(_) :-
    getval('$pVhead', P),
    '$pEmessage'(3, 'Too complex term', P).

'$paVtmpCount'(N) :-
    getval('$paVtcount', N).

'$paVsetTmpCount'(N) :-
    setval('$paVtcount', N).

% ---- modes ----

'$paVsetMode'(M) :-
    setval('$paVmode', M).

'$paVmodeOf'(N, S, Y) :-
    getval('$paVmode', M),
    '$paVmodeState'(M, N, S, Y).

'$paVmodeState'(M, N, p(_), ?) :-
    arg(N, M, X),
    functor(X, ?, _),
    !.
'$paVmodeState'(M, N, u(_), -) :-
    arg(N, M, X),
    functor(X, -, _),
    !.
'$paVmodeState'(M, N, t(_), +) :-
    arg(N, M, X),
    functor(X, +, _),
    !.
'$paVmodeState'(M, N, t(_), #) :-
    arg(N, M, X),
    X = #,
    !.
'$paVmodeState'(M, N, t(_), +) :-
    arg(N, M, X),
    functor(X, #, _),
    !.

'$paVargMode'(N, 0, S, Y) :-
    !,
    '$paVmodeOf'(N, S, Y).
'$paVargMode'(N, J, q(_), Y) :-
    getval('$paVmode', M),
    arg(N, M, X),
    arg(J, X, Y),
    !.
'$paVargMode'(_, _, q(_), ?).

'$paVheadModes'(K) :-
    getval('$paVmode', M),
    getval('$paVhead', H),
    functor(M, _, A),
    K1 is K + 1,
    '$paVheadModes'(K1, A, M, H).

'$paVheadModes'(I, A, _, _) :-
    I > A,
    !.
'$paVheadModes'(I, A, M, H) :-
    '$paVheadModeOk'(I, M, H),
    I1 is I + 1,
    '$paVheadModes'(I1, A, M, H).

'$paVheadModeOk'(I, _, H) :-
    arg(I, H, X),
    X == '$Var'(I),
    !.
'$paVheadModeOk'(I, M, _) :-
    arg(I, M, S),
    '$pVnotIn'(+, S),
    '$pVnotIn'(#, S).

% ---- states ----

'$paVget'(N, S) :-
    '$cbget'('$paV', 0, N, S).

'$paVput'(S) :-
    arg(1, S, N),
    '$cbput'('$paV', 0, N, S).

'$paVstate'(N, L) :-
    '$cbget'('$paV', 0, N, S),
    functor(S, L, _),
    !.

'$paVisVWX'(N) :-
    '$paVstate'(N, L),
    member(L, [v, w, x]),
    !.

'$paVisVW'(N) :-
    '$paVstate'(N, L),
    member(L, [v, w]),
    !.

'$paVisUVW'(N) :-
    '$paVstate'(N, L),
    member(L, [u, v, w]),
    !.

'$paVmarkTerm'(T) :-
    atomic(T),
    !.
'$paVmarkTerm'(T) :-
    var(T),
    !.
'$paVmarkTerm'('$Var'(N)) :-
    '$paVisVW'(N),
    !,
    '$paVput'(w(N)).
'$paVmarkTerm'('$Var'(N)) :-
    '$paVstate'(N, L),
    ( L == x ; L == t ),
    !.
'$paVmarkTerm'('$Var'(N)) :-
    !,
    '$paVput'(p(N)).
'$paVmarkTerm'(T) :-
    functor(T, _, A),
    '$paVmarkArgs'(A, T).

'$paVmarkArgs'(0, _) :-
    !.
'$paVmarkArgs'(I, T) :-
    arg(I, T, X),
    '$paVmarkTerm'(X),
    I1 is I - 1,
    '$paVmarkArgs'(I1, T).

'$paVuMark'(T, _, '$Var'(M)) :-
    '$cbget'('$paVu', 0, T, M),
    nonvar(M),
    M \== '$end_'.
'$paVuMark'(T, N, _) :-
    !,
    '$paVuRecord'(T, N),
    fail.

'$paVuRecord'(T, N) :-
    nonvar(N),
    '$p2ground'(T),
    !,
    '$cbput'('$paVu', 0, T, N).
'$paVuRecord'(_, _).

% ---- branches ----

'$paVsave'(I) :-
    '$cbwhat'('$paV', 0, _, _, C, _),
    '$ccnew'(I, '$paVs', '$paVs'),
    '$cbnew'(I, 0, i(C), 2),
    '$paVcopy'(C, I).

'$paVcopy'(0, _) :-
    !.
'$paVcopy'(N, I) :-
    '$cbget'('$paV', 0, N, S),
    '$cbput'(I, 0, N, S),
    N1 is N - 1,
    '$paVcopy'(N1, I).

'$paVswap'(I) :-
    '$cget'(I, 0, R1),
    '$cget'('$paV', 0, R2),
    '$cput'('$tmp', 0, R1),
    '$cput'(I, 0, R2),
    '$cput'('$paV', 0, R1),
    '$cbfree'('$tmp', 0).

'$paVmerge'(I) :-
    '$cbwhat'('$paV', 0, _, _, C, _),
    '$paVmergeAll'(C, I).

'$paVmergeAll'(0, _) :-
    !.
'$paVmergeAll'(N, I) :-
    '$cbget'('$paV', 0, N, S1),
    '$cbget'(I, 0, N, S2),
    '$paVmergeState'(S1, S2, N),
    N1 is N - 1,
    '$paVmergeAll'(N1, I).

'$paVmergeState'(S1, S2, _) :-
    S1 = S2,
    !.
'$paVmergeState'(S1, S2, N) :-
    ( S1 = v(_) ; S1 = w(_) ; S2 = v(_) ; S2 = w(_) ),
    !,
    '$cbput'('$paV', 0, N, w(N)).
'$paVmergeState'(_, _, N) :-
    '$cbput'('$paV', 0, N, p(N)).

% '$paVderefNeeded'(N): whether variable N is dereferenced now. A variable in state t
% above the head arguments has no entry in '$paVt' and is dereferenced every time.
'$paVderefNeeded'(N) :-
    getval('$paVderef', N),
    !,
    fail.
'$paVderefNeeded'(N) :-
    '$paVstate'(N, L),
    ( L == v ; L == x ),
    !,
    fail.
'$paVderefNeeded'(N) :-
    setval('$paVderef', N),
    '$paVstate'(N, t),
    !,
    '$paVtDeref'(N).
'$paVderefNeeded'(_).

'$paVtDeref'(N) :-
    N > '$paVarity',
    !.
'$paVtDeref'(N) :-
    '$cbget'('$paVt', 0, N, no),
    '$cbput'('$paVt', 0, N, yes).

% ---- unification matrix ----

'$p2umatrix'(O1, O2, R, N1, N2) :-
    functor(O1, S1, 1),
    arg(1, O1, X1),
    functor(O2, S2, 1),
    arg(1, O2, X2),
    '$p2uentry'(S1, S2, R, T1, T2),
    !,
    functor(N1, T1, 1),
    arg(1, N1, X1),
    functor(N2, T2, 1),
    arg(1, N2, X2),
    !.

'$p2uentry'(v, v, '_cUvv', p, w).
'$p2uentry'(v, w, '_cUvw', p, w).
'$p2uentry'(v, x, '_cUvx', x, x).
'$p2uentry'(v, u, '_cUvu', p, p).
'$p2uentry'(v, p, '_cUvp', p, p).
'$p2uentry'(v, q, '_cUvp', q, q).
'$p2uentry'(v, t, '_cUvp', t, t).
'$p2uentry'(v, a, '_cUva', x, a).
'$p2uentry'(v, d, '_cUvp', t, d).
'$p2uentry'(w, w, '_cUpp', w, w).
'$p2uentry'(w, x, '_cUpp', w, x).
'$p2uentry'(w, u, '_cUpp', w, p).
'$p2uentry'(w, p, '_cUpp', w, p).
'$p2uentry'(w, q, '_cUpp', x, q).
'$p2uentry'(w, t, '_cUpp', x, t).
'$p2uentry'(w, a, '_cUpx', x, a).
'$p2uentry'(w, d, '_cUpp', t, d).
'$p2uentry'(x, x, '_cUpp', x, x).
'$p2uentry'(x, u, '_cUpp', x, t).
'$p2uentry'(x, p, '_cUpp', x, t).
'$p2uentry'(x, q, '_cUpp', x, q).
'$p2uentry'(x, t, '_cUpp', x, t).
'$p2uentry'(x, a, '_cUpx', x, a).
'$p2uentry'(x, d, '_cUpp', t, d).
'$p2uentry'(u, u, '_cUpp', p, p).
'$p2uentry'(u, p, '_cUpp', p, p).
'$p2uentry'(u, q, '_cUup', q, q).
'$p2uentry'(u, t, '_cUut', t, t).
'$p2uentry'(u, a, '_cUua', t, a).
'$p2uentry'(u, d, '_cUup', t, d).
'$p2uentry'(p, p, '_cUpp', p, p).
'$p2uentry'(p, q, '_cUpp', q, q).
'$p2uentry'(p, t, '_cUpp', t, t).
'$p2uentry'(p, a, '_cUpx', t, a).
'$p2uentry'(p, d, '_cUpp', t, d).
'$p2uentry'(q, q, '_cUpp', q, q).
'$p2uentry'(q, t, '_cUpp', q, t).
'$p2uentry'(q, a, '_cUpx', q, a).
'$p2uentry'(q, d, '_cUpp', q, d).
'$p2uentry'(t, p, '_cUpp', t, t).
'$p2uentry'(t, q, '_cUpp', q, q).
'$p2uentry'(t, t, '_cUpp', t, t).
'$p2uentry'(t, a, '_cUpa', t, a).
'$p2uentry'(t, d, '_cUpp', t, d).
