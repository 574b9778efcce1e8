% orv_analysis.pl: pass V's analyses of the predicates of a module: last-call marking
% (which predicates never end with an alternative of their own pending) with the goal
% tests the back end shares, and mode analysis (exit and call modes, refined mode
% declarations of local predicates, "Questionable mode" warnings).

% ---- last-call marking ----

% '$pVtail' holds gray while a predicate is being marked (its calls count as harmless),
% then no or yes. The first loop of pass V leaves gray or no, the second yes or no.

'$pVtailMark'(H, M) :-
    functor(H, N, A),
    '$cbget'('$pVtail', 0, N / A, M),
    nonvar(M),
    member(M, [gray, yes, no]),
    !.
'$pVtailMark'(H, M) :-
    functor(H, N, A),
    '$cbput'('$pVtail', 0, N / A, gray),
    '$pVtailNo'(H, M),
    !,
    '$cbput'('$pVtail', 0, N / A, no).
'$pVtailMark'(_, gray).

'$pVtailMark2'(H, M) :-
    functor(H, N, A),
    '$cbget'('$pVtail', 0, N / A, M),
    nonvar(M),
    member(M, [yes, no]),
    !.
'$pVtailMark2'(H, M) :-
    functor(H, N, A),
    '$pVtailNo'(H, M),
    !,
    '$cbput'('$pVtail', 0, N / A, no).
'$pVtailMark2'(H, yes) :-
    functor(H, N, A),
    '$cbput'('$pVtail', 0, N / A, yes).

% '$pVtailNo'(Head, no): some clause of the predicate ends in state no.
'$pVtailNo'(H, M) :-
    '$pred'(H, _, _, C, _, _),
    for(I, 1, C),
    '$pVtailStart'(C, I, H, S),
    clause(H, B, I),
    '$pVtailClause'(H, B, S, M),
    M == no.

% '$pVtailClause'(Head, Body, State, Out): the state at the end of a clause. The branch
% of an if-then-else that pass 0 made a clause of a generated predicate commits to it
% once its condition holds, which cuts the predicate's other branches as a cut does.
'$pVtailClause'(H, B, _, M) :-
    nonvar(B),
    B = (_ -> T),
    functor(H, N, _),
    '$pVorName'(N),
    !,
    '$pVtailBody'(T, yes, M).
'$pVtailClause'(_, B, S, M) :-
    '$pVtailBody'(B, S, M).

% '$pVcutThrough'(Goal): Goal calls a generated disjunction that holds a cut, which cuts
% through the disjunction's frame to the clause that called it: that clause's frame must
% stay while the disjunction runs, since the cut stops there.
'$pVcutThrough'(G) :-
    functor(G, N, A),
    '$pVorName'(N),
    functor(H, N, A),
    clause(H, B),
    '$pVorCut'(B),
    !.

'$pVorCut'(B) :-
    var(B),
    !,
    fail.
'$pVorCut'(!) :-
    !.
'$pVorCut'((A, _)) :-
    '$pVorCut'(A),
    !.
'$pVorCut'((_, B)) :-
    !,
    '$pVorCut'(B).
'$pVorCut'((_ -> T)) :-
    !,
    '$pVorCut'(T).
'$pVorCut'(G) :-
    '$pVcutThrough'(G).

% '$pVdynamic'(Head): a dynamic predicate of the current module, which pass 2 leaves to
% the clause store.
'$pVdynamic'(H) :-
    nonvar(H),
    functor(H, N, A),
    '$isdyn'(N, A).

% '$pVorName'(Name): the name of a predicate that pass 0 made of a disjunction; a
% predicate of the program whose name merely holds OR is none.
'$pVorName'(N) :-
    name(N, Cs),
    reg_match(Cs, "__OR[0-9][0-9]*").

% '$pVnotName'(Name): the name of a predicate that pass 0 made of a negation.
'$pVnotName'(N) :-
    name(N, Cs),
    reg_match(Cs, "__NOT[0-9][0-9]*").

% '$pVtailStart'(Count, I, Head, State): the state at the start of clause I.
'$pVtailStart'(C, C, _, yes) :-
    !.
'$pVtailStart'(_, _, H, yes) :-
    functor(H, N, A),
    '$cbget'('$pVneck', 0, N / A, C),
    integer(C),
    C >= 1,
    !.
