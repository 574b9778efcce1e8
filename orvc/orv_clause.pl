% orv_clause.pl: the code of one clause. The head becomes one equation per argument in
% front of the body; the normaliser splits off the leading tests as the head part and
% flattens nested terms into temporaries; the head part is matched in two passes (input
% arguments against constants and structures first); the body is compiled goal by goal,
% its final call as a jump, a last call or a plain call. Unifications go through the
% state matrix. The operand tests decide how a term appears in the generated C.

% ---- head ----

% '$p2headGoals'(Head, Goals): an equation '$Var'(I) = Arg for each head argument, in
% order; none after a table lookup, which has matched the arguments.
'$p2headGoals'(_, true) :-
    getval('$pMpIndexingLevel', 2),
    !.
'$p2headGoals'(H, G) :-
    functor(H, _, N),
    '$p2argGoals'(N, H, G).

'$p2argGoals'(0, _, true) :-
    !.
'$p2argGoals'(N, H, (R, '$Var'(N) = A)) :-
    arg(N, H, A),
    M is N - 1,
    '$p2argGoals'(M, H, R).

% The head part is the head's equations and the tests that begin the body. Equations
% unify in any order, so the first pass may match an input argument before the equations
% in front of it, and an output argument's equation may move behind the equations after
% it; no equation moves across a test. State head holds until the first goal that is no
% equation: the equations after it are goals of the body, compiled in place in order.
'$p2head'(G) :-
    '$p2headEquations'(G, head, _, Es, []),
    '$p2lateList'(Es, Late, _),
    setval('$p2lateTemps', Late),
    '$p2headPass1'(G, head, _),
    '$p2outputLast'(G, G2),
    '$p2headPass2'(G2, head, _).

% '$p2headEquations'(Goals, State0, State, Es0, Es): the equations of the head part that
% begin Goals, in order, in the difference list Es0 - Es.
'$p2headEquations'(_, body, body, Es, Es) :-
    !.
'$p2headEquations'(G, S, S, Es, Es) :-
    G == true,
    !.
'$p2headEquations'((A, B), S0, S, Es0, Es) :-
    !,
    '$p2headEquations'(A, S0, S1, Es0, Es1),
    '$p2headEquations'(B, S1, S, Es1, Es).
'$p2headEquations'(G, S, S, [G|Es], Es) :-
    nonvar(G),
    G = (_ = _),
    !.
'$p2headEquations'(_, _, body, Es, Es).

% '$p2lateList'(Equations, Late, Input): Late holds the temporaries of the equations
% that no equation of an input argument follows: the second pass builds them where they
% stand, once the arguments before them have matched, so that a head that fails there
% builds nothing and a variable that those arguments bind first is bound at once.
% Input is yes when the equations hold one of an input argument.
'$p2lateList'([], [], no).
'$p2lateList'([E|Es], Late, In) :-
    '$p2lateList'(Es, Late1, In1),
    '$p2lateStep'(E, In1, Late1, Late, In).

'$p2lateStep'(L = T, _, Late, Late, yes) :-
    nonvar(L),
    L = '$Var'(V),
    '$p2inputArg'(V, T),
    !.
'$p2lateStep'(L = _, no, Late, [N|Late], no) :-
    nonvar(L),
    L = '$Tmp'(N),
    !.
'$p2lateStep'(_, In, Late, Late, In).

% '$p2headPass1'(Goals, State0, State): the first pass: input arguments matched against
% their constants and structures, the temporaries of the equations before the first test
% built but for the late ones, nothing else compiled yet. A temporary after a test is
% built where it stands, in the second pass: built first, it would be held across the
% test's builtin call, where a collection can move its term.
'$p2headPass1'(G, S, S) :-
    G == true,
    !.
'$p2headPass1'((A, B), S0, S) :-
    !,
    '$p2headPass1'(A, S0, S1),
    '$p2headPass1'(B, S1, S).
'$p2headPass1'('$Var'(V) = T, head, head) :-
    '$p2inputArg'(V, T),
    !,
    '$p2matchArg'(V, T),
    pWline.
'$p2headPass1'('$Tmp'(N) = T, head, head) :-
    !,
    '$p2earlyTemp'(N, T).
'$p2headPass1'(G, S0, S) :-
    '$p2headState'(G, S0, S).

% '$p2earlyTemp'(N, T), '$p2lateTemp'(N, T): temporary N built of T in the first pass,
% or in the second when it is late.
'$p2earlyTemp'(N, _) :-
    '$p2isLate'(N),
    !.
'$p2earlyTemp'(N, T) :-
    '$p2buildTemp'(N, T).

'$p2lateTemp'(N, T) :-
    '$p2isLate'(N),
    !,
    '$p2buildTemp'(N, T).
'$p2lateTemp'(_, _).

'$p2isLate'(N) :-
    getval('$p2lateTemps', Late),
    member(N, Late),
    !.

'$p2buildTemp'(N, T) :-
    '$pMuBuild'(T, N),
    '$paVmarkTerm'(T).

% '$p2headState'(Goal, State0, State): an equation keeps the state; any other goal ends
% the head.
'$p2headState'(G, S, S) :-
    nonvar(G),
    G = (_ = _),
    !.
'$p2headState'(_, _, body).

% '$p2outputLast'(Goals, Goals2): the equation of each output argument (mode -) moved
% behind the equations that follow it.
'$p2outputLast'((E, B), G2) :-
    nonvar(E),
    E = ('$Var'(V) = _),
    '$paVargMode'(V, 0, _, -),
    !,
    '$p2outputLast'(B, B2),
    '$p2behindEquations'(B2, E, G2).
'$p2outputLast'((A, B), (A, B2)) :-
    !,
    '$p2outputLast'(B, B2).
'$p2outputLast'(G, G).

% '$p2behindEquations'(Goals, E, G): E put behind the equations that begin Goals, in
% front of the first other goal.
'$p2behindEquations'((A, B), E, (A, G)) :-
    nonvar(A),
    A = (_ = _),
    !,
    '$p2behindEquations'(B, E, G).
'$p2behindEquations'(A, E, (A, E)) :-
    nonvar(A),
    A = (_ = _),
    !.
'$p2behindEquations'(B, E, (E, B)).

% '$p2headPass2'(Goals, State0, State): the second pass: what the first left of the
% input arguments, then every other goal of the head part in line, in order, the late
% temporaries among them.
'$p2headPass2'(G, S, S) :-
    G == true,
    !.
'$p2headPass2'((A, B), S0, S) :-
    !,
    '$p2headPass2'(A, S0, S1),
    '$p2headPass2'(B, S1, S).
'$p2headPass2'('$Var'(V) = T, head, head) :-
    '$p2inputArg'(V, T),
    !,
    '$p2matchRest'(V, T),
    write(';'),
    nl.
'$p2headPass2'('$Tmp'(N) = T, head, head) :-
    !,
    '$p2lateTemp'(N, T).
'$p2headPass2'(G, S0, S) :-
    '$p2headState'(G, S0, S),
    '$p2inline'(G).

% '$p2inputArg'(V, T): '$Var'(V) = T is the equation of an input argument of the head,
% which pass 1 may match before the goals in front of it. An equation of any other
% variable is a goal of the body and keeps its place among the tests.
'$p2inputArg'(V, _) :-
    getval('$paVmode', Ms),
    functor(Ms, _, A),
    V > A,
    !,
    fail.
