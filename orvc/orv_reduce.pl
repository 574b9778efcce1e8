% orv_reduce.pl: goal reduction before a predicate's code is made. A call of a
% determinate predicate of the program that one clause answers is replaced by that
% clause's body, and in such a body a unification, an arithmetic goal or comparison on
% integers and a type test of a constant are carried out at compile time. Only what the
% call could not have told apart at run time is done then: a binding reaches no
% variable that the clause's head or a goal before it has seen, output stays a goal, a
% body whose arithmetic would stay (and might raise an error, whose report shows the
% goal) is not unfolded, and a cut goes only where nothing before it in the body can
% leave an alternative. When a call was replaced, the predicate's stored clauses are
% exchanged for the reduced ones.

% '$p2Rreduce'(Head): reduces the clauses of the predicate whose most general head is
% Head.
'$p2Rreduce'(P) :-
    setval('$p2Rchange', no),
    setval('$pEmess', []),
    '$p2Rclauses'(P, Cls),
    '$p2RclauseList'(Cls, Cls2),
    '$p2Rfinish'(P, Cls2),
    !.
'$p2Rreduce'(_).

% '$p2Rclauses'(Goal, Clauses): copies (H :- B) of the stored clauses whose head
% unifies with Goal, in store order; fails when a head would unify with the goal only
% by making a cyclic term, which compile time does not build.
'$p2Rclauses'(G, Cls) :-
    '$pred'(G, _, _, C, _, _),
    findall((H :- B), '$p2RclauseOf'(G, C, H, B), Cls),
    \+ ( member((_ :- B), Cls), B == '$p2Rcyclic' ).

% '$p2RclauseOf'(Goal, Count, Head, Body): on backtracking, each stored clause whose
% head unifies with a copy of the goal; the body '$p2Rcyclic' for one whose head unifies
% with it only through a cyclic term.
'$p2RclauseOf'(G, C, H, B) :-
    for(I, 1, C),
    functor(G, N, A),
    functor(H, N, A),
    clause(H, B0, I),
    '$p2Rcopy'(G, G2),
    \+ \+ G2 = H,
    '$p2RheadUnify'(G2, H, B0, B).

'$p2RheadUnify'(G, H, B, B) :-
    '$p2Runify'(G, H),
    !.
'$p2RheadUnify'(_, _, _, '$p2Rcyclic').

% '$p2Rcopy'(Term, Copy): a copy of the term with fresh variables.
'$p2Rcopy'(X, Y) :-
    setval(p2Rc, X),
    getval(p2Rc, Y).

% '$p2RclauseList'(Clauses, Reduced): each clause with its body reduced, its head and
% place kept.
'$p2RclauseList'([], []).
'$p2RclauseList'([(H :- B)|R], [(H :- B2)|R2]) :-
    '$p2Rgoals'(B, [H], H, _, 0 - yes, _, B2),
    !,
    '$p2RclauseList'(R, R2).

% ---- body reduction ----

% '$p2Rgoals'(Body, Ancestors, Seen0, Seen, D0 - Open0, D - Open, Reduced): the goals
% of Body in order; Seen holds the terms whose variables a later goal may not bind at
% compile time (the head and every goal before), D counts the calls examined against
% the budget. Open is yes until a goal stays that may call the program: calls after it
% stay, so that a call that may recurse keeps the goals after it, and the stack it
% needs, as consulted.
'$p2Rgoals'(B, As, S0, S, D0, D, B2) :-
    nonvar(B),
    B = (A1, A2),
    !,
    '$p2Rgoals'(A1, As, S0, S1, D0, D1, C1),
    '$p2Rgoals'(A2, As, S1, S, D1, D, C2),
    '$p2Rjoin'(C1, C2, B2).
'$p2Rgoals'(G, As, S0, S, D0 - yes, D, G2) :-
    '$p2Runfoldable'(G, As, D0, D1),
    '$p2Runfold'(G, S0, R),
    !,
    setval('$p2Rchange', yes),
    '$p2Rgoals'(R, [G|As], S0, S, D1 - yes, D, G2).
'$p2Rgoals'(G, _, S, S - G, D - O, D - O, G) :-
    '$p2Rbuiltin'(G),
    !.
