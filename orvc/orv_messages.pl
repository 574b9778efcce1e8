% orv_messages.pl: the compiler's messages on user output (and so in a module's log):
% leveled messages with a culprit, notes and fatal errors. A message is not shown twice
% in a row; levels 2 and 3 and a fatal error end the compile run (the process, unless
% the start goal is the toplevel) with that status.

% '$pEmessage'(Level, Text, Culprit): a tab, the level's prefix, the text, a blank and
% the culprit with its variables (and pass 2's operands) shown fresh.
'$pEmessage'(_, T, C) :-
    getval('$pEmess', T - C),
    !.
'$pEmessage'(L, T, C) :-
    '$pEculprit'(C, S),
    '$pEprefix'(L, P),
    ttyput(9),
    display(P),
    display(T),
    ttytab(1),
    getmem(29, Old),
    setmem(29, []),
    display(S),
    setmem(29, Old),
    ttynl,
    setval('$pEmess', T - C),
    '$pEhalt'(L).

'$pEprefix'(0, '[N] ').
'$pEprefix'(1, '[W] ').
'$pEprefix'(2, '[E] ').
'$pEprefix'(3, '[S] ').

% '$pEhalt'(Level): levels 2 and 3 end the compile run.
'$pEhalt'(L) :-
    L =< 1,
    !.
'$pEhalt'(L) :-
    '$pEend'(L).

% '$pEend'(Status): the compile run ends: the incomplete files of the module being
% written are removed; at the toplevel the run stops and compile/1 fails, so the session
% goes on; under any other start goal the process ends with the status.
'$pEend'(_) :-
    '$pWremoveOutput',
    getval('$pEsession', toplevel),
    !,
    setval('$pEstopped', yes),
    throw('$pEstop').
'$pEend'(L) :-
    call(halt(L)).

% '$pEnote'(Text): a note line, not repeated.
'$pEnote'(T) :-
    getval('$pEmess', T),
    !.
'$pEnote'(T) :-
    ttyput(9),
    display(T),
    ttynl,
    setval('$pEmess', T).

% '$pEfatal'(X, Y): an internal error of the compiler; ends the run with status 4.
'$pEfatal'(X, Y) :-
    display('Fatal error'),
    ttynl,
    display(X),
    display(':'),
    display(Y),
    ttynl,
    '$pEend'(4).

% '$pEculprit'(C, Shown): C with fresh variables for its variables and operands.
'$pEculprit'(C, C) :-
    atomic(C),
    !.
'$pEculprit'(C, _) :-
    var(C),
    !.
'$pEculprit'(C, _) :-
    '$pEoperand'(C),
    !.
'$pEculprit'(C, S) :-
    functor(C, F, A),
    functor(S, F, A),
    '$pEculpritArgs'(A, C, S).

'$pEculpritArgs'(0, _, _) :-
    !.
'$pEculpritArgs'(I, C, S) :-
    arg(I, C, X),
    '$pEculprit'(X, Y),
    arg(I, S, Y),
    I1 is I - 1,
    '$pEculpritArgs'(I1, C, S).

% '$pEoperand'(X): a clause variable or temporary operand of pass 2.
'$pEoperand'(X) :-
    nonvar(X),
    functor(X, F, 1),
    ( F == '$Var' ; F == '$Tmp' ),
    !.

% '$pEcallType'(Goal, Type): system, extern, external or local; a call of a predicate
% that is neither a builtin nor defined in the module is noted as an external reference,
% of type external: no predicate may answer it when it runs.
'$pEcallType'(G, T) :-
    '$pEcallKind'(G, T),
    '$pEnoteExternal'(T, G).

'$pEnoteExternal'(external, G) :-
    !,
    functor(G, N, A),
    '$pEmessage'(0, 'external reference:', N / A).
'$pEnoteExternal'(_, _).

% '$pEcallKind'(Goal, Type): the type of a call, as '$pEcallType'/2 gives it, noting
% nothing.
'$pEcallKind'(G, system) :-
    '$pVcontrolGoal'(G),
    !.
'$pEcallKind'(G, extern) :-
    '$pVkind'(G, builtin, _),
    !.
'$pEcallKind'(G, local) :-
    var(G),
    !.
'$pEcallKind'(G, local) :-
    '$pEoperand'(G),
    !.
'$pEcallKind'(G, extern) :-
    '$pVdynamic'(G),
    !.
'$pEcallKind'(G, local) :-
    '$h0'(G, _),
    !.
% A library predicate linked in as compiled code is typed as its system clauses are.
'$pEcallKind'(G, local) :-
    '$pred'(G, _, builtin, _, _, _),
    !.
'$pEcallKind'(G, extern) :-
    G == repeat,
    !.
'$pEcallKind'(_, external).