'$p2inputArg'(V, _) :-
    '$paVargMode'(V, 0, _, M),
    member(M, [?, -]),
    !,
    fail.
'$p2inputArg'(_, T) :-
    atomic(T),
    !.
'$p2inputArg'(_, T) :-
    nonvar(T),
    functor(T, F, _),
    F \== '$Var',
    F \== '$Tmp'.

% '$p2inputSub'(V, J, X): argument J of input argument V, a constant term X, is matched
% in the first pass, unless its mode there is ? or -.
'$p2inputSub'(V, J, _) :-
    '$paVargMode'(V, J, _, M),
    member(M, [?, -]),
    !,
    fail.
'$p2inputSub'(_, _, X) :-
    '$p2operandTerm'(X).

% '$p2matchArg'(V, T): the first pass's match of input argument V with T: a constant, or
% an argument whose modes say so, unified whole; a structure tested for its type and
% functor, then its arguments that the first pass takes ('$p2matchInputs').
'$p2matchArg'(V, T) :-
    atomic(T),
    !,
    '$p2unify'('$Var'(V), T).
'$p2matchArg'(V, T) :-
    '$paVheadModes'(V),
    !,
    '$p2unify'('$Var'(V), T).
'$p2matchArg'(V, T) :-
    '$paVuMark'(T, V, T2),
    !,
    '$p2matchArg'(V, T2).
'$p2matchArg'(V, T) :-
    '$pMuDeref'(V),
    functor(T, _, N),
    '$p2cutRef'(L),
    '$pMuTypeTest'(V, T, N, L),
    '$p2matchInputs'(0, N, T, V).

% '$p2matchRest'(V, T): the second pass's part of input argument V: the arguments of its
% structure that the first pass left ('$p2matchOthers').
'$p2matchRest'(_, T) :-
    atomic(T),
    !.
'$p2matchRest'(V, _) :-
    '$paVheadModes'(V),
    !.
'$p2matchRest'(V, T) :-
    functor(T, _, N),
    '$p2matchOthers'(0, N, T, V).

% '$p2matchInputs'(I, N, T, V): arguments I+1 to N of structure T that the first pass
% takes, unified with those of argument V.
'$p2matchInputs'(N, N, _, _) :-
    !.
'$p2matchInputs'(I, N, T, V) :-
    J is I + 1,
    arg(J, T, X),
    '$p2matchInput'(X, V, J),
    '$p2matchInputs'(J, N, T, V).

'$p2matchInput'(X, V, J) :-
    '$p2inputSub'(V, J, X),
    !,
    '$p2unifyArgs'(X, V, J).
'$p2matchInput'(_, _, _).

% '$p2matchOthers'(I, N, T, V): arguments I+1 to N of structure T that it leaves.
'$p2matchOthers'(N, N, _, _) :-
    !.
'$p2matchOthers'(I, N, T, V) :-
    J is I + 1,
    arg(J, T, X),
    '$p2matchOther'(X, V, J),
    '$p2matchOthers'(J, N, T, V).

'$p2matchOther'(X, V, J) :-
    '$p2inputSub'(V, J, X),
    !.
'$p2matchOther'(X, V, J) :-
    '$p2unifyArgs'(X, V, J).

% '$p2inline'(Goals): goals of the head part compiled in place, a statement line each.
'$p2inline'(G) :-
    var(G),
    !,
    '$p2emit'(G),
    pWline.
'$p2inline'((A, B)) :-
    !,
    '$p2inline'(A),
    '$p2inline'(B).
'$p2inline'(true) :-
    !.
'$p2inline'(G) :-
    '$p2emit'(G),
    pWline.

% '$p2emit'(Goal): the code of a goal; the bindings its compilation made are undone,
% only what it wrote and the global values stay.
'$p2emit'(G) :-
    '$p2goal'(G),
    fail.
'$p2emit'(_).

% ---- body ----

% '$p2flatten'(Body, Goals): the conjunction nested to the right, true goals left out.
'$p2flatten'((A, B), F) :-
    !,
    '$p2flatten'(A, FA),
    '$p2flatten'(B, FB),
    '$p2conjAppend'(FA, FB, F).
'$p2flatten'(G, G).

'$p2conjAppend'(X, Y, Y) :-
    X == true,
    !.
'$p2conjAppend'(X, Y, X) :-
    Y == true,
    !.
'$p2conjAppend'((A, B), Y, (A, Z)) :-
    !,
    '$p2conjAppend'(B, Y, Z).
'$p2conjAppend'(X, Y, (X, Y)).

% The goals between an if-then's mark and its commit leave nothing behind: what follows
% the commit goes on with the state of the mark's moment; after the commit of a
% disjunction's clause, as after a cut, none of the clause's choice points is left.
'$p2lastCall'((C, B), Last, LC) :-
    C == '$Scond',
    '$p2afterCommit'(B, 0, R),
    !,
    '$p2lastCall'(R, Last, LC).
'$p2lastCall'((C, R), _, LC) :-
    C == '$ScutOr',
    !,
    '$p2lastCall'(R, yes, LC).
'$p2lastCall'((_, (C, R)), _, LC) :-
    C == !,
    !,
    '$p2lastCall'(R, yes, LC).
'$p2lastCall'((A, B), Last, LC) :-
    '$pVtailGoal'(A, Last, yes),
    !,
    '$p2lastCall'(B, yes, LC).
'$p2lastCall'((_, B), _, LC) :-
    !,
    '$p2lastCall'(B, no, LC).
'$p2lastCall'(G, Last, tro) :-
    nonvar(G),
    '$pVselfCall'(G),
    '$p2troAllowed'(Last),
    !.
'$p2lastCall'(G, Last, lco) :-
    '$p2lcoAllowed'(Last),
    nonvar(G),
    '$pVdeclared'(G),
    \+ '$pVcutThrough'(G),
    !.
'$p2lastCall'(_, _, nolco).

% '$p2afterCommit'(Goals, Depth, Rest): Rest follows the commit that matches a mark
% Depth + 1 levels out; true when the commit ends the body.
'$p2afterCommit'(G, 0, true) :-
    G == '$Scut',
    !.
'$p2afterCommit'((G, R), D, Rest) :-
    G == '$Scut',
    !,
    '$p2afterNested'(D, R, Rest).
'$p2afterCommit'((G, R), D, Rest) :-
    G == '$Scond',
    !,
    D1 is D + 1,
    '$p2afterCommit'(R, D1, Rest).
'$p2afterCommit'((_, R), D, Rest) :-
    '$p2afterCommit'(R, D, Rest).

'$p2afterNested'(0, R, R) :-
    !.
'$p2afterNested'(D, R, Rest) :-
    D1 is D - 1,
    '$p2afterCommit'(R, D1, Rest).

% '$p2troAllowed'(Last): a self-recursive last call may reuse the frame: no alternative
% of the clause is pending at it, or the predicate never leaves one.
'$p2troAllowed'(yes) :-
    !.
'$p2troAllowed'(_) :-
    getval('$pVhead', H),
    '$cbget'('$pVtail', 0, H, yes).

% '$p2lcoAllowed'(Last): a last call of another predicate may: the predicate never
% leaves an alternative, or, under the option small, none is pending at the call.
'$p2lcoAllowed'(yes) :-
    '$pVoptOn'(small),
    !.