'$pVtailStart'(_, _, _, no).

'$pVtailBody'(B, _, no) :-
    var(B),
    !.
'$pVtailBody'((G1, G2), In, Out) :-
    !,
    '$pVtailBody'(G1, In, Mid),
    '$pVtailBody'(G2, Mid, Out).
'$pVtailBody'(G, In, Out) :-
    '$pVtailGoal'(G, In, Out).

% '$pVtailGoal'(Goal, In, Out): the state after Goal. A unification leaves no
% alternative; a dynamic predicate may have any number of clauses by the time it runs.
'$pVtailGoal'(G, _, no) :-
    var(G),
    !.
'$pVtailGoal'(!, _, yes) :-
    !.
'$pVtailGoal'('$SinCalled'(G), In, Out) :-
    !,
    '$pVtailGoal'(G, In, Out).
'$pVtailGoal'(_ = _, In, In) :-
    !.
'$pVtailGoal'(G, _, no) :-
    '$pVdynamic'(G),
    !.
'$pVtailGoal'(G, In, In) :-
    '$pVkind'(G, builtin, C),
    C < 2,
    !.
'$pVtailGoal'(G, _, no) :-
    '$pVkind'(G, builtin, _),
    !.
'$pVtailGoal'(G, _, no) :-
    '$pVkind'(G, system, _),
    !.
'$pVtailGoal'(G, In, Out) :-
    '$pred'(G, _, _, _, _, _),
    functor(G, N, A),
    functor(T, N, A),
    '$pVtailMark'(T, M),
    '$pVtailJoin'(M, In, Out),
    !.
'$pVtailGoal'(_, _, no).

'$pVtailJoin'(gray, yes, gray) :-
    !.
'$pVtailJoin'(gray, In, In) :-
    !.
'$pVtailJoin'(yes, yes, yes) :-
    !.
'$pVtailJoin'(_, _, no).

% ---- goal tests of the back end ----

% '$pVkind'(Goal, Kind, Count): the kind and count of the procedure a call of Goal
% reaches, as '$pred'/6 gives them, except that a predicate of the Prolog library is of
% kind system and count 0 both when the library is read as text (system clauses) and
% when it is compiled and linked in (builtins of count 1 or 2, registered in public):
% what the compiler writes does not depend on how the library was built. call/1, a
% builtin of the engine in both, stays one.
'$pVkind'(G, K, C) :-
    '$pred'(G, _, K0, C0, _, _),
    '$pVlibraryKind'(G, K0, C0, K1, C1),
    !,
    K = K1,
    C = C1.

'$pVlibraryKind'(G, builtin, C, system, 0) :-
    C > 0,
    G \= call(_),
    !.
'$pVlibraryKind'(_, K, C, K, C).

% '$pVcontrolGoal'(Goal): a goal that pass 2 compiles in line: =/2, \+/1, the marks and
% commits of if-thens and the cuts of their conditions ('$Scond', '$Scut', '$ScutOr',
% '$ScondCut'), the builtins that it writes as statements of their own, or a C builtin
% that it calls by its C name; never a meta-call.
'$pVcontrolGoal'(G) :-
    var(G),
    !,
    fail.
'$pVcontrolGoal'(_ = _) :-
    !.
'$pVcontrolGoal'(\+ _) :-
    !.
'$pVcontrolGoal'('$Scut') :-
    !.
'$pVcontrolGoal'('$Scond') :-
    !.
'$pVcontrolGoal'('$ScutOr') :-
    !.
'$pVcontrolGoal'('$ScondCut') :-
    !.
'$pVcontrolGoal'(call(_)) :-
    !,
    fail.
'$pVcontrolGoal'('$call'(_, _)) :-
    !,
    fail.
'$pVcontrolGoal'('$catch'(_, _, _)) :-
    !,
    fail.
'$pVcontrolGoal'(G) :-
    '$pVkind'(G, builtin, 0),
    '$pVinlineBuiltin'(G),
    !.

% '$pVinlineBuiltin'(Goal): a builtin that needs no call of a predicate: the goals of
% its own statements (the cut, the non-identities and arithmetic), or a C builtin.
'$pVinlineBuiltin'(!) :-
    !.
'$pVinlineBuiltin'(_ \== _) :-
    !.
'$pVinlineBuiltin'(_ /== _) :-
    !.