'$p2Rgoals'(G, _, S, S - G, D - _, D - no, G).

% '$p2Runfoldable'(Goal, Ancestors, D0, D): a call of a determinate predicate of the
% program (no generated disjunction, whose cuts reach its caller's clauses) that
% unifies with no ancestor, within the budget and at most 32 calls a clause, so that
% no clause grows beyond what the code generator takes.
'$p2Runfoldable'(G, As, D0, D) :-
    nonvar(G),
    \+ '$p2Rancestor'(G, As),
    D is D0 + 1,
    D =< '$pVrcount',
    D =< 32,
    '$p2RinProgram'(G).

% '$p2Rancestor'(Goal, Ancestors): the goal unifies with one of them (a recursive call).
'$p2Rancestor'(G, As) :-
    member(A, As),
    \+ \+ G = A.

% '$p2Runfold'(Goal, Seen, Body): the body of the one clause that answers the call,
% rebuilt with what compile time can do, the call unified with its head. The
% unification may bind only variables that nothing before has seen.
'$p2Runfold'(G, S, R) :-
    '$p2Rclauses'(G, Cls),
    '$p2Rselect'(G, Cls, (H :- B)),
    '$p2Rscan'(B, yes),
    '$p2RsafeUnify'(G, H, S),
    '$p2Rrebuild'(B, S, true, R).

% '$p2Rselect'(Goal, Clauses, Clause): the one clause left once those certain to fail
% before a cut are dropped; or a first clause whose cut comes before anything but tests
% true at compile time, for a ground call.
'$p2Rselect'(_, [C], C) :-
    !.
'$p2Rselect'(G, [(H :- B)|_], (H :- B)) :-
    '$p2RfirstCut'(B, V),
    !,
    V == ok,
    '$p2operandTerm'(G).
'$p2Rselect'(G, [_|T], C) :-
    T \== [],
    '$p2Rselect'(G, T, C).

% '$p2RfirstCut'(Body, Verdict): ok when a cut comes first, past tests that hold at
% compile time; no when anything else comes first; fails when a test fails.
'$p2RfirstCut'(_, V) :-
    nonvar(V),
    !.
'$p2RfirstCut'(B, no) :-
    var(B),
    !.
'$p2RfirstCut'((A1, A2), V) :-
    !,
    '$p2RfirstCut'(A1, V),
    '$p2RfirstCut'(A2, V).
'$p2RfirstCut'(!, ok) :-
    !.
'$p2RfirstCut'(B, _) :-
    '$p2Rtest'(B, R),
    !,
    R == true.
'$p2RfirstCut'(_, no).

% '$p2Rtest'(Goal, Result): a test whose outcome compile time knows: a unification
% that fails (it fails at run time too, whatever the call's arguments become) or holds
% without binding, a type test of a constant, a comparison of integers.
'$p2Rtest'(X = Y, fail) :-
    \+ X = Y,
    !.
'$p2Rtest'(X = Y, true) :-
    !,
    X == Y.
'$p2Rtest'(G, R) :-
    '$p2RtypeTest'(G),
    !,
    '$p2Routcome'(G, R).
'$p2Rtest'(G, R) :-
    '$p2Rcompare'(G, R).

% '$p2Routcome'(Goal, Result): true when the goal succeeds, else fail.
'$p2Routcome'(G, true) :-
    call(G),
    !.
'$p2Routcome'(_, fail).

% '$p2Rcompare'(Goal, Result): a comparison of integer expressions, its outcome.
'$p2Rcompare'(G, R) :-
    functor(G, N, 2),
    '$p2RcmpOp'(N),
    arg(1, G, X),
    arg(2, G, Y),
    '$p2Rvalue'(X, VX),
    '$p2Rvalue'(Y, VY),
    functor(T, N, 2),
    arg(1, T, VX),
    arg(2, T, VY),
    '$p2Routcome'(T, R).

% '$p2Rvalue'(Expression, Value): the value of an expression of integers whose every
% step gives an integer without error (no division by zero).
'$p2Rvalue'(E, E) :-
    integer(E),
    !.
'$p2Rvalue'(E, V) :-
    nonvar(E),
    functor(E, N, 2),
    '$p2RarithOp'(N),
    arg(1, E, X),
    arg(2, E, Y),
    '$p2Rvalue'(X, VX),
    '$p2Rvalue'(Y, VY),
    '$p2Rstep'(N, VX, VY, V),
    integer(V).

% '$p2Rstep'(Op, X, Y, V): one step of integer arithmetic; no division by zero.
'$p2Rstep'(+, X, Y, V) :-
    V is X + Y.
'$p2Rstep'(-, X, Y, V) :-
    V is X - Y.
'$p2Rstep'(*, X, Y, V) :-
    V is X * Y.
'$p2Rstep'(/, X, Y, V) :-
    Y =\= 0,
    V is X / Y.
'$p2Rstep'(mod, X, Y, V) :-
    Y =\= 0,
    V is X mod Y.

% '$p2RtypeTest'(Goal): a type test of a constant.
'$p2RtypeTest'(G) :-
    functor(G, N, 1),
    '$p2RtypeOp'(N),
    arg(1, G, X),
    atomic(X).

% '$p2RtypeOp'(Name): the type tests that compile time decides for a constant.
'$p2RtypeOp'(atom).
'$p2RtypeOp'(atomic).
'$p2RtypeOp'(integer).
'$p2RtypeOp'(number).
'$p2RtypeOp'(float).
'$p2RtypeOp'(nonvar).

% '$p2RarithOp'(Name): the operators of expressions that compile time evaluates.
'$p2RarithOp'(+).
'$p2RarithOp'(-).
'$p2RarithOp'(*).
'$p2RarithOp'(/).
'$p2RarithOp'(mod).

% '$p2RcmpOp'(Name): the comparisons that compile time decides.
'$p2RcmpOp'(>=).
'$p2RcmpOp'(>).
'$p2RcmpOp'(=<).
'$p2RcmpOp'(<).
'$p2RcmpOp'(=:=).

% '$p2RioOp1'(Name): the output goals of one argument, which raise no error, that may
% move into another clause as goals.
'$p2RioOp1'(display).
'$p2RioOp1'(write).
'$p2RioOp1'(writeq).

% '$p2RioOp0'(Name): the output goals without arguments that may move so.
'$p2RioOp0'(nl).
'$p2RioOp0'(ttynl).

% '$p2Rscan'(Body, Pure): every goal may stand in another clause's body: a
% determinate call of the program, a unification, is/2, a type test, a comparison,
% output; and a cut only while Pure says no goal before it is a call that might
% leave an alternative.
'$p2Rscan'(B, _) :-
    var(B),
    !,
    fail.
'$p2Rscan'((A1, A2), P) :-
    !,
    '$p2Rscan'(A1, P),
    '$p2RscanNext'(A1, P, P1),
    '$p2Rscan'(A2, P1).
'$p2Rscan'(!, P) :-
    !,
    P == yes.
'$p2Rscan'(B, _) :-
    '$p2RinLine'(B).

% '$p2RscanNext'(Goal, Pure0, Pure): Pure stays yes past a builtin of the list, else no.
'$p2RscanNext'(A, P, P) :-
    '$p2Rbuiltin'(A),
    !.
'$p2RscanNext'(_, _, no).

% '$p2RinLine'(Goal): a builtin of the list, or a call that may be unfolded.
'$p2RinLine'(B) :-
    '$p2Rbuiltin'(B),
    !.
'$p2RinLine'(B) :-
    '$p2RinProgram'(B).

% '$p2RinProgram'(Goal): a call of a determinate predicate of the program that no
% assert changes and that pass 0 did not make of a disjunction or a negation.
'$p2RinProgram'(G) :-
    '$pVdeclared'(G),
    \+ '$pVdynamic'(G),
    '$pVtailYes'(G),
    functor(G, N, _),
    \+ '$pVorName'(N),
    \+ '$pVnotName'(N).

% '$p2Rbuiltin'(Goal): true, a unification, is/2, a type test, a comparison or an output
% goal: builtins that leave no alternative and call nothing of the program.
'$p2Rbuiltin'(true) :-
    !.
'$p2Rbuiltin'(_ = _) :-
    !.
'$p2Rbuiltin'(_ is _) :-
    !.
'$p2Rbuiltin'(B) :-
    functor(B, N, 1),
    '$p2RtypeOp'(N),
    !.
'$p2Rbuiltin'(B) :-
    functor(B, N, 2),
    '$p2RcmpOp'(N),
    !.
'$p2Rbuiltin'(B) :-
    functor(B, N, 1),
    '$p2RioOp1'(N),
    !.
'$p2Rbuiltin'(B) :-
    atom(B),
    '$p2RioOp0'(B).

% '$p2RsafeUnify'(X, Y, Seen): X and Y unified, when that binds no variable of Seen to
% anything but a variable of neither, each its own, and makes no cyclic term.
'$p2RsafeUnify'(X, Y, S) :-
    '$p2RseenVars'(X - Y, S, Vs),
    '$p2Runify'(X, Y),
    '$p2RdistinctVars'(Vs, []).

% '$p2Runify'(X, Y): unification that fails where a variable would be bound to a term
% that holds it.
'$p2Runify'(X, Y) :-
    var(X),
    var(Y),
    !,
    X = Y.
'$p2Runify'(X, Y) :-
    var(X),
    !,
    \+ '$p2Roccurs'(X, Y),
    X = Y.
'$p2Runify'(X, Y) :-
    var(Y),
    !,
    \+ '$p2Roccurs'(Y, X),
    Y = X.
'$p2Runify'(X, Y) :-
    atomic(X),
    !,
    X == Y.
'$p2Runify'(X, Y) :-
    functor(X, N, A),
    functor(Y, N, A),
    '$p2RunifyArgs'(A, X, Y).

% '$p2RunifyArgs'(N, X, Y): the arguments from N down to 1 unified so.
'$p2RunifyArgs'(0, _, _) :-
    !.
'$p2RunifyArgs'(N, X, Y) :-
    arg(N, X, A),
    arg(N, Y, B),
    '$p2Runify'(A, B),
    N1 is N - 1,
    '$p2RunifyArgs'(N1, X, Y).

% '$p2RseenVars'(Term, Seen, Vars): the variables of Term that Seen holds.
'$p2RseenVars'(T, S, Vs) :-
    '$p2RcollectVars'(T, [], L),
    '$p2RinSeen'(L, S, Vs).

% '$p2RinSeen'(Vars, Seen, SeenVars): those of Vars that occur in Seen.
'$p2RinSeen'([], _, []).
'$p2RinSeen'([V|L], S, [V|Vs]) :-
    '$p2Roccurs'(V, S),
    !,
    '$p2RinSeen'(L, S, Vs).
'$p2RinSeen'([_|L], S, Vs) :-
    '$p2RinSeen'(L, S, Vs).

% '$p2Roccurs'(Var, Term): the variable occurs in the term.
'$p2Roccurs'(V, T) :-
    var(T),
    !,
    V == T.
'$p2Roccurs'(V, T) :-
    functor(T, _, N),
    N > 0,
    '$p2RoccursArg'(N, V, T).

% '$p2RoccursArg'(N, Var, Term): it occurs in one of the arguments N down to 1.
'$p2RoccursArg'(N, V, T) :-
    arg(N, T, A),
    '$p2Roccurs'(V, A),
    !.
'$p2RoccursArg'(N, V, T) :-
    N > 1,
    N1 is N - 1,
    '$p2RoccursArg'(N1, V, T).

% '$p2RdistinctVars'(Vars, Met): each is unbound and none is another.
'$p2RdistinctVars'([], _).
'$p2RdistinctVars'([V|Vs], Ds) :-
    var(V),
    \+ '$p2Rmember'(V, Ds),
    '$p2RdistinctVars'(Vs, [V|Ds]).

% '$p2Rmember'(Var, Vars): the variable is one of them (==).
'$p2Rmember'(V, [D|Ds]) :-
    V == D,
    !.
'$p2Rmember'(V, [_|Ds]) :-
    '$p2Rmember'(V, Ds).

% '$p2RcollectVars'(Term, Vars0, Vars): the variables of the term met for the first
% time go to the front, from the last argument to the first.
'$p2RcollectVars'(T, In, In) :-
    var(T),
    '$p2Rmember'(T, In),
    !.
'$p2RcollectVars'(T, In, [T|In]) :-
    var(T),
    !.
'$p2RcollectVars'(T, In, In) :-
    atomic(T),
    !.
'$p2RcollectVars'(T, In, Out) :-
    functor(T, _, N),
    '$p2RcollectArgs'(N, T, In, Out).

% '$p2RcollectArgs'(N, Term, Vars0, Vars): the variables of arguments N down to 1
% collected so.
'$p2RcollectArgs'(0, _, In, In) :-
    !.
'$p2RcollectArgs'(N, T, In, Out) :-
    arg(N, T, A),
    '$p2RcollectVars'(A, In, M),
    N1 is N - 1,
    '$p2RcollectArgs'(N1, T, M, Out).

% '$p2Rrebuild'(Body, Seen, In, Out): the body's goals after In, each test whose
% outcome compile time knows replaced by it (true goes, false is fail), a unification
% or an is/2 of integers carried out when it binds nothing seen, a cut dropped; fails at
% arithmetic that stays.
'$p2Rrebuild'((A1, A2), S, In, Out) :-
    !,
    '$p2Rrebuild'(A1, S, In, M),
    '$p2Rrebuild'(A2, S - M, M, Out).
'$p2Rrebuild'(!, _, In, In) :-
    !.
'$p2Rrebuild'(G, S, In, Out) :-
    '$p2Reval'(G, S, R),
    !,
    '$p2Rjoin'(In, R, Out).
'$p2Rrebuild'(G, _, _, _) :-
    '$p2RmayRaise'(G),
    !,
    fail.
'$p2Rrebuild'(G, _, In, Out) :-
    '$p2Rjoin'(In, G, Out).

% '$p2RmayRaise'(Goal): arithmetic that compile time could not decide: it may raise an
% error, whose report shows the goal as the clause that holds it reads, so the call is
% not unfolded.
'$p2RmayRaise'(_ is _) :-
    !.
'$p2RmayRaise'(G) :-
    functor(G, N, 2),
    '$p2RcmpOp'(N).

% '$p2Reval'(Goal, Seen, Result): what the goal comes to at compile time.
'$p2Reval'(G, _, true) :-
    G == true,
    !.
'$p2Reval'(X = Y, S, true) :-
    !,
    '$p2RsafeUnify'(X, Y, S).
'$p2Reval'(X is E, S, true) :-
    !,
    var(X),
    \+ '$p2Roccurs'(X, S),
    '$p2Rvalue'(E, X).
'$p2Reval'(G, _, R) :-
    '$p2RtypeTest'(G),
    !,
    '$p2Routcome'(G, R).
'$p2Reval'(G, _, R) :-
    '$p2Rcompare'(G, R).

% '$p2Rjoin'(A, B, Conjunction): A and B joined, a true left out.
'$p2Rjoin'(A, B, B) :-
    A == true,
    !.
'$p2Rjoin'(A, B, A) :-
    B == true,
    !.
'$p2Rjoin'(A, B, (A, B)).

% ---- the exchange ----

% '$p2Rfinish'(Head, Clauses): when a call was replaced, the predicate's clauses are
% stored anew, the reduced ones in place of their originals.
'$p2Rfinish'(_, _) :-
    getval('$p2Rchange', no),
    !.
'$p2Rfinish'(P, Cls) :-
    '$pEnote'('Goal(s) reduced.'),
    functor(P, N, A),
    abolish(N, A),
    '$p2Rreadd'(Cls).

% '$p2Rreadd'(Clauses): each stored as an interpreted clause with its variable table.
'$p2Rreadd'(Cls) :-
    member(C, Cls),
    '$p2RvarTable'(C, V),
    '$as'(C, V, 0),
    fail.
'$p2Rreadd'(_).

% '$p2RvarTable'(Clause, Table): '$uv'(V1, 'A', V2, 'A', ...) over its variables.
'$p2RvarTable'(C, U) :-
    '$p2RcollectVars'(C, [], L),
    '$p2RnameAll'(L, Ns),
    U =.. ['$uv'|Ns].

% '$p2RnameAll'(Vars, Table): each variable followed by the name 'A'.
'$p2RnameAll'([], []).
'$p2RnameAll'([V|Vs], [V, 'A'|Ns]) :-
    '$p2RnameAll'(Vs, Ns).