'$p2lcoAllowed'(_) :-
    getval('$pVhead', H),
    '$cbget'('$pVtail', 0, H, yes).

% '$p2body'(Goals, Last, LC): the body goal by goal: control goals in line; a call that
% only a final !, fail or both follow continues with an engine step that does them;
% any other call ends the function, and its continuation pN goes on; then the last.
'$p2body'((A, B), Last, LC) :-
    '$pVcontrolGoal'(A),
    !,
    '$p2emit'(A),
    '$pVtailGoal'(A, Last, L2),
    '$p2body'(B, L2, LC).
'$p2body'((X, C), _, _) :-
    C == !,
    '$paVnotInOr',
    !,
    '$pMpcp'(-3),
    '$pMpgsSync',
    '$p2goal'(X).
'$p2body'((X, (C, F)), _, _) :-
    C == !,
    F == fail,
    !,
    '$pMpcp'(-4),
    '$pMpgsSync',
    '$p2goal'(X).
'$p2body'((X, F), _, _) :-
    F == fail,
    !,
    '$pMpcp'(-2),
    '$pMpgsSync',
    '$p2goal'(X).
'$p2body'((A, B), Last, LC) :-
    !,
    '$p2incr'('$p2Pccount', N),
    '$pMpcp'(N),
    '$p2emit'(A),
    '$pVtailGoal'(A, Last, L2),
    '$p2endBlock'(N),
    '$p2body'(B, L2, LC).
'$p2body'(G, Last, LC) :-
    '$p2lastGoal'(G, Last, LC).

% '$p2lastGoal'(Goal, Last, LC): the body's last goal and the clause's exit: an exit
% after a goal in line, a meta-call, the jump of a self-recursive last call (tro), a
% last call (lco), or a call that continues with the clause's caller.
'$p2lastGoal'(G, _, _) :-
    G == true,
    !,
    '$pMpexit'.
'$p2lastGoal'(G, _, _) :-
    '$pVcontrolGoal'(G),
    !,
    '$p2goal'(G),
    '$pMpexit'.
'$p2lastGoal'(G, _, _) :-
    '$p2metaCall'(G),
    !,
    '$pMpcp'(-1),
    '$p2goal'(G).
'$p2lastGoal'(G, _, tro) :-
    !,
    getval('$p2Pnv', NV),
    '$pMptroenv'(NV),
    setval('$p2Ptro', yes),
    '$paVheadEqs'(G),
    setval('$p2Ptro', no),
    '$pMppopenv'(NV),
    '$pEnote'('Tail recursion has been eliminated.'),
    '$pMptrocall'(G).
'$p2lastGoal'(G, _, lco) :-
    !,
    '$pEnote'('Last call optimized.'),
    setval('$p2Plastgoal', yes),
    '$p2goal'(G).
'$p2lastGoal'(G, _, _) :-
    '$pMpcp'(-1),
    '$p2goal'(G).

% ---- goals ----

% '$p2goal'(Goal): the statements of one goal: a meta-call, fail, a unification, cut,
% arithmetic, term comparisons, negation, the marks and commits of if-thens, a call.
'$p2goal'(G) :-
    '$p2isVarOperand'(G),
    '$pMpgsSync',
    '$p2call'(G),
    !,
    setval('$p2Ptype', inbody).
'$p2goal'(fail) :-
    !,
    write('_cPfail();'),
    nl.
'$p2goal'(true) :-
    !.
'$p2goal'(X = Y) :-
    !,
    '$p2unify'(X, Y).
'$p2goal'(!) :-
    !,
    '$pMpcut',
    write(';'),
    nl.
'$p2goal'(G) :-
    '$p2arithGoal'(G, F),
    '$pMpgsSync',
    arg(1, G, A),
    arg(2, G, B),
    '$p2cutRef'(L),
    '$pMuArith'(F, A, B, L),
    !.
'$p2goal'(X == Y) :-
    !,
    '$p2cutRef'(L),
    pWcexpr('_cUeq'(X, Y, '$Lab'(L))),
    write(';'),
    nl.
'$p2goal'(X \== Y) :-
    !,
    '$p2cutRef'(L),
    pWcexpr('_cUneq'(X, Y, '$Lab'(L))),
    write(';'),
    nl.
'$p2goal'(X /== Y) :-
    !,
    '$p2cutRef'(L),
    pWcexpr('_cUneq'(X, Y, '$Lab'(L))),
    write(';'),
    nl.
'$p2goal'(\+ X) :-
    !,
    '$pMpgsSync',
    '$p2not'(X).
'$p2goal'('$SinCalled'(G)) :-
    !,
    getval('$paVinCalled', C),
    setval('$paVinCalled', yes),
    '$p2goal'(G),
    setval('$paVinCalled', C).
'$p2goal'('$Scond') :-
    !,
    '$pMpgsSync',
    pWcexpr('_cPcond(p,cf)'),
    write(';'),
    nl,
    setval('$p2Ptype', inbody).
'$p2goal'('$Scut') :-
    !,
    '$pMpgsSync',
    pWcexpr('_cPcommit(p,cf)'),
    write(';'),
    nl.
'$p2goal'('$ScondCut') :-
    !,
    '$pMpgsSync',
    pWcexpr('_cPcondcut(p,cf)'),
    write(';'),
    nl.
'$p2goal'('$ScutOr') :-
    !,
    '$paVsetCut',
    pWcexpr('_cPcut(p,cf)'),
    write(';'),
    nl.
'$p2goal'(G) :-
    '$paVtmpCount'(S),
    '$pMpgsSync',
    '$p2call'(G),
    !,
    setval('$p2Ptype', inbody),
    '$paVsetTmpCount'(S).

% '$p2metaCall'(Goal): call/1, or a goal that is a variable.
'$p2metaCall'(G) :-
    nonvar(G),
    G = call(_),
    !.
'$p2metaCall'(G) :-
    '$p2isVarOperand'(G).

% '$p2call'(Goal): a meta-call, or a call whose arguments are made operands first.
'$p2call'(G) :-
    '$p2isVarOperand'(G),
    !,
    '$p2exec'(G).
'$p2call'(call(X)) :-
    !,
    '$p2exec'(X).
'$p2call'(G) :-
    '$pEcallType'(G, T0),
    '$p2callCulprit'(T0, G, T),
    functor(G, N, A),
    functor(G2, N, A),
    '$p2callArgs'(G, 0, A, G2),
    '$p2cutRef'(L),
    '$pMpcall'(G2, L, T),
    '$paVmarkTerm'(G).

% '$p2callCulprit'(Type, Goal, Type2): a call of the clause's own body that no predicate
% may answer carries its goal as the report of an undefined call shows it (the clause's
% variables as slots), taken before its arguments are built. The report of a goal that
% runs as part of a called term (in an if-then, a generated disjunction or a negation),
% or whose arguments were built before (into temporaries), copies the goal called, as
% the interpreter copies the term a control construct calls; its noted source is taken
% all the same, so that a later goal of the same form finds its own.
'$p2callCulprit'(external, G, extern(K)) :-
    getval('$paVinCalled', no),
    '$p2sourceGoal'(G, S),
    !,
    '$pMuGoal'(S, K).
'$p2callCulprit'(external, G, extern) :-
    !,
    ( '$p2sourceGoal'(G, _) -> true ; true ).