'$pVinlineBuiltin'(G) :-
    '$p2arithGoal'(G, _),
    !.
'$pVinlineBuiltin'(G) :-
    '$cfunc'(G).

% '$pVtestGoal'(Goal): a C builtin that only tests and binds nothing, so that it can be
% written as a condition: when it or a later test of a negation fails, no binding of it
% is left behind.
'$pVtestGoal'(G) :-
    nonvar(G),
    functor(G, N, A),
    '$pVtestName'(N, A),
    '$cfunc'(G).

'$pVtestName'(var, 1).
'$pVtestName'(nonvar, 1).
'$pVtestName'(atom, 1).
'$pVtestName'(atomic, 1).
'$pVtestName'(integer, 1).
'$pVtestName'(float, 1).
'$pVtestName'(number, 1).
'$pVtestName'(==, 2).
'$pVtestName'(@<, 2).
'$pVtestName'(@>, 2).
'$pVtestName'(@=<, 2).
'$pVtestName'(@>=, 2).

% '$pVdeclared'(Goal): an interpreted predicate of the program.
'$pVdeclared'(G) :-
    '$pred'(G, _, public, _, _, _),
    !.
'$pVdeclared'(G) :-
    '$pred'(G, _, local, _, _, _).

% '$pVsimpleGoal'(Goal): a dynamic predicate, or a system predicate other than repeat.
'$pVsimpleGoal'(G) :-
    '$pVcontrolGoal'(G),
    !,
    fail.
'$pVsimpleGoal'(G) :-
    nonvar(G),
    functor(G, N, A),
    '$isdyn'(N, A),
    !.
'$pVsimpleGoal'(repeat) :-
    !,
    fail.
'$pVsimpleGoal'(G) :-
    '$pVkind'(G, system, _).

% '$p2cutScan'(Body): the body is free of cuts and made of tests only, so a negation of
% it stays in line.
'$p2cutScan'(G) :-
    var(G),
    !,
    fail.
'$p2cutScan'((A, B)) :-
    !,
    '$p2cutScan'(A),
    '$p2cutScan'(B).
'$p2cutScan'(!) :-
    !,
    fail.
'$p2cutScan'(G) :-
    '$pVtestGoal'(G).

% ---- mode analysis ----

% Exit modes ('$pmVdef' slot of '$pmVout'): per argument + (always instantiated on exit),
% 0 (declared ?, nothing seen) or a declared symbol. Call modes ('$pmVref' slot): per
% argument - (always called with a fresh variable), + (always instantiated) or ?. While
% a clause is looked at, its variables are bound to markers '$Var'(S), S = + once the
% variable is known to be instantiated.

'$pmVinit' :-
    '$cisi'('$pmVout'),
    '$cbfree'('$pmVout', '$pmVdef'),
    '$cbfree'('$pmVout', '$pmVref'),
    '$cbfree'('$pmVout', '$pmVown'),
    '$cfree'('$pmVout'),
    fail.
'$pmVinit' :-
    '$ccnew'('$pmVout', '$pmVdbs', '$pmVdbs'),
    '$cbnew'('$pmVout', '$pmVdef', 62, 4),
    '$cbnew'('$pmVout', '$pmVref', 62, 4),
    '$cbnew'('$pmVout', '$pmVown', 62, 4).

% '$pmVcollect'(Head): the exit modes of the predicate, and through its calls the call
% modes of the local predicates it calls; once per predicate.
'$pmVcollect'(H) :-
    functor(H, N, A),
    '$cbget'('$pmVout', '$pmVdef', N / A, D),
    D == '$end_',
    !,
    predicate(H, _, _, _, Modes, _),
    functor(T, N, A),
    '$cbput'('$pmVout', '$pmVref', N / A, T),
    '$pmVworkModes'(A, Modes, T),
    '$cbput'('$pmVout', '$pmVdef', N / A, T),
    '$ccnew'(I, '$pmVdbs', '$pmVdbs'),
    '$cput'(I, 0, T),
    '$pmVclauses'(H, I, T, A),
    '$pmVresult'(I, Modes, R),
    '$cfree'(I),
    functor(T2, N, A),
    '$pmVworkModes'(A, R, T2),
    !,
    '$cbput'('$pmVout', '$pmVdef', N / A, T2).
'$pmVcollect'(_).

'$pmVworkModes'(0, _, _) :-
    !.
