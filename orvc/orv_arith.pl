% orv_arith.pl: arithmetic goals of clause bodies. is/2 and the comparisons become one
% statement of a _cA routine whose expressions are nested calls of the engine's
% evaluable functions; their expressions are simplified first, and constant parts are
% evaluated here only where that cannot raise an error, so that an error of the clause
% is raised when the clause runs, as interpreted. Each statement carries its goal, with
% the clause's variables as slot offsets, for the report of an error it raises.

% ---- arithmetic goals ----

% '$pMuArith'(Op, X, Y, L): the statement of the goal Op(X, Y), L the failure label;
% fails for an Op that is no arithmetic goal. Called by '$p2goal'/1 after the global
% stack's cache has been written back. A Y of '$SinCalled'(Y0) marks a goal of an
% if-then, whose report copies as a called goal's does.
'$pMuArith'(Op, X, '$SinCalled'(Y), L) :-
    !,
    getval('$paVinCalled', C),
    setval('$paVinCalled', yes),
    (   '$pMuArith'(Op, X, Y, L)
    ->  setval('$paVinCalled', C)
    ;   setval('$paVinCalled', C),
        fail
    ).
'$pMuArith'(is, X, Y, L) :-
    '$pMuShort'(Y, R, Z, N),
    '$pMuStableResult'(X),
    !,
    '$pMuResultState'(X, S),
    '$pMuGoal'(is(X, Y), G),
    '$pMuOperand'(Z, Z1),
    T =.. [R, '$Rval'(X), Z1, '$Const'(N), '$Lab'(L), G],
    pWcexpr(T),
    pWline,
    '$pMpmargin',
    '$pMuResultMark'(S, X).
'$pMuArith'(is, X, Y, L) :-
    nonvar(X),
    '$p2simpleOperand'(X),
    '$pMuQuickForm'(Y, Q),
    !,
    '$pMuResultState'(X, S),
    '$pMuGoal'(is(X, Y), G),
    pWcexpr('_cAisq'('$Rval'(X), Q, '$Exec'('$pMuEval'(Y)), '$Lab'(L), G)),
    pWline,
    '$pMpmargin',
    '$pMuResultMark'(S, X).
'$pMuArith'(is, X, Y, L) :-
    '$pMuResultState'(X, S),
    '$pMuGoal'(is(X, Y), G),
    '$pMuResult'(X, R),
    pWcexpr('_cAis'(R, '$Exec'('$pMuEval'(Y)), '$Lab'(L), G)),
    !,
    pWline,
    '$pMpmargin',
    '$pMuResultMark'(S, X).
'$pMuArith'(Op, X, Y, L) :-
    '$pMuCompare'(Op, _, R),
    '$pMuQuickForm'(X, QX),
    '$pMuQuickForm'(Y, QY),
    \+ ( '$pMuQuickTerm'(QX), '$pMuQuickTerm'(QY) ),
    !,
    '$pMuGoal'(Op, X, Y, G),
    pWcexpr('_cAcompq'(QX, QY, '$Const'(R), '$Exec'('$pMuEval'(X)), '$Exec'('$pMuEval'(Y)),
                       '$Lab'(L), G)),
    pWline.
'$pMuArith'(Op, X, Y, L) :-
    '$pMuCompare'(Op, R, _),
    !,
    '$pMuGoal'(Op, X, Y, G),
    T =.. [R, '$Exec'('$pMuEval'(X)), '$Exec'('$pMuEval'(Y)), '$Lab'(L), G],
    pWcexpr(T),
    pWline.

% '$pMuCompare'(Op, Routine, Relation): the evaluator's routine of a comparison, and its
% ARITH_* relation for the in-line form.
'$pMuCompare'(=:=, '_cAeq', 'ARITH_EQ').
'$pMuCompare'(=\=, '_cAne', 'ARITH_NE').
'$pMuCompare'(=/=, '_cAne', 'ARITH_NE').
'$pMuCompare'(<, '_cAlt', 'ARITH_LT').
'$pMuCompare'(>, '_cAgt', 'ARITH_GT').
'$pMuCompare'(=<, '_cAle', 'ARITH_LE').
'$pMuCompare'(>=, '_cAge', 'ARITH_GE').