'$p2callCulprit'(T, _, T).

% '$p2sourceGoal'(G, S): the goal S as the clause wrote it: G itself, or for a goal whose
% arguments were built into temporaries before it, the goal noted when they were
% ('$p2noteSource'/2), taken once, in the order of the clause.
'$p2sourceGoal'(G, G) :-
    \+ '$p2holdsOperand'(G, '$Tmp'(_)),
    !.
'$p2sourceGoal'(G, S) :-
    getval('$p2Psources', L),
    '$p2takeSource'(L, G, S, L2),
    !,
    setval('$p2Psources', L2).

'$p2takeSource'([K - S|L], G, S, L) :-
    \+ K \= G,
    !.
'$p2takeSource'([E|L], G, S, [E|L2]) :-
    '$p2takeSource'(L, G, S, L2).

% '$p2noteSource'(G2, G): G2, whose arguments are built into temporaries before it, is
% the goal G of the clause.
'$p2noteSource'(G2, G) :-
    getval('$p2Psources', L),
    '$p2append'(L, [G2 - G], L2),
    setval('$p2Psources', L2).

'$p2append'([], L, L).
'$p2append'([X|L1], L2, [X|L3]) :-
    '$p2append'(L1, L2, L3).

% '$p2holdsOperand'(T, Op): a subterm of T is an instance of the operand Op.
'$p2holdsOperand'(X, _) :-
    var(X),
    !,
    fail.
'$p2holdsOperand'(X, Op) :-
    \+ X \= Op,
    !.
'$p2holdsOperand'(X, Op) :-
    compound(X),
    functor(X, _, N),
    '$p2argHoldsOperand'(N, X, Op).

'$p2argHoldsOperand'(I, X, Op) :-
    I > 0,
    arg(I, X, A),
    (   '$p2holdsOperand'(A, Op)
    ->  true
    ;   I1 is I - 1,
        '$p2argHoldsOperand'(I1, X, Op)
    ).

% '$p2exec'(Term): the meta-call of a term, built into a temporary first unless a
% variable or a temporary holds it; a term built here, a temporary's too, is a goal whose
% name the compiler has seen.
'$p2exec'(G) :-
    nonvar(G),
    G = '$Var'(_),
    !,
    '$pMpgsSync',
    pWcexpr('_cPexec'(G)),
    write(';'),
    nl.
'$p2exec'(G) :-
    nonvar(G),
    G = '$Tmp'(_),
    !,
    '$pMpexec'(G).
'$p2exec'(G) :-
    '$paVnewTmp'(T),
    '$p2unify'(T, G),
    '$pMpexec'(T).

% '$p2callArgs'(Goal, I, N, Goal2): Goal2 has an operand for each argument after the
% I-th of Goal, a term built into a temporary where it needs one.
'$p2callArgs'(_, N, N, _) :-
    !.
'$p2callArgs'(G, I, N, G2) :-
    J is I + 1,
    arg(J, G, X),
    '$p2unifyTmp'(X, T),
    arg(J, G2, T),
    '$p2callArgs'(G, J, N, G2).

% The code that builds the tests' arguments comes before the condition that holds them.
'$p2not'(X) :-
    '$p2notArgs'(X, X2),
    '$pMpif',
    '$p2notGoals'(X2),
    '$p2cutRef'(L),
    '$pMpreturn'(L).

% '$p2notArgs'(Conj, Conj2): each test of a negation with operands for its arguments.
'$p2notArgs'((A, B), (A2, B2)) :-
    !,
    '$p2notArgs'(A, A2),
    '$p2notArgs'(B, B2).
'$p2notArgs'(X, X2) :-
    functor(X, N, A),
    functor(X2, N, A),
    '$p2callArgs'(X, 0, A, X2).

% '$p2notGoals'(Conj): the tests of a negation, joined by &&.
'$p2notGoals'((A, B)) :-
    !,
    '$p2notGoals'(A),
    '$pMpand',
    '$p2notGoals'(B).
'$p2notGoals'(X) :-
    '$pMpbuiltinTest'(X).

% '$p2Pcall1'(Goal): the C call of a builtin: its C name and its arguments' values.
'$p2Pcall1'(G) :-
    functor(G, N, A),
    pWfuncName(N, A),
    pWlpar,
    '$p2Pcall1Args'(G, 0, A),
    pWrpar.

'$p2Pcall1Args'(_, N, N) :-
    !.
'$p2Pcall1Args'(G, I, N) :-
    J is I + 1,
    arg(J, G, X),
    pWrvalue(X),
    '$p2Pcall1Sep'(J, N),
    '$p2Pcall1Args'(G, J, N).

'$p2Pcall1Sep'(J, N) :-
    J =\= N,
    !,
    pWcomma.
'$p2Pcall1Sep'(_, _).

% ---- body normalisation ----

% '$p2normBody'(Body, HeadPart, Rest): the tests that begin Body are the head part;
% both normalised.
'$p2normBody'(B, G1, G2) :-
    nonvar(B),
    '$p2split'(_, B, Guard, Rest),
    '$p2normConj'(Rest, G2),
    '$p2normConj'(Guard, G1).

% '$p2split'(Flag, Body, Guard, Rest): Guard holds the tests that begin Body, Rest the
% goals from the first other goal on, which binds Flag.
'$p2split'(F, B, true, B) :-
    nonvar(F),
    !.
'$p2split'(F, B, (GP, GQ), (RP, RQ)) :-
    nonvar(B),
    B = (P, Q),
    !,
    '$p2split'(F, P, GP, RP),
    '$p2split'(F, Q, GQ, RQ).
'$p2split'(_, B, B, true) :-
    '$p2testGoal'(B),
    !.
'$p2split'(no, B, true, B).

% '$p2testGoal'(Goal): a goal of the head part: true, a type test, a unification, a
% term comparison or an arithmetic comparison (not is/2).
'$p2testGoal'(G) :-
    G == true,
    !.
'$p2testGoal'(G) :-
    nonvar(G),
    functor(G, F, 1),
    member(F, [var, nonvar, atom, atomic, integer, float]),
    !.
'$p2testGoal'(G) :-
    nonvar(G),
    functor(G, F, 2),
    '$p2testOp'(F).

'$p2testOp'(F) :-
    member(F, [=, ==, \==, /==]),
    !.
'$p2testOp'(F) :-
    F \== is,
    member(F, [is, =:=, =\=, =/=, <, >, =<, >=]).

% '$p2arithGoal'(Goal, F): is/2 or an arithmetic comparison, named F.
'$p2arithGoal'(G, F) :-
    nonvar(G),
    functor(G, F, 2),
    member(F, [is, =:=, =\=, =/=, <, >, =<, >=]),
    !.

% '$p2normConj'(Goals, Norm): each goal normalised: unifications into bindings,
% arguments flattened into temporaries, if-thens given their marks and commits,
% negations their tests.
'$p2normConj'(B, (RP, RQ)) :-
    nonvar(B),
    B = (P, Q),
    !,
    '$p2normConj'(P, RP),
    '$p2normConj'(Q, RQ).