'$pmVworkModes'(K, In, Out) :-
    arg(K, In, M),
    '$pmVworkMode'(M, Y),
    arg(K, Out, Y),
    K1 is K - 1,
    '$pmVworkModes'(K1, In, Out).

'$pmVworkMode'(M, 0) :-
    functor(M, ?, _),
    !.
'$pmVworkMode'(M, +) :-
    functor(M, N, _),
    ( N == + ; N == # ),
    !.
'$pmVworkMode'(M, M).

'$pmVclauses'(H, I, T, A) :-
    functor(H, N, A),
    functor(C, N, A),
    clause(C, B),
    '$pmVheadArgs'(A, C, T),
    '$pmVbody'(C, B),
    '$pmVclauseExit'(I, C),
    fail.
'$pmVclauses'(_, _, _, _).

'$pmVheadArgs'(0, _, _) :-
    !.
'$pmVheadArgs'(K, H, T) :-
    arg(K, T, M),
    arg(K, H, X),
    '$pmVheadArg'(M, X),
    K1 is K - 1,
    '$pmVheadArgs'(K1, H, T).

'$pmVheadArg'(M, X) :-
    M == 0,
    X = '$Var'(_),
    !.
'$pmVheadArg'(M, X) :-
    X = '$Var'(+),
    nonvar(M),
    functor(M, +, _),
    !.
'$pmVheadArg'(_, X) :-
    '$pmVmarkVars'(X).

'$pmVmarkVars'(X) :-
    X = '$Var'(_),
    !.
'$pmVmarkVars'(X) :-
    atomic(X),
    !.
'$pmVmarkVars'(X) :-
    functor(X, _, A),
    '$pmVmarkArgs'(A, X).

'$pmVmarkArgs'(0, _) :-
    !.
'$pmVmarkArgs'(K, X) :-
    arg(K, X, Y),
    '$pmVmarkVars'(Y),
    K1 is K - 1,
    '$pmVmarkArgs'(K1, X).

% '$pmVbody'(Head, Body): walks the body, marking what each goal instantiates.
'$pmVbody'(_, B) :-
    var(B),
    !.
'$pmVbody'(H, (G1, G2)) :-
    !,
    '$pmVbody'(H, G1),
    '$pmVbody'(H, G2).
'$pmVbody'(_, (G1 ; G2)) :-
    !,
    '$pmVbody'(_, G1),
    '$pmVbody'(_, G2).
'$pmVbody'(_, \+ _) :-
    !.
'$pmVbody'(_, not(_)) :-
    !.
'$pmVbody'(H, (G1 -> G2)) :-
    !,
    '$pmVbody'(H, G1),
    '$pmVbody'(H, G2).
'$pmVbody'(H, B) :-
    '$pred'(B, _, local, _, _, _),
    !,
    functor(B, N, A),
    '$pmVcollect'(B),
    '$pmVcallRef'(H, B),
    '$pmVcallExit'(H, N, A, B, _).
'$pmVbody'(H, B) :-
    nonvar(H),
    builtin(B),
    '$pmVboundArgs'(B, Ks),
    !,
    '$pmVbindSome'(Ks, B),
    functor(B, _, A),
    '$pmVseeArgs'(A, B).
'$pmVbody'(H, B) :-
    nonvar(H),
    '$pmVbindingGoal'(B),
    !,
    functor(B, _, A),
    '$pmVbindArgs'(A, B).
'$pmVbody'(_, B) :-
    functor(B, _, A),
    '$pmVseeArgs'(A, B).

'$pmVbindArgs'(0, _) :-
    !.
'$pmVbindArgs'(K, B) :-
    arg(K, B, X),
    '$pmVbind'(X),
    K1 is K - 1,
    '$pmVbindArgs'(K1, B).

'$pmVseeArgs'(0, _) :-
    !.
'$pmVseeArgs'(K, B) :-
    arg(K, B, X),
    '$pmVsee'(X),
    K1 is K - 1,
    '$pmVseeArgs'(K1, B).

'$pmVbind'(X) :-
    X = '$Var'(+),
    !.
'$pmVbind'(X) :-
    '$pmVseeTerm'(X).

'$pmVsee'(X) :-
    X = '$Var'(_),
    !.
'$pmVsee'(X) :-
    '$pmVseeTerm'(X).

'$pmVseeTerm'(X) :-
    atomic(X),
    !.
'$pmVseeTerm'(X) :-
    functor(X, _, A),
    '$pmVseeArgs'(A, X).

% '$pmVcallExit'(Head, N, A, Goal, Modes): the callee's exit modes act on the call's
% arguments as declared modes act on a head; inside a disjunction nothing is known.
'$pmVcallExit'(H, _, A, B, _) :-
    var(H),
    !,
    '$pmVseeArgs'(A, B).
'$pmVcallExit'(_, N, A, B, D) :-
    '$cbget'('$pmVout', '$pmVdef', N / A, D),
    '$pmVheadArgs'(A, B, D).

'$pmVclauseExit'(I, H) :-
    '$cget'(I, 0, S),
    functor(H, N, A),
    functor(S2, N, A),
    '$pmVexitModes'(A, H, S, S2),
    '$cput'(I, 0, S2).

'$pmVexitModes'(0, _, _, _) :-
    !.
'$pmVexitModes'(K, H, S, S2) :-
    arg(K, H, X),
    arg(K, S, M),
    '$pmVexitMode'(X, M, Y),
    arg(K, S2, Y),
    K1 is K - 1,
    '$pmVexitModes'(K1, H, S, S2).

'$pmVexitMode'(X, M, -) :-
    M == 0,
    var(X),
    !.
'$pmVexitMode'(X, M, +) :-
    M == 0,
    '$pmVbound'(X),
    !.
'$pmVexitMode'(X, M, +) :-
    M == +,
    '$pmVbound'(X),
    !.
'$pmVexitMode'(_, _, ?).

% '$pmVbound'(X): instantiated: a marker '$Var'(+) or a term that is no marker.
'$pmVbound'(X) :-
    nonvar(X),
    X = '$Var'(S),
    S \== +,
    !,
    fail.
'$pmVbound'(X) :-
    nonvar(X).

'$pmVresult'(I, Modes, R) :-
    '$cget'(I, 0, S),
    functor(Modes, N, A),
    functor(R, N, A),
    '$pmVresultArgs'(A, S, Modes, R).

'$pmVresultArgs'(0, _, _, _) :-
    !.
'$pmVresultArgs'(K, S, Modes, R) :-
    arg(K, S, X),
    arg(K, Modes, M),
    '$pmVresultArg'(X, M, Y),
    arg(K, R, Y),
    K1 is K - 1,
    '$pmVresultArgs'(K1, S, Modes, R).

'$pmVresultArg'(X, _, +) :-
    X == +,
    !.
'$pmVresultArg'(_, M, M).

% '$pmVcallRef'(Head, Goal): the call modes of Goal's predicate refined by this call; a
% recursive call that passes a head argument unchanged leaves that place as it was.
'$pmVcallRef'(H, G) :-
    functor(G, N, A),
    functor(H, N, A),
    !,
    '$pmVsharedVars'(G),
    functor(T, N, A),
    '$cbget'('$pmVout', '$pmVref', N / A, Ref),
    '$pmVselfRefs'(A, H, G, Ref, T),
    '$cbput'('$pmVout', '$pmVref', N / A, T).
'$pmVcallRef'(_, G) :-
    functor(G, N, A),
    '$pmVsharedVars'(G),
    '$cbget'('$pmVout', '$pmVref', N / A, Ref),
    functor(T, N, A),
    '$pmVrefArgs'(A, G, Ref, T),
    '$cbput'('$pmVout', '$pmVref', N / A, T).

'$pmVselfRefs'(0, _, _, _, _) :-
    !.
'$pmVselfRefs'(K, H, G, Ref, T) :-
    arg(K, H, X),
    arg(K, G, Y),
    arg(K, Ref, R),
    arg(K, T, Z),
    (   X == Y
    ->  Z = R
    ;   '$pmVrefMode'(R, Y, Z)
    ),
    K1 is K - 1,
    '$pmVselfRefs'(K1, H, G, Ref, T).

'$pmVrefArgs'(0, _, _, _) :-
    !.
'$pmVrefArgs'(K, G, Ref, T) :-
    arg(K, G, X),
    arg(K, Ref, R),
    '$pmVrefMode'(R, X, Z),
    arg(K, T, Z),
    K1 is K - 1,
    '$pmVrefArgs'(K1, G, Ref, T).

'$pmVrefMode'(R, X, -) :-
    var(X),
    R = -,
    !.
'$pmVrefMode'(R, X, -) :-
    var(X),
    R = 0,
    !.
'$pmVrefMode'(R, X, +) :-
    R = 0,
    '$pmVbound'(X),
    !.
'$pmVrefMode'(R, X, +) :-
    R = +,
    '$pmVbound'(X),
    !.
'$pmVrefMode'(_, _, ?).

% '$pmVsharedVars'(Goal): a plain variable met twice in the goal becomes a marker, so
% it counts as fresh in none of its places.
'$pmVsharedVars'(G) :-
    '$pmVshared'(G, [], _).

'$pmVshared'(X, S, S2) :-
    var(X),
    !,
    '$pmVsharedVar'(X, S, S2).
'$pmVshared'(X, S, S) :-
    atomic(X),
    !.
'$pmVshared'(X, S, S) :-
    X = '$Var'(_),
    !.
'$pmVshared'(X, S, S2) :-
    functor(X, _, A),
    '$pmVsharedArgs'(A, X, S, S2).

'$pmVsharedArgs'(0, _, S, S) :-
    !.
'$pmVsharedArgs'(K, X, S, S2) :-
    arg(K, X, Y),
    '$pmVshared'(Y, S, S1),
    K1 is K - 1,
    '$pmVsharedArgs'(K1, X, S1, S2).

'$pmVsharedVar'(X, S, S) :-
    '$p0memberEq'(X, S),
    !,
    X = '$Var'(_).
'$pmVsharedVar'(X, S, [X|S]).

% '$pmVbindingGoal'(Goal): a builtin that instantiates its arguments, or an extern.
'$pmVbindingGoal'(G) :-
    builtin(G),
    !,
    functor(G, N, _),
    '$pmVbindingBuiltin'(N, G),
    '$pmVnotDollar'(N).
'$pmVbindingGoal'(G) :-
    extern(G).

'$pmVbindingBuiltin'(N, _) :-
    pmVuPred(N),
    !,
    fail.
'$pmVbindingBuiltin'(_, X = Y) :-
    !,
    '$pmVunifyModes'(X, Y).
'$pmVbindingBuiltin'(_, X == Y) :-
    !,
    '$pmVunifyModes'(X, Y).
'$pmVbindingBuiltin'(_, unify_with_occurs_check(X, Y)) :-
    !,
    '$pmVunifyModes'(X, Y).
'$pmVbindingBuiltin'(_, _).

% '$pmVboundArgs'(Goal, Positions): a builtin that may leave some of its arguments as
% they were, and the arguments that its success does instantiate. findall/3 binds
% neither its template nor its goal, copy_term/2 copies a variable to a variable, and a
% stored value or record may itself be a variable.
'$pmVboundArgs'(findall(_, _, _), [3]).
'$pmVboundArgs'(copy_term(_, _), []).
'$pmVboundArgs'(setval(_, _), [1]).
'$pmVboundArgs'(recorda(_, _, _), [1, 3]).
'$pmVboundArgs'(recordz(_, _, _), [1, 3]).
'$pmVboundArgs'(recorded(_, _, _), [1, 3]).

'$pmVbindSome'([], _).
'$pmVbindSome'([K|Ks], G) :-
    arg(K, G, X),
    '$pmVbind'(X),
    '$pmVbindSome'(Ks, G).

'$pmVunifyModes'(X, Y) :-
    '$pmVbound'(X),
    !,
    '$pmVbind'(Y).
'$pmVunifyModes'(X, Y) :-
    '$pmVbound'(Y),
    '$pmVbind'(X).

'$pmVnotDollar'(N) :-
    name(N, [36|_]),
    !,
    fail.
'$pmVnotDollar'(_).

% The builtins whose calls are not taken to instantiate their arguments.
pmVuPred(ttyread).
pmVuPred(read).
pmVuPred(display).
pmVuPred(write).
pmVuPred(writeq).
pmVuPred(write0).
pmVuPred(catch).
pmVuPred(\=).
pmVuPred(/=).
pmVuPred(var).
pmVuPred(arg).
pmVuPred(nth).
pmVuPred(\==).
pmVuPred(/==).
pmVuPred(@<).
pmVuPred(@=<).
pmVuPred(@>).
pmVuPred(@>=).
pmVuPred(compare).
pmVuPred(setof).
pmVuPred(bagof).
pmVuPred(^).

% '$pmVcheck'(Head): a local predicate's declared modes merged with its call modes,
% warned where they contradict, and declared; the program's own modes are kept in the
% '$pmVown' slot. A local predicate that a meta-call of the module may reach is called
% with modes nobody sees, so its modes stay as declared.
'$pmVcheck'(H) :-
    '$pmVmetaReached'(H),
    !.
'$pmVcheck'(H) :-
    functor(H, N, A),
    '$cbget'('$pmVout', '$pmVref', N / A, Ref),
    predicate(H, _, local, _, Modes, _),
    functor(T, N, A),
    '$pmVmergeArgs'(A, Modes, Ref, T),
    '$cbput'('$pmVout', '$pmVown', N / A, Modes),
    '$pmVdeclare'(A, T).

% '$pmVownModes'(Head, Modes, Own): the modes the program declared for the predicate of
% Modes, its modes now: those kept before mode analysis refined them, else Modes.
'$pmVownModes'(H, _, Own) :-
    \+ '$pVoptOn'(allpublic),
    functor(H, N, A),
    '$cbget'('$pmVout', '$pmVown', N / A, Own),
    Own \== '$end_',
    !.
'$pmVownModes'(_, Mo, Mo).

% '$pmVmetaReached'(Head): the predicate's name and arity stand as a term inside an
% argument of a clause head or of a body goal of the module, as the goal of findall/3,
% call/1 or catch/2 or as data that becomes a goal.
'$pmVmetaReached'(H) :-
    functor(H, N, A),
    '$pVpredicate'(P),
    clause(P, B),
    '$pmVmentionedIn'(P, B, N, A),
    !.

'$pmVmentionedIn'(P, _, N, A) :-
    '$pmVargMentions'(P, N, A),
    !.
'$pmVmentionedIn'(_, B, N, A) :-
    '$pmVbodyMentions'(B, N, A).

'$pmVbodyMentions'(B, _, _) :-
    var(B),
    !,
    fail.
'$pmVbodyMentions'((X, _), N, A) :-
    '$pmVbodyMentions'(X, N, A),
    !.
'$pmVbodyMentions'((_, Y), N, A) :-
    !,
    '$pmVbodyMentions'(Y, N, A).
'$pmVbodyMentions'((X -> _), N, A) :-
    '$pmVbodyMentions'(X, N, A),
    !.
'$pmVbodyMentions'((_ -> Y), N, A) :-
    !,
    '$pmVbodyMentions'(Y, N, A).
'$pmVbodyMentions'(G, N, A) :-
    '$pmVargMentions'(G, N, A).

'$pmVargMentions'(G, N, A) :-
    nonvar(G),
    \+ atomic(G),
    functor(G, _, K),
    for(I, 1, K),
    arg(I, G, X),
    '$pmVmentions'(X, N, A),
    !.

'$pmVmentions'(X, _, _) :-
    var(X),
    !,
    fail.
'$pmVmentions'(X, N, A) :-
    functor(X, N, A),
    !.
'$pmVmentions'(X, N, A) :-
    '$pmVargMentions'(X, N, A).

'$pmVmergeArgs'(0, _, _, _) :-
    !.
'$pmVmergeArgs'(K, Modes, Ref, T) :-
    arg(K, Modes, M),
    arg(K, Ref, R),
    (   '$pmVmerge'(M, R, X)
    ->  arg(K, T, X)
    ;   arg(K, T, ?),
        '$pEmessage'(1, 'Questionable mode', Modes)
    ),
    K1 is K - 1,
    '$pmVmergeArgs'(K1, Modes, Ref, T).

'$pmVmerge'(M, R, M) :-
    R = 0,
    !.
'$pmVmerge'(M, R, +) :-
    M == ?,
    R == +,
    !.
'$pmVmerge'(M, R, -) :-
    M == ?,
    R == -,
    !.
'$pmVmerge'(M, R, _) :-
    M == -,
    R == +,
    !,
    fail.
'$pmVmerge'(M, R, _) :-
    M == +,
    R == -,
    !,
    fail.
'$pmVmerge'(M, _, M).

'$pmVdeclare'(0, _) :-
    !.
'$pmVdeclare'(_, T) :-
    mode(T).