% '$pMuQuickTerm'(Q): the in-line form Q is a term of the clause, which a comparison of
% two terms compares in line already.
'$pMuQuickTerm'('$Const'(_)).
'$pMuQuickTerm'('$Cexpr'('_cAQv'(_))).

% '$pMuShort'(Y, Routine, Z, N): Y is Z+N or Z-N with N an integer of 0..32767 and Z a
% variable operand, which the short routines take.
'$pMuShort'(Y, '_cAaddn', Z, N) :-
    nonvar(Y),
    Y = Z + N,
    '$pMuSmall'(N),
    '$p2isVarOperand'(Z),
    !.
'$pMuShort'(Y, '_cAsubn', Z, N) :-
    nonvar(Y),
    Y = Z - N,
    '$pMuSmall'(N),
    '$p2isVarOperand'(Z).

'$pMuSmall'(N) :-
    integer(N),
    N >= 0,
    N =< 32767.

% '$pMuQuickForm'(E, Q): Q is the in-line form of the expression E, simplified as it is
% evaluated: E is made of +, -, *, //, /, mod and unary minus over small integers and
% variables that hold a value (a variable not yet initialised makes the evaluator's
% error); fails for any other E.
'$pMuQuickForm'(E, Q) :-
    nonvar(E),
    '$pMufold'(E, E1),
    !,
    '$pMuQuick'(E1, Q).
'$pMuQuickForm'(E, Q) :-
    '$pMuQuick'(E, Q).

'$pMuQuick'(E, _) :-
    var(E),
    !,
    fail.
'$pMuQuick'('$Var'(N), '$Cexpr'('_cAQv'('$Var'(N)))) :-
    !,
    \+ '$paVstate'(N, v).
'$pMuQuick'('$Tmp'(N), '$Cexpr'('_cAQv'('$Tmp'(N)))) :-
    !.
'$pMuQuick'(E, '$Const'(E)) :-
    integer(E),
    !,
    '$p2immediate'(E).
'$pMuQuick'(-(A), '$Cexpr'('_cAQneg'(Q))) :-
    !,
    '$pMuQuick'(A, Q).
'$pMuQuick'(E, '$Cexpr'(T)) :-
    functor(E, F, 2),
    '$pMuQuickOp'(F, C),
    arg(1, E, A),
    arg(2, E, B),
    '$pMuQuick'(A, QA),
    '$pMuQuick'(B, QB),
    T =.. [C, QA, QB].