% An if-then's condition is marked where it starts, and its commit cuts back to the
% mark, so that choice points made before the condition stay; the failure label in the
% condition is then the newest choice point, the mark. A condition compiled in line
% needs neither. Only the if-then that is the whole body of a generated disjunction's
% clause commits with a cut of the clause, which takes the disjunction's own choice
% point: its condition began before that was made.
'$p2normConj'(B, R) :-
    nonvar(B),
    B = (C -> T),
    !,
    getval('$p2Pcommit', K),
    setval('$p2Pcommit', mark),
    '$p2normConj'(C, RC0),
    '$p2condCuts'(RC0, RC1),
    '$p2markCalled'(RC1, RC),
    '$p2normThen'(T, RT0),
    '$p2markCalled'(RT0, RT),
    '$p2commit'(K, RC, RT, R).
'$p2normConj'(B, R) :-
    nonvar(B),
    B = not(G),
    !,
    '$p2normGoal'(G, N),
    '$p2negate'(N, R).
'$p2normConj'(B, (Pre, \+ N)) :-
    nonvar(B),
    B = (\+ G),
    nonvar(G),
    G = (_, _),
    !,
    '$p2normNeg'(G, Pre, N).
'$p2normConj'(B, R) :-
    nonvar(B),
    B = (\+ G),
    !,
    '$p2normGoal'(G, N),
    '$p2negate'(N, R).
'$p2normConj'(B, R) :-
    !,
    '$p2normGoal'(B, R),
    !.

% '$p2markCalled'(Goals, Marked): the goals of an if-then run, consulted, as parts of
% the term that the control construct calls, so the report of an error there copies the
% values of their variables as a called goal's. The second operand of an arithmetic
% goal is wrapped in '$SinCalled'/1, which the arithmetic statement takes off; a call
% that no predicate may answer is wrapped whole, and compiled as a called goal.
'$p2markCalled'(G, G) :-
    var(G),
    !.
'$p2markCalled'((A, B), (A2, B2)) :-
    !,
    '$p2markCalled'(A, A2),
    '$p2markCalled'(B, B2).
'$p2markCalled'(G, G2) :-
    '$p2arithGoal'(G, F),
    arg(2, G, Y),
    \+ ( nonvar(Y), Y = '$SinCalled'(_) ),
    !,
    arg(1, G, X),
    G2 =.. [F, X, '$SinCalled'(Y)].
'$p2markCalled'(G, '$SinCalled'(G)) :-
    G \= '$SinCalled'(_),
    '$pEcallKind'(G, K),
    K == external,
    !.
'$p2markCalled'(G, G).

% '$p2commit'(Kind, Cond, Then, Goals): an if-then as its condition between '$Scond'
% and '$Scut' (a condition in line needs neither), or, when it commits with a cut, its
% then-branch after '$ScutOr'.
'$p2commit'(mark, RC, RT, (RC, RT)) :-
    '$p2inlineOnly'(RC),
    !.
'$p2commit'(mark, RC, RT, (('$Scond', RC), ('$Scut', RT))).
'$p2commit'(cut, RC, RT, (('$Scond', RC), ('$Scut', ('$ScutOr', RT)))) :-
    '$p2condCutIn'(RC),
    !.
'$p2commit'(cut, RC, RT, (RC, ('$ScutOr', RT))).

% '$p2condCuts'(Goals, Out): a cut among a condition's goals (those of the then-branches
% of the if-thens inside it among them) is the condition's own: it cuts back to the
% condition's mark. The cuts of inner conditions are theirs already.
'$p2condCuts'(G, G) :-
    var(G),
    !.
'$p2condCuts'((A, B), (A2, B2)) :-
    !,
    '$p2condCuts'(A, A2),
    '$p2condCuts'(B, B2).
'$p2condCuts'(G, '$ScondCut') :-
    G == !,
    !.
'$p2condCuts'(G, G).

% '$p2condCutIn'(Goals): a cut of the condition is among the goals, or a call of a
% generated disjunction, which passes its cuts on.
'$p2condCutIn'(G) :-
    G == '$ScondCut',
    !.
'$p2condCutIn'(G) :-
    nonvar(G),
    G = (A, B),
    !,
    ( '$p2condCutIn'(A) ; '$p2condCutIn'(B) ),
    !.
'$p2condCutIn'(G) :-
    nonvar(G),
    functor(G, N, _),
    atom(N),
    '$pVorName'(N).

% '$p2inlineOnly'(Goals): the goals are all compiled in line, so they leave no choice
% point for a commit to cut.
'$p2inlineOnly'((A, B)) :-
    !,
    '$p2inlineOnly'(A),
    '$p2inlineOnly'(B).
'$p2inlineOnly'(G) :-
    G == true,
    !.
'$p2inlineOnly'(G) :-
    G \== '$ScondCut',
    '$pVcontrolGoal'(G).

% '$p2commitKind'(Body): the if-then that the body is commits with a cut when the clause
% is a generated disjunction's; any other with a mark.
'$p2commitKind'(B) :-
    getval('$paVinOr', yes),
    nonvar(B),
    B = (_ -> _),
    !,
    setval('$p2Pcommit', cut).
'$p2commitKind'(_) :-
    setval('$p2Pcommit', mark).

% '$p2normThen'(Then, Norm): a then-branch normalised goal by goal.
'$p2normThen'(T, (RP, RQ)) :-
    nonvar(T),
    T = (P, Q),
    !,
    '$p2normThen'(P, RP),
    '$p2normThen'(Q, RQ).
% A negation or an if-then in a then-branch compiles in line as in a body: called as a
% goal, an if-then would keep a cut of its branch from the clause.
'$p2normThen'(T, R) :-
    nonvar(T),
    ( T = (\+ _)
    ; T = not(_)
    ; T = (_ -> _)
    ),
    !,
    '$p2normConj'(T, R).
'$p2normThen'(T, R) :-
    '$p2normGoal'(T, R).

% '$p2negate'(Norm, Goals): the negation of a normalised goal, after what it builds.
'$p2negate'((Y, X), (Y, \+ X)) :-
    !.
'$p2negate'(N, \+ N).

% '$p2normNeg'(Conj, Pre, Tests): the goals of a negated conjunction stay a conjunction
% of tests; what they need built comes before the negation.
'$p2normNeg'(G, (P1, P2), (N1, N2)) :-
    nonvar(G),
    G = (P, Q),
    !,
    '$p2normNeg'(P, P1, N1),
    '$p2normNeg'(Q, P2, N2).
'$p2normNeg'(G, Pre, N) :-
    '$p2normGoal'(G, R),
    '$p2normPre'(R, Pre, N).

% '$p2normPre'(Norm, Pre, Test): a normalised goal as what it builds and its test.
'$p2normPre'((Pre, N), Pre, N) :-
    !.
'$p2normPre'(N, true, N).

% '$p2normGoal'(Goal, Norm): a unification into bindings; arithmetic as it is; a simple
% builtin through call/1; a goal of simple arguments as it is; any other with its
% arguments built into temporaries first.
'$p2normGoal'(G, R) :-
    nonvar(G),
    G = (A = B),
    !,
    '$p2normUnify'(A, B, R).
'$p2normGoal'(G, G) :-
    '$p2arithGoal'(G, _),
    !.
'$p2normGoal'(G, R) :-
    nonvar(G),
    '$pVsimpleGoal'(G),
    !,
    '$p2normGoal'(call(G), R).
'$p2normGoal'(G, G) :-
    '$p2simpleArgs'(G),
    !.
