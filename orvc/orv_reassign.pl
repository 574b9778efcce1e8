% orv_reassign.pl: the arguments of a self-recursive last call written back into the
% clause's own argument slots before the jump to the predicate's start. No assignment
% may destroy a value that a later one still reads: the assignments are written in a
% safe order, and arguments that trade places go through temporaries. Every value that
% lands in a slot or temporary here is an address that outlives the frame (the global
% stack, the module's constants, an older frame), since the slots and the clause's
% locals are overwritten or given back before the jump.

% ---- reassignment order ----

% '$paVheadEqs'(Goal): the reassignment for the recursive goal, in pass-2 form.
'$paVheadEqs'(G) :-
    functor(G, _, A),
    '$paVeqList'(A, G, L),
    '$paVeqOrder'(L).

% '$paVeqList'(I, Goal, Eqs): slot = value for the positions I down to 1 whose argument
% does not pass the slot's own value on.
'$paVeqList'(0, _, []) :-
    !.
'$paVeqList'(I, G, L) :-
    arg(I, G, X),
    X == '$Var'(I),
    !,
    I1 is I - 1,
    '$paVeqList'(I1, G, L).
'$paVeqList'(I, G, [I = X|L]) :-
    arg(I, G, X),
    I1 is I - 1,
    '$paVeqList'(I1, G, L).

% '$paVeqOrder'(Eqs): a slot that no other equation reads is written first; when every
% slot is still read, the first value is saved in a temporary of its own, the rest is
% written, and the saved value goes to its slot last.
'$paVeqOrder'([]) :-
    !.
'$paVeqOrder'(L) :-
    '$pVselect'(L, P = Q, R),
    \+ '$paVeqReads'(R, P),
    !,
    '$paVeqEmit'('$Var'(P) = Q),
    '$paVeqOrder'(R).
'$paVeqOrder'([P = Q|R]) :-
    '$paVnewTmp'(T),
    '$paVeqEmit'(T = Q),
    '$paVeqOrder'(R),
    '$paVeqEmit'('$Lval'(P) = T).

% '$paVeqReads'(Eqs, P): a value of Eqs reads slot P: it holds the slot's variable, or
% a part of it is a term that the head found in slot P, which the value is then taken
% from ('$paVuMark'/3).
'$paVeqReads'(L, P) :-
    member(_ = Q, L),
    '$paVvalueReads'(Q, P),
    !.

'$paVvalueReads'(Q, P) :-
    \+ Q \= '$Var'(P),
    !.
'$paVvalueReads'(Q, _) :-
    atomic(Q),
    !,
    fail.
'$paVvalueReads'(Q, _) :-
    '$p2simpleOperand'(Q),
    !,
    fail.
'$paVvalueReads'(Q, P) :-
    '$paVuMark'(Q, _, '$Var'(M)),
    M == P,
    !.
'$paVvalueReads'(Q, P) :-
    Q =.. [_|As],
    member(A, As),
    '$paVvalueReads'(A, P),
    !.

'$paVeqEmit'(D = S) :-
    '$p2simpleOperand'(S),
    !,
    '$paVeqAssign'(D, S).
'$paVeqEmit'(D = S) :-
    '$pMpassignList'(D, S).

'$paVeqAssign'(D, S) :-
    nonvar(S),
    S = '$Var'(N),
    '$paVisVWX'(N),
    !,
    '$pMppushArgs'(D, S).
'$paVeqAssign'(D, S) :-
    '$pMpassignList'(D, S).

% ---- assignments ----

% '$pMpassignList'(Dest, Value): Dest := Value; a compound value is built first.
'$pMpassignList'(X, Y) :-
    X == Y,
    !.
'$pMpassignList'(X, Y) :-
    \+ '$p2simpleOperand'(Y),
    '$p2unifyTmp'(Y, Z),
    !,
    '$pMpassignList'(X, Z).
'$pMpassignList'(X, Y) :-
    !,
    '$pMpgsSync',
    pWdest(X),
    pWassignOp,
    pWaddr(Y),
    pWline.

% '$pMppushArgs'(Dest, Var): Dest := the variable's value moved where it outlives the
% frame; a fresh variable becomes a new global variable that its own slot refers to.
'$pMppushArgs'(X, Y) :-
    nonvar(Y),
    Y = '$Var'(N),
    '$paVstate'(N, w),
    !,
    '$pMpgsSync',
    pWdest(X),
    pWassignOp,
    pWcexpr('_cUwpush'(Y)),
    pWline.
'$pMppushArgs'(X, Y) :-
    nonvar(Y),
    Y = '$Var'(N),
    '$paVstate'(N, x),
    !,
    '$pMpgsSync',
    pWdest(X),
    pWassignOp,
    pWcexpr('_cUxpush'(Y)),
    pWline.
'$pMppushArgs'(X, Y) :-
    !,
    nonvar(Y),
    Y = '$Var'(N),
    '$paVstate'(N, v),
    '$paVput'(p(N)),
    '$pMpgsSync',
    pWdest(X),
    pWassignOp,
    pWdest(Y),
    pWassignOp,
    pWcexpr('_cU_push()'),
    pWline.

% pWaddr(Value): the address of a value; a cell of the constant table K is cast, as the
% table is an array of addresses.
pWaddr(Y) :-
    nonvar(Y),
    functor(Y, F, 1),
    member(F, ['$Var', '$Tmp']),
    !,
    pWrvalue(Y).
pWaddr(Y) :-
    var(Y),
    !,
    pWrvalue(Y).
pWaddr(Y) :-
    write('(CELL *)('),
    pWrvalue(Y),
    write(')').

% pWdest(Dest): the left side of an assignment: a temporary, or a frame slot that is
% made to refer to the term whose address it is given.
pWdest(X) :-
    nonvar(X),
    X = '$Var'(N),
    !,
    pWslot(N, S),
    write('_cUslot('),
    write(S),
    write(')').
pWdest(X) :-
    nonvar(X),
    X = '$Lval'(N),
    !,
    pWdest('$Var'(N)).
pWdest(X) :-
    pWopnd(X).