'$pMuQuickOp'(+, '_cAQadd').
'$pMuQuickOp'(-, '_cAQsub').
'$pMuQuickOp'(*, '_cAQmul').
'$pMuQuickOp'(//, '_cAQdiv').
'$pMuQuickOp'(/, '_cAQdiv').
'$pMuQuickOp'(mod, '_cAQmod').

% '$pMuStableResult'(X): X names a cell that no allocation moves (a clause variable's
% slot or a constant), which the short routines hold while they evaluate.
'$pMuStableResult'(X) :-
    var(X),
    !,
    fail.
'$pMuStableResult'('$Tmp'(_)) :-
    !,
    fail.
'$pMuStableResult'(X) :-
    '$p2simpleOperand'(X).

% '$pMuResult'(X, Op): the operand of the result of is/2; a compound that holds variables
% is built when the goal runs (is/2 refuses it then, as it refuses every compound).
'$pMuResult'(X, '$Rval'(X)) :-
    var(X),
    !.
'$pMuResult'(X, '$Rval'(X)) :-
    '$p2simpleOperand'(X),
    !.
'$pMuResult'(X, '$Cexpr'('_cAterm'('$Ref'(S)))) :-
    '$pMuSkeleton'(X, S).

% '$pMuOperand'(Z, Op): the operand that hands the short routines Z; an unbound variable
% or a variable not yet initialised is made unbound where it is used.
'$pMuOperand'(Z, '$Rval'(Z)) :-
    var(Z),
    !.
'$pMuOperand'('$Var'(N), '$Rval'('$Var'(N))) :-
    '$paVstate'(N, v),
    !.
'$pMuOperand'(Z, Z).

% '$pMuResultState'(X, S): the state of the result variable X, or no.
'$pMuResultState'(X, S) :-
    nonvar(X),
    X = '$Var'(N),
    !,
    '$paVstate'(N, S).
'$pMuResultState'(_, no).

% '$pMuResultMark'(S, X): a result that was fresh holds its value in its slot.
'$pMuResultMark'(v, '$Var'(N)) :-
    !,
    '$cbput'('$paV', 0, N, x(N)).
'$pMuResultMark'(_, _).

% ---- the goal of an error report ----

% '$pMuGoal'(Goal, K): K is the constant operand of Goal as the report of an error shows
% it. In such a skeleton a variable in a slot becomes '$Var'(Offset) for the slot
% cf + Offset, a variable still unbound '$Fresh'(N) (one fresh variable for each N), a
% temporary '$Tmp'(N), a source compound of one of these forms '$Lit'(Compound); the
% runtime builds the term from it. The skeleton of a goal of a
% generated disjunction or negation is '$Called'(Skeleton): the report copies the values
% of its variables, where it shares those of a clause's own goal.
'$pMuGoal'(Op, X, Y, K) :-
    G =.. [Op, X, Y],
    '$pMuGoal'(G, K).
'$pMuGoal'(G, '$Ref'(C)) :-
    '$pMuSkeleton'(G, S),
    '$pMuCalled'(S, C).

'$pMuCalled'(S, '$Called'(S)) :-
    getval('$paVinCalled', yes),
    !.
'$pMuCalled'(S, S).

'$pMuSkeleton'(X, '$Fresh'([])) :-
    var(X),
    !.
'$pMuSkeleton'('$Var'(N), '$Fresh'(N)) :-
    '$paVstate'(N, v),
    !.
'$pMuSkeleton'('$Var'(N), '$Var'(O)) :-
    !,
    '$pMuSlotOffset'(N, O).
'$pMuSkeleton'('$Tmp'(N), '$Tmp'(N)) :-
    !.
'$pMuSkeleton'(X, X) :-
    atomic(X),
    !.
'$pMuSkeleton'(X, S) :-
    X =.. [F|As],
    '$pMuSkeletonList'(As, Ss),
    S0 =.. [F|Ss],
    '$pMuLiteral'(S0, S).

% '$pMuLiteral'(S0, S): a compound of the source that has the form of a marker of the
% skeleton is wrapped in '$Lit'/1, which the runtime takes off (the names of the
% compiler's operands in source terms are renamed while pass 2 reads them).
'$pMuLiteral'(S, '$Lit'(S)) :-
    functor(S, F, 1),
    '$p2unquoteAtom'(F, N),
    member(N, ['$Var', '$Tmp', '$Fresh', '$Called', '$Lit']),
    !.
'$pMuLiteral'(S, S).

'$pMuSkeletonList'([], []).
'$pMuSkeletonList'([A|As], [S|Ss]) :-
    '$pMuSkeleton'(A, S),
    '$pMuSkeletonList'(As, Ss).

% '$pMuSlotOffset'(N, O): the slot of variable N is cf + O (pWslot/2).
'$pMuSlotOffset'(N, O) :-
    N > '$paVarity',
    !,
    O is '$paVarity' - N.
'$pMuSlotOffset'(N, O) :-
    O is N + 3.

% ---- expressions ----

% '$pMuEval'(E): the C expression of the arithmetic expression E. An unbound E (an
% anonymous variable) is evaluated when the clause runs, which raises the interpreter's
% error there.
'$pMuEval'(E) :-
    var(E),
    !,
    pWrvalue(E).
'$pMuEval'(E) :-
    '$pMufold'(E, E1),
    !,
    '$pMuEvalTerm'(E1, fold).
'$pMuEval'(E) :-
    '$pMuEvalTerm'(E, fold).

% '$pMuEvalWhole'(E): the same for an expression that is not simplified: an argument
% whose big-integer form counts ('$pMufoldArg'/5).
'$pMuEvalWhole'(E) :-
    '$pMuEvalTerm'(E, whole).

% '$pMuEvalTerm'(E, Mode): a variable, a constant or a constant term is an operand; an
% evaluable function of the engine's table a call of it over its operands' texts; max
% and min of more arguments chains of the binary one; any other compound is built from
% its skeleton when the goal runs (_cAterm), to be evaluated as the interpreter
% evaluates it. Mode whole keeps the arguments as they are.
'$pMuEvalTerm'(E, _) :-
    var(E),
    !,
    pWrvalue(E).
'$pMuEvalTerm'('$Var'(N), _) :-
    '$paVstate'(N, v),
    !,
    pWrvalue('$Var'(N)).
'$pMuEvalTerm'(E, _) :-
    '$p2simpleOperand'(E),
    !,
    pWopnd(E).
'$pMuEvalTerm'(E, M) :-
    functor(E, F, 1),
    '$pMuFunction'(F, 1, C),
    !,
    arg(1, E, X),
    '$pMuEvalArg'(F, 1, 1, X, M, A),
    pWcallExpr(C, [A]).
'$pMuEvalTerm'(E, M) :-
    functor(E, F, 2),
    '$pMuFunction'(F, 2, C),
    !,
    arg(1, E, X),
    arg(2, E, Y),
    '$pMuEvalArg'(F, 2, 1, X, M, A),
    '$pMuEvalArg'(F, 2, 2, Y, M, B),
    pWcallExpr(C, [A, B]).
'$pMuEvalTerm'(E, M) :-
    functor(E, F, N),
    N > 2,
    ( F == max ; F == min ),
    !,
    E =.. [_, X|Xs],
    '$pMuchainWhole'(Xs, F, X, T),
    '$pMuEvalTerm'(T, M).
'$pMuEvalTerm'(E, _) :-
    '$pMuSkeleton'(E, S),
    pWcexpr('_cAterm'('$Ref'(S))).

% '$pMuEvalArg'(F, N, I, X, Mode, Op): the operand that writes argument I of F/N.
'$pMuEvalArg'(_, _, _, X, whole, '$Exec'('$pMuEvalWhole'(X))) :-
    !.
'$pMuEvalArg'(F, N, I, X, _, '$Exec'('$pMuEvalWhole'(X))) :-
    '$pMuFormSensitive'(F, N, I),
    !.
'$pMuEvalArg'(_, _, _, X, _, '$Exec'('$pMuEval'(X))).

% '$pMuchainWhole'(Xs, F, A, R): max or min of A and Xs as a chain of the binary
% function, the arguments as they are: the evaluator takes them in that order and
% combines them so too.
'$pMuchainWhole'([], _, R, R).
'$pMuchainWhole'([X|Xs], F, A, R) :-
    T =.. [F, A, X],
    '$pMuchainWhole'(Xs, F, T, R).

% '$pMuFunction'(F, N, C): F/N is an evaluable function of the engine's table whose
% function compiled code calls: C is its predicate name, "A_" or "A__" and the name of
% the function it shares.
'$pMuFunction'(F, 1, C) :-
    '$pMuUnary'(F),
    !,
    name(F, Codes),
    '$pVconcat'("A_", Codes, Codes1),
    name(C, Codes1).
'$pMuFunction'(F, 2, C) :-
    '$pMuBinary'(F, F1),
    !,
    name(F1, Codes),
    '$pVconcat'("A__", Codes, Codes1),
    name(C, Codes1).

'$pMuUnary'(F) :-
    member(F, [+, -, ~, \, float, floor, ceil, ceiling, round, truncate, int, exp, log,
               sqrt, abs, tokanji, toascii, sin, cos, tan, asin, acos, atan, sinh, cosh,
               tanh]).

'$pMuBinary'(and, /\) :-
    !.
'$pMuBinary'(or, \/) :-
    !.
'$pMuBinary'(F, F) :-
    member(F, [+, -, *, //, /, mod, rem, /\, \/, <<, >>, max, min, **, atan2]).

% ---- simplification ----

% '$pMufold'(E, R): R is E with the identities 1*X, X*1 and [X] taken out and its
% constant parts evaluated; max and min of more than two arguments become chains of the
% binary ones. X+0 is no identity: -0.0 + 0 is 0.0. A constant part stays as it is
% where its evaluation would raise an error, or where its value could be very large, so
% that the clause compiles and its error or its work comes when it runs.
'$pMufold'(E, E) :-
    atomic(E),
    !.
'$pMufold'(E, E) :-
    '$p2isVarOperand'(E),
    !.
'$pMufold'(A * B, R) :-
    A == 1,
    !,
    '$pMufold'(B, R).
'$pMufold'(A * B, R) :-
    B == 1,
    !,
    '$pMufold'(A, R).
'$pMufold'([A], R) :-
    !,
    '$pMufold'(A, R).
'$pMufold'(E, R) :-
    functor(E, F, 2),
    !,
    arg(1, E, A),
    arg(2, E, B),
    '$pMufoldArg'(F, 2, 1, A, A1),
    '$pMufoldArg'(F, 2, 2, B, B1),
    T =.. [F, A1, B1],
    '$pMucompute'(T, R).
'$pMufold'(E, R) :-
    functor(E, F, 1),
    !,
    arg(1, E, A),
    '$pMufoldArg'(F, 1, 1, A, A1),
    T =.. [F, A1],
    '$pMucompute'(T, R).
'$pMufold'(E, R) :-
    functor(E, F, N),
    N > 2,
    member(F, [max, min]),
    !,
    E =.. [_, X|Xs],
    '$pMufold'(X, X1),
    '$pMuchain'(Xs, F, X1, R).

% '$pMufoldArg'(F, N, I, A, A1): argument I of F/N simplified. The evaluator keeps an
% integer that big-integer arithmetic made (a sum outside -32766..32766, a power, a
% rounded float) in the big-integer form whatever its value, and the bitwise functions
% and the exponent of ** tell that form from the plain one: an argument there is left
% whole, since taking out an identity or computing a part could change its form.
'$pMufoldArg'(F, N, I, A, A) :-
    '$pMuFormSensitive'(F, N, I),
    !.
'$pMufoldArg'(_, _, _, A, A1) :-
    '$pMufold'(A, A1).

'$pMuFormSensitive'(F, 2, _) :-
    member(F, [/\, \/, and, or, <<, >>]),
    !.
'$pMuFormSensitive'(F, 1, 1) :-
    member(F, [\, ~, tokanji, toascii]),
    !.
'$pMuFormSensitive'(**, 2, 2).

'$pMuchain'([], _, R, R).
'$pMuchain'([X|Xs], F, A, R) :-
    '$pMufold'(X, X1),
    T =.. [F, A, X1],
    '$pMuchain'(Xs, F, T, R).

% '$pMucompute'(T, R): R is the value of T, a function of the engine's table over
% numbers, when it has one without an error and of a modest size; else R is T.
'$pMucompute'(T, R) :-
    '$pMuFoldable'(T),
    '$pMucalc'(T, R),
    !.
'$pMucompute'(T, T).

'$pMuFoldable'(T) :-
    functor(T, F, N),
    '$pMuFunction'(F, N, _),
    '$pMuNumbers'(T),
    '$pMuModest'(T).

'$pMuNumbers'(T) :-
    arg(1, T, A),
    number(A),
    ( functor(T, _, 1)
    ; arg(2, T, B),
      number(B)
    ),
    !.

% An integer power of an integer grows with its exponent: beyond 2^63 to the 64th it is
% left to the run.
'$pMuModest'(A ** B) :-
    integer(A),
    integer(B),
    !,
    B =< 64,
    A =< 9223372036854775807,
    A >= -9223372036854775807.
'$pMuModest'(_).