'$p2normGoal'(G, (Pre, G2)) :-
    '$pVcontrolGoal'(G),
    functor(G, N, A),
    A > 0,
    !,
    functor(G2, N, A),
    '$p2flatArgs'(A, A, G, G2, Pre).
'$p2normGoal'(G, (Pre, G2)) :-
    !,
    functor(G, N, A),
    A > 0,
    !,
    functor(G2, N, A),
    '$p2goalArgs'(A, A, G, G2, Pre),
    '$p2noteSource'(G2, G).

% '$p2flatArgs'(I, M, G, G2, Pre): arguments I down to 1 of a control goal: simple
% operands kept, the others built into temporaries by Pre.
'$p2flatArgs'(0, _, _, _, true) :-
    !.
'$p2flatArgs'(I, M, G, G2, Pre) :-
    arg(I, G, X),
    '$p2simpleOperand'(X),
    !,
    arg(I, G2, X),
    I1 is I - 1,
    '$p2flatArgs'(I1, M, G, G2, Pre).
'$p2flatArgs'(I, M, G, G2, (P1, P2)) :-
    !,
    arg(I, G, X),
    arg(I, G2, T),
    '$paVnewTmp'(T),
    '$p2bindVar'(T, X, P1),
    I1 is I - 1,
    '$p2flatArgs'(I1, M, G, G2, P2).

% '$p2goalArgs'(I, M, G, G2, Pre): the same for a call, which also takes structures of
% simple operands as they are.
'$p2goalArgs'(0, _, _, _, true) :-
    !.
'$p2goalArgs'(I, M, G, G2, Pre) :-
    arg(I, G, X),
    '$p2simpleArgs'(X),
    !,
    arg(I, G2, X),
    I1 is I - 1,
    '$p2goalArgs'(I1, M, G, G2, Pre).
'$p2goalArgs'(I, M, G, G2, (P1, P2)) :-
    !,
    arg(I, G, X),
    arg(I, G2, T),
    '$paVnewTmp'(T),
    '$p2bindVar'(T, X, P1),
    I1 is I - 1,
    '$p2goalArgs'(I1, M, G, G2, P2).

% '$p2simpleArgs'(T): an immediate constant, or a term of simple operands.
'$p2simpleArgs'(G) :-
    '$p2immediate'(G),
    !.
'$p2simpleArgs'(G) :-
    !,
    functor(G, _, N),
    '$p2simpleArgList'(N, G).

'$p2simpleArgList'(0, _) :-
    !.
'$p2simpleArgList'(I, G) :-
    arg(I, G, X),
    '$p2simpleOperand'(X),
    I1 is I - 1,
    '$p2simpleArgList'(I1, G).

% '$p2normUnify'(A, B, Goals): A = B as bindings of variable operands: none for a fresh
% variable or terms that unify now, a binding of a variable, the arguments of two
% structures pair by pair; terms that never unify give fail, with a warning.
'$p2normUnify'(A, _, true) :-
    var(A),
    !.
'$p2normUnify'(_, B, true) :-
    var(B),
    !.
'$p2normUnify'(A, B, true) :-
    A = B,
    !.
'$p2normUnify'(A, B, R) :-
    '$p2isVarOperand'(A),
    !,
    '$p2bindVar'(A, B, R).
'$p2normUnify'(A, B, R) :-
    '$p2isVarOperand'(B),
    !,
    '$p2bindVar'(B, A, R).
'$p2normUnify'(A, B, R) :-
    \+ atomic(A),
    functor(A, F, N),
    functor(B, F, N),
    '$p2normArgs'(A, B, N, R),
    !.
'$p2normUnify'(A, B, fail) :-
    !,
    '$pEmessage'(1, 'replaced by fail:', A = B).

'$p2normArgs'(_, _, 0, true) :-
    !.
'$p2normArgs'(A, B, I, (R1, R2)) :-
    !,
    arg(I, A, X),
    arg(I, B, Y),
    '$p2normUnify'(X, Y, R1),
    I1 is I - 1,
    '$p2normArgs'(A, B, I1, R2).

% '$p2bindVar'(V, T, Goals): the binding V = T, the arguments of a structure that is no
% constant built into temporaries first.
'$p2bindVar'(V, _, true) :-
    var(V),
    !.
'$p2bindVar'(V, T, (V = T)) :-
    '$p2operandTerm'(T),
    !.
'$p2bindVar'(V, T, (Pre, (V = T2))) :-
    nonvar(T),
    functor(T, N, A),
    A > 0,
    !,
    functor(T2, N, A),
    '$p2flatArgs'(A, A, T, T2, Pre).
'$p2bindVar'(V, T, (V = T)).

% ---- unification ----

% '$p2unify'(X, Y): the code of X = Y for operands: two variables by the state matrix,
% a variable and a term, or a temporary that takes a value.
'$p2unify'(X, Y) :-
    X == Y,
    !.
'$p2unify'(X, _) :-
    var(X),
    !.
'$p2unify'(_, Y) :-
    var(Y),
    !.
'$p2unify'('$Var'(A), '$Var'(B)) :-
    '$paVget'(A, SA),
    '$paVget'(B, SB),
    '$p2umatrix'(SA, SB, R, N1, N2),
    !,
    '$pMuPreUnify'(A, R),
    '$p2cutRef'(L),
    '$pMuFirstRoutine'(A, R, R2),
    S =.. [R2, '$Var'(A), '$Var'(B), '$Lab'(L)],
    pWcexpr(S),
    pWline,
    '$paVput'(N1),
    '$paVput'(N2).
'$p2unify'('$Var'(A), '$Var'(B)) :-
    '$paVget'(A, SA),
    '$paVget'(B, SB),
    '$p2umatrix'(SB, SA, _, _, _),
    !,
    '$p2unify'('$Var'(B), '$Var'(A)).
'$p2unify'('$Var'(A), '$Var'(B)) :-
    !,
    '$pEmessage'(3, 'No matrix entry', (A, B)).
'$p2unify'('$Var'(A), Y) :-
    !,
    '$p2unifyVar'(A, Y).
'$p2unify'(X, '$Var'(B)) :-
    !,
    '$p2unifyVar'(B, X).
'$p2unify'('$Tmp'(T), Y) :-
    !,
    '$p2assignTmp'(T, Y).

% '$p2assignTmp'(T, Y): temporary T takes Y: the value of a simple operand, else the
% structure built.
'$p2assignTmp'(T, Y) :-
    \+ '$p2simpleOperand'(Y),
    '$paVuMark'(Y, _, Y2),
    !,
    '$p2assignTmp'(T, Y2).
'$p2assignTmp'(T, Y) :-
    '$p2simpleOperand'(Y),
    !,
    pWopnd('$Tmp'(T)),
    pWassignOp,
    '$p2assignValue'(Y),
    pWline.
'$p2assignTmp'(T, Y) :-
    '$pMuBuild'(Y, T).

% A constant is a cell of the constant table, whose elements C sees as pointers.
'$p2assignValue'(Y) :-
    '$p2isVarOperand'(Y),
    !,
    pWrvalue(Y).
'$p2assignValue'(Y) :-
    write('(CELL *)('),
    pWrvalue(Y),
    write(')').

% '$p2unifyVar'(A, Y): variable A unified with term Y by A's state: a table constant as
% a reference, a list cell in line, a bound variable matched, a fresh one bound to Y
% built, one that may be either under a test of which it is.
'$p2unifyVar'(A, Y) :-
    '$p2kConst'(Y),
    !,
    '$p2unifyTerm'(A, Y).
