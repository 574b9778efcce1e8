% orv_determinism.pl: pass V's clause analysis. For every predicate of the module it
% decides whether a call can leave alternatives behind and keeps the answer under
% Name/Arity in '$pVneck': 2 when the predicate is deterministic (pass 2 then makes no
% choice point for it), 1 when every call commits to one clause (each clause may end
% with a last call), nothing when a call may leave alternatives.

% '$pVanalyse'(Head): one clause with no variable goal is deterministic; then an input
% argument that tells every clause apart decides; then the clauses before the last:
% one that can reach a goal of its own before a cut, or that has no cut, leaves
% alternatives; the predicate commits to one clause otherwise.
'$pVanalyse'(H) :-
    '$pred'(H, _, _, 1, _, _),
    clause(H, B, 1),
    '$pVnoVarGoal'(B),
    !,
    functor(H, N, A),
    '$cbput'('$pVneck', 0, N / A, 2).
'$pVanalyse'(H) :-
    '$pVoptOn'(optimize),
    predicate(H, _, _, C, Mo, _),
    '$pVindexCode'(H, C, Mo, Code),
    !,
    functor(H, N, A),
    '$cbput'('$pVneck', 0, N / A, Code).
'$pVanalyse'(H) :-
    '$pred'(H, _, _, C, _, _),
    C > 1,
    C1 is C - 1,
    for(I, 1, C1),
    clause(H, B, I),
    '$pVcutScan'(B, yes, R),
    '$pVmayRetry'(R),
    !.
'$pVanalyse'(H) :-
    !,
    functor(H, N, A),
    '$cbput'('$pVneck', 0, N / A, 1).

% '$pVnoVarGoal'(Body): no goal of the conjunction is an unbound variable.
'$pVnoVarGoal'(B) :-
    var(B),
    !,
    fail.
'$pVnoVarGoal'((G1, G2)) :-
    !,
    '$pVnoVarGoal'(G1),
    '$pVnoVarGoal'(G2).
'$pVnoVarGoal'(_).

% ---- cut scan ----

% '$pVcutScan'(Body, In, Out): the state after the goals of Body: yes while only simple
% builtins have been met, result(no) once a cut commits the clause, result(yes) once a
% goal that may leave alternatives comes first.
'$pVcutScan'(_, result(X), result(X)) :-
    !.
'$pVcutScan'(B, _, result(yes)) :-
    var(B),
    !.
'$pVcutScan'((G1, G2), In, Out) :-
    !,
    '$pVcutScan'(G1, In, Mid),
    '$pVcutScan'(G2, Mid, Out).
'$pVcutScan'(true, In, In) :-
    !.
'$pVcutScan'(!, _, result(no)) :-
    !.
'$pVcutScan'(G, In, In) :-
    '$pVkind'(G, builtin, C),
    C < 2,
    !.
'$pVcutScan'(_, _, result(yes)) :-
    !.

'$pVmayRetry'(yes).
'$pVmayRetry'(result(yes)).

% ---- index rules ----

% '$pVindexCode'(Head, Count, Modes, Code): 2 when an input argument itself has a key
% of its own in every clause, 1 when a sub-argument of one has; fails otherwise and for
% one clause.
'$pVindexCode'(_, 1, _, _) :-
    !,
    fail.
'$pVindexCode'(H, C, Mo, Code) :-
    '$paVsetMode'(Mo),
    functor(H, N, A),
    functor(T, N, A),
    bagof(X, T ^ '$pVFindIndex'(A, T, X, C), L),
    '$pVindexLevel'(T, L, C, Code).

% '$pVindexLevel'(Head, Candidates, Count, Code): code 2 also needs the heads to bind
% nothing before they reach the argument: a deterministic predicate has no choice point
% to undo a failed clause's bindings, so every input argument matched before it must be
% atomic or a variable in every head. Where one is not, the predicate still commits.
'$pVindexLevel'(T, L, C, 2) :-
    member([C, I, 0], L),
    '$pVmatchedFirst'(T, I),
    !.
'$pVindexLevel'(_, L, C, 1) :-
    member([C|_], L),
    !.

'$pVmatchedFirst'(T, I) :-
    \+ '$pVbindsBefore'(T, I).

'$pVbindsBefore'(T, I) :-
    I1 is I - 1,
    for(J, 1, I1),
    '$paVargMode'(J, 0, _, M),
    '$pVinputMode'(M),
    clause(T, _),
    arg(J, T, X),
    nonvar(X),
    functor(X, _, A),
    A > 0,
    !.

% '$pVFindIndex'(Position, Head, Candidate, Count): the index candidates [Keys, I, L] of
% the input arguments from Position down to 1, each at levels 0 to 3. Called through
% bagof/3, by name.
'$pVFindIndex'(P, T, X, C) :-
    '$pVFindIndexLevel'(T, P, 0, X, C).
'$pVFindIndex'(P, T, X, C) :-
    P1 is P - 1,
    P1 > 0,
    '$pVFindIndex'(P1, T, X, C).

'$pVFindIndexLevel'(T, P, L, X, C) :-
    '$paVargMode'(P, L, _, M),
    '$pVinputMode'(M),
    '$pMpindexKeys'(T, P, L, X, C).
'$pVFindIndexLevel'(T, P, L, X, C) :-
    L1 is L + 1,
    L1 =< 3,
    '$pVFindIndexLevel'(T, P, L1, X, C).

'$pVinputMode'(+) :-
    !.
'$pVinputMode'(#).