'$p2unifyVar'(A, Y) :-
    \+ '$p2simpleOperand'(Y),
    '$paVuMark'(Y, A, V),
    !,
    '$p2unify'('$Var'(A), V).
'$p2unifyVar'(A, Y) :-
    nonvar(Y),
    Y = [H|T],
    '$pMuListCost'(A, Y),
    !,
    '$p2cutRef'(L),
    '$p2unifyTmp'(H, H2),
    '$p2unifyTmp'(T, T2),
    '$pMuUnifyList'(A, H2, T2, L),
    '$paVmarkTerm'(T),
    '$paVmarkTerm'(H),
    '$paVmarkTerm'('$Var'(A)).
'$p2unifyVar'(A, Y) :-
    '$paVisUVW'(A),
    !,
    '$p2unifyTerm'(A, Y).
'$p2unifyVar'(A, Y) :-
    '$paVstate'(A, t),
    !,
    '$p2unifyBound'(A, Y).
'$p2unifyVar'(A, Y) :-
    '$pVoptOn'(small),
    '$p2smallStruct'(Y),
    !,
    '$p2cutRef'(L),
    Y =.. [F|Xs],
    '$p2structOperands'(Xs, Os),
    '$pMuUnifyStruct'(A, F, Os, L),
    '$paVmarkTerm'(Y),
    '$paVmarkTerm'('$Var'(A)).
'$p2unifyVar'(A, Y) :-
    '$pVoptOn'(small),
    !,
    '$p2cutRef'(L),
    '$pMuUnifyNew'(A, Y, L),
    '$paVmarkTerm'(Y),
    '$paVmarkTerm'('$Var'(A)).
'$p2unifyVar'(A, Y) :-
    '$pMuDeref'(A),
    '$paVsave'(I),
    '$pMuIfNotUndef'(A),
    '$paVput'(p(A)),
    '$p2unifyBound'(A, Y),
    pWelse,
    '$paVswap'(I),
    '$paVput'(u(A)),
    '$p2unifyTerm'(A, Y),
    pWendBlock,
    '$paVput'(p(A)),
    '$paVmerge'(I),
    '$cbfree'(I, 0),
    '$cfree'(I).

% '$p2smallStruct'(Y): a structure of one to three arguments, which compact code unifies
% through the runtime's routine that matches a bound term without building a copy.
'$p2smallStruct'(Y) :-
    compound(Y),
    functor(Y, _, N),
    N =< 3.

% '$p2structOperands'(Args, Operands): an operand for each argument of such a structure:
% 0 for an anonymous variable, else the argument itself when simple or a temporary that
% holds it.
'$p2structOperands'([], []).
'$p2structOperands'([X|Xs], ['$Const'(0)|Os]) :-
    var(X),
    !,
    '$p2structOperands'(Xs, Os).
'$p2structOperands'([X|Xs], ['$Rval'(O)|Os]) :-
    '$p2unifyTmp'(X, O),
    '$p2structOperands'(Xs, Os).

% '$p2unifyBound'(A, Y): the bound variable A matched with Y: its type and functor
% tested, then its arguments one by one.
'$p2unifyBound'(A, Y) :-
    '$p2kConst'(Y),
    !,
    '$p2unifyTerm'(A, Y).
'$p2unifyBound'(A, Y) :-
    !,
    '$pMuDeref'(A),
    functor(Y, F, N),
    '$p2cutRef'(L),
    '$pMuTypeTest'(A, F, N, L),
    '$p2unifyBoundArgs'(1, N, Y, A).

'$p2unifyBoundArgs'(I, N, _, _) :-
    I > N,
    !.
'$p2unifyBoundArgs'(I, N, Y, A) :-
    arg(I, Y, X),
    '$p2unifyArgs'(X, A, I),
    I1 is I + 1,
    '$p2unifyBoundArgs'(I1, N, Y, A).

% '$p2unifyArgs'(X, A, I): argument I of the structure in A unified with X: a variable
% by the state matrix, else a constant.
'$p2unifyArgs'(X, _, _) :-
    var(X),
    !.
'$p2unifyArgs'('$Var'(B), A, I) :-
    !,
    '$paVget'(B, SB),
    '$paVargMode'(A, I, SI, _),
    '$p2umatrix'(SB, SI, R, N1, _),
    '$p2cutRef'(L),
    '$pMuPreUnify'(B, R),
    '$pMuUnifyArg'(B, R, A, I, L),
    '$paVput'(N1).
'$p2unifyArgs'(X, A, I) :-
    !,
    '$p2cutRef'(L),
    '$pMuUnifyArgConst'(X, A, I, L).

% '$p2unifyTerm'(A, Y): variable A unified with Y built, or with a constant of the
% table.
'$p2unifyTerm'(A, Y) :-
    '$p2constState'(Y, S),
    !,
    '$paVget'(A, SA),
    '$p2umatrix'(SA, S, R, N1, _),
    '$p2cutRef'(L),
    '$pMuPreUnify'(A, R),
    '$pMuUnifyRef'(A, Y, R, L),
    '$paVput'(N1).
'$p2unifyTerm'(A, Y) :-
    '$pMuListCost'(A, Y),
    !,
    '$p2unifyVar'(A, Y).
'$p2unifyTerm'(A, Y) :-
    !,
    '$paVget'(A, SA0),
    '$p2builtState'(SA0, A, Y, SA),
    '$p2umatrix'(SA, q(_), R, N1, _),
    '$p2cutRef'(L),
    '$pMuPreUnify'(A, R),
    '$pMuUnifyBuilt'(A, Y, R, L),
    '$paVput'(N1).

% '$p2builtState'(S0, A, Y, S): the state of variable A when it is unified with the term
% Y built for it: a fresh A that Y holds is bound to a cell of Y as Y is built, so the
% unification must follow that binding.
'$p2builtState'(v(N), A, Y, q(N)) :-
    '$p2holdsOperand'(Y, '$Var'(A)),
    !.
'$p2builtState'(S, _, _, S).

% '$p2constState'(Y, S): the matrix state of a constant: a(_) immediate, d(_) a table
% term.
'$p2constState'(Y, a(_)) :-
    '$p2immediate'(Y),
    !.
'$p2constState'(Y, d(_)) :-
    '$p2operandTerm'(Y).

% '$p2unifyTmp'(T, Op): Op is an operand for T: T itself when simple, else a temporary
% that holds it.
'$p2unifyTmp'(T, T) :-
    '$p2simpleOperand'(T),
    !.
'$p2unifyTmp'(T, Op) :-
    nonvar(T),
    '$paVuMark'(T, _, Op),
    !.
'$p2unifyTmp'(T, Op) :-
    !,
    '$paVnewTmp'(Op),
    '$p2unify'(Op, T).

% ---- operands ----

% The immediate range is that of the cells' 56-bit payloads, kept symmetric: the least
% payload is no immediate, as an integer's negation must stay one.
'$p2immediate'(X) :-
    atom(X),
    !.
'$p2immediate'(X) :-
    var(X),
    !.
'$p2immediate'(X) :-
    integer(X),
    X >= -36028797018963967,
    X =< 36028797018963967.

% '$p2isVarOperand'(X): an unbound variable, or a variable or temporary operand.
'$p2isVarOperand'(X) :-
    var(X),
    !.
'$p2isVarOperand'('$Var'(_)) :-
    !.
'$p2isVarOperand'('$Tmp'(_)).

% '$p2simpleOperand'(X): an immediate, a variable or temporary operand, or a constant
% term: what a statement names directly.
'$p2simpleOperand'(X) :-
    '$p2immediate'(X),
    !.
'$p2simpleOperand'('$Var'(_)) :-
    !.
'$p2simpleOperand'('$Tmp'(_)) :-
    !.
'$p2simpleOperand'(X) :-
    '$p2operandTerm'(X).

% '$p2operandTerm'(X): a constant term: atomic, or a structure of constant terms.
'$p2operandTerm'(X) :-
    atomic(X),
    !.
'$p2operandTerm'(X) :-
    X = '$Var'(_),
    !,
    fail.
'$p2operandTerm'(X) :-
    X = '$Tmp'(_),
    !,
    fail.
'$p2operandTerm'(X) :-
    functor(X, _, N),
    '$p2operandArgs'(N, X).

'$p2operandArgs'(0, _) :-
    !.
'$p2operandArgs'(I, X) :-
    arg(I, X, Y),
    '$p2operandTerm'(Y),
    I1 is I - 1,
    '$p2operandArgs'(I1, X).

% '$p2kConst'(X): a term of the constant table: atomic, or a constant structure with a
% structure among its arguments.
'$p2kConst'(X) :-
    atomic(X),
    !.
'$p2kConst'(X) :-
    var(X),
    !,
    fail.
'$p2kConst'('$Var'(_)) :-
    !,
    fail.
'$p2kConst'('$Tmp'(_)) :-
    !,
    fail.
'$p2kConst'(X) :-
    functor(X, _, N),
    '$p2kFlat'(N, X),
    !,
    fail.
'$p2kConst'(X) :-
    '$p2operandTerm'(X).

% '$p2kFlat'(N, X): no argument of X is a structure.
'$p2kFlat'(0, _) :-
    !.
'$p2kFlat'(I, X) :-
    arg(I, X, Y),
    '$p2flatArg'(Y),
    I1 is I - 1,
    '$p2kFlat'(I1, X).

'$p2flatArg'(Y) :-
    atomic(Y),
    !.
'$p2flatArg'(Y) :-
    var(Y),
    !.
'$p2flatArg'('$Var'(_)) :-
    !.
'$p2flatArg'('$Tmp'(_)).

% '$p2ground'(X): X holds no unbound variable.
'$p2ground'(X) :-
    atomic(X),
    !.
'$p2ground'(X) :-
    var(X),
    !,
    fail.
'$p2ground'(X) :-
    functor(X, _, N),
    '$p2groundArgs'(N, X).

'$p2groundArgs'(0, _) :-
    !.
'$p2groundArgs'(I, X) :-
    arg(I, X, Y),
    '$p2ground'(Y),
    I1 is I - 1,
    '$p2groundArgs'(I1, X).

% ---- source terms apart from operands ----

% A clause enters pass 2 with every compound of its terms whose name is that of an
% operand ('$Var', '$Tmp' ...) renamed, so that no term of the source is taken for one;
% the writer gives the names back where it writes atoms and constants. An atom or name
% that starts as a renamed one does is renamed too, which keeps the renaming one to one.
% The head and the goals keep their own names: those name predicates.
'$p2quoteClause'(H, B, H2, B2) :-
    functor(H, F, A),
    functor(H2, F, A),
    '$p2mapArgs'(A, quote, H, H2),
    '$p2quoteBody'(B, B2).

'$p2quoteBody'(B, B) :-
    var(B),
    !.
'$p2quoteBody'(B, B2) :-
    functor(B, F, A),
    '$p2control'(F, A),
    !,
    functor(B2, F, A),
    '$p2quoteGoals'(A, B, B2).
'$p2quoteBody'(B, B) :-
    atomic(B),
    !.
'$p2quoteBody'(B, B2) :-
    functor(B, F, A),
    functor(B2, F, A),
    '$p2mapArgs'(A, quote, B, B2).

'$p2control'(F, A) :-
    member(F / A, [(',') / 2, (;) / 2, (->) / 2, (\+) / 1, not / 1]),
    !.

'$p2quoteGoals'(0, _, _) :-
    !.
'$p2quoteGoals'(I, B, B2) :-
    arg(I, B, G),
    arg(I, B2, G2),
    '$p2quoteBody'(G, G2),
    J is I - 1,
    '$p2quoteGoals'(J, B, B2).

% '$p2quote'(T, Q): T with its names renamed as pass 2 reads them (Mode quote), or
% the renamed term back as the source wrote it (Mode unquote, '$p2unquote'/2).
'$p2quote'(T, Q) :-
    '$p2mapNames'(quote, T, Q).

'$p2mapNames'(_, T, T) :-
    var(T),
    !.
'$p2mapNames'(M, T, Q) :-
    atom(T),
    !,
    '$p2mapAtom'(M, T, Q).
'$p2mapNames'(_, T, T) :-
    atomic(T),
    !.
'$p2mapNames'(M, T, Q) :-
    functor(T, F, A),
    '$p2mapFunctor'(M, F, F2),
    functor(Q, F2, A),
    '$p2mapArgs'(A, M, T, Q).

'$p2mapArgs'(0, _, _, _) :-
    !.
'$p2mapArgs'(I, M, T, Q) :-
    arg(I, T, X),
    arg(I, Q, Y),
    '$p2mapNames'(M, X, Y),
    J is I - 1,
    '$p2mapArgs'(J, M, T, Q).

'$p2mapAtom'(quote, A, Q) :-
    '$p2quoteAtom'(A, Q).
'$p2mapAtom'(unquote, A, S) :-
    '$p2unquoteAtom'(A, S).

'$p2mapFunctor'(quote, F, Q) :-
    '$p2quoteName'(F, Q).
'$p2mapFunctor'(unquote, F, S) :-
    '$p2unquoteAtom'(F, S).

'$p2quoteAtom'(A, Q) :-
    '$p2renamed'(A),
    !,
    '$p2rename'(A, Q).
'$p2quoteAtom'(A, A).

'$p2quoteName'(F, Q) :-
    '$p2operandName'(F),
    !,
    '$p2rename'(F, Q).
'$p2quoteName'(F, Q) :-
    '$p2quoteAtom'(F, Q).

'$p2operandName'(F) :-
    member(F, ['$Var', '$Tmp', '$Lab', '$Ref', '$Func', '$Name', '$Rval', '$Lval', '$Ival',
               '$Exec', '$Const', '$Cexpr', '$Gstack', '$Lstack', '$Deref', '$Fresh']),
    !.

'$p2renamed'(A) :-
    name(A, [0'$, 0's, 0'r, 0'c, 0'$|_]).

'$p2rename'(A, Q) :-
    name(A, Cs),
    name(Q, [0'$, 0's, 0'r, 0'c, 0'$|Cs]).

% '$p2unquote'(T, S): the source term S that the renamed term T stands for.
'$p2unquote'(T, S) :-
    '$p2mapNames'(unquote, T, S).

'$p2unquoteAtom'(A, S) :-
    name(A, [0'$, 0's, 0'r, 0'c, 0'$|Cs]),
    !,
    name(S, Cs).
'$p2unquoteAtom'(A, A).
