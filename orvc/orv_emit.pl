% orv_emit.pl: the text of the generated C. Emitters describe what they want as
% statement terms (a routine's name over operand terms) and the writer prints them;
% a constant operand has its cells appended to the header's table K on the way. The
% control emitters write function starts, cuts, calls, continuations and exits, and keep
% the cache of the global-stack top in the function's local g. The unification emitters
% write dereferences, tests, unifications and the building of structures.

% ---- writer ----

% pWline: the end of a statement, ";" and a newline.
pWline :-
    write(';'),
    nl.

% pWcexpr(Statement): a statement term as C: an atom as it is, else its name and its
% operands in parentheses, separated by commas.
pWcexpr(E) :-
    atomic(E),
    !,
    write(E).
pWcexpr(E) :-
    functor(E, F, N),
    write(F),
    write('('),
    pWcargs(0, N, E),
    write(')').

% pWcargs(I, N, Statement): the operands of the statement's arguments after I,
% comma-separated.
pWcargs(N, N, _) :-
    !.
pWcargs(I, N, E) :-
    I1 is I + 1,
    arg(I1, E, A),
    pWopnd(A),
    pWcsep(I1, N),
    pWcargs(I1, N, E).

% pWcsep(I, N): a comma after every argument but the last.
pWcsep(I, N) :-
    I =:= N,
    !.
pWcsep(_, _) :-
    write(',').

% pWopnd(Operand): the C of one operand: a variable's slot or a reference to it, a
% temporary, a label (q N, or p->fail), a constant of the table, a function's C name,
% an rvalue, a slot, a constant number or an expression, the cached global-stack top.
pWopnd(X) :-
    nonvar(X),
    X = '$Var'(N),
    '$paVisVWX'(N),
    !,
    pWslot(N, S),
    write(S).
pWopnd(X) :-
    nonvar(X),
    X = '$Var'(N),
    !,
    pWslot(N, S),
    write('_cUref('),
    write(S),
    write(')').
pWopnd(X) :-
    X == '$Tmp'(0),
    !,
    write('_1').
pWopnd(X) :-
    nonvar(X),
    X = '$Tmp'(N),
    !,
    write(p),
    write('->'),
    write(t),
    write('['),
    write(N),
    write(']').
pWopnd(X) :-
    X == '$Lab'(-1),
    !,
    write('p->fail').
pWopnd(X) :-
    nonvar(X),
    X = '$Lab'(N),
    !,
    M is N + 1,
    write(q),
    write(M).
pWopnd(X) :-
    nonvar(X),
    X = '$Ref'(T),
    !,
    pWkterm(T, R),
    write(R).
pWopnd(X) :-
    nonvar(X),
    X = '$Func'(P),
    !,
    '$putcname'(P).
pWopnd(X) :-
    nonvar(X),
    X = '$Name'(A),
    !,
    pWname(A, S),
    write(S).
pWopnd(X) :-
    nonvar(X),
    X = '$Rval'(Y),
    !,
    pWrvalue(Y).
pWopnd(X) :-
    nonvar(X),
    X = '$Lval'(N),
    !,
    pWslot(N, S),
    write('_cUref('),
    write(S),
    write(')').
pWopnd(X) :-
    nonvar(X),
    X = '$Ival'(N),
    !,
    pWslot(N, S),
    write(S).
pWopnd(X) :-
    nonvar(X),
    X = '$Exec'(G),
    !,
    call(G).
pWopnd(X) :-
    nonvar(X),
    X = '$Const'(C),
    !,
    write(C).
pWopnd(X) :-
    nonvar(X),
    X = '$Cexpr'(E),
    !,
    pWcexpr(E).
pWopnd(X) :-
    X == '$Gstack'(0),
    !,
    write('(G)').
pWopnd(X) :-
    nonvar(X),
    X = '$Gstack'(N),
    !,
    M is N + 2,
    write('(G-='),
    write(M),
    write(')').
pWopnd(X) :-
    X == '$Lstack'(0),
    !.
pWopnd(X) :-
    nonvar(X),
    X = '$Lstack'(N),
    !,
    write('(p->lstack-='),
    write(N),
    write(')').
pWopnd(X) :-
    pWopnd('$Ref'(X)).

% pWslot(N, Slot): the frame slot of variable N: above cf for an argument, below it
% for a local.
pWslot(N, cf - M) :-
    N > '$paVarity',
    !,
    M is N - '$paVarity'.
pWslot(N, cf + M) :-
    M is N + 3.

% pWrvalue(Operand): the value an operand passes: a fresh cell for an anonymous
% variable; the slot, made unbound, of a variable met for the first time; during a
% self-recursive jump a value taken outside the reused frame; else its reference.
pWrvalue(X) :-
    var(X),
    !,
    pWcexpr('_cU_push()').
pWrvalue('$Var'(N)) :-
    '$paVstate'(N, v),
    !,
    pWcexpr('_cUundef'('$Ival'(N))),
    '$paVput'(w(N)).
% While a self-recursive last call writes its arguments back, a variable's value is
% taken where it outlives the frame that the jump reuses.
pWrvalue('$Var'(N)) :-
    getval('$p2Ptro', yes),
    !,
    pWcexpr('_cUwpush'('$Var'(N))).
pWrvalue('$Var'(N)) :-
    !,
    pWopnd('$Var'(N)).
pWrvalue('$Deref'(N)) :-
    !,
    pWopnd('$Var'(N)).
pWrvalue('$Tmp'(N)) :-
    !,
    pWopnd('$Tmp'(N)).
pWrvalue(X) :-
    '$p2simpleOperand'(X),
    !,
    pWopnd('$Ref'(X)).
pWrvalue(X) :-
    '$pEmessage'(3, 'rvalue error', X).

% pWkterm(Term, Text): an immediate constant by its name, else the term K+I whose
% cells the header's table gets from index I on.
pWkterm(T, R) :-
    atomic(T),
    '$p2immediate'(T),
    pWname(T, R),
    !.
pWkterm(T, 'K' + I) :-
    '$p2unquote'(T, S),
    getval('$pWchead', H),
    tell(H),
    '$broutterm'(S, I),
    getval('$pWcsrc', C),
    tell(C).

% pWname(Atom, Text): a predefined cell's name, else K+I of the atom's cell.
pWname(A, S) :-
    '$p2cellName'(A, S),
    !.
pWname(A, 'K' + I) :-
    '$p2unquote'(A, N),
    getval('$pWchead', H),
    tell(H),
    '$broutatom'(N, I),
    getval('$pWcsrc', C),
    tell(C).

% '$p2cellName'(Constant, Name): the predefined cells of [], '.', ',', 0 and 1.
'$p2cellName'(C, '_A_nil') :-
    C == [],
    !.
'$p2cellName'(C, '_A_dot') :-
    nonvar(C),
    functor(C, '.', 2),
    !.
'$p2cellName'(C, '_A_comma') :-
    nonvar(C),
    functor(C, ',', 2),
    !.
'$p2cellName'(C, '_A_zero') :-
    C == 0,
    !.
'$p2cellName'(C, '_A_one') :-
    C == 1.

% pWkindex(Key): one cell of a switch's key table, written into the header.
pWkindex(X) :-
    getval('$pWchead', H),
    tell(H),
    '$broutindex'(X),
    getval('$pWcsrc', C),
    tell(C).

% pWtabu(Entries): the table of a fact-only predicate's heads, ended by 0.
pWtabu(L) :-
    write('_cUtabu() = {'),
    pWtabuList(L),
    write('}'),
    write(';'),
    nl.

% pWtabuList(Entries): the entries, each followed by a comma, then the closing 0.
pWtabuList([]) :-
    write('0').
pWtabuList([H|T]) :-
    write(H),
    write(','),
    pWtabuList(T).

% pWreturnBf(C): a fact table's continuation step pC becomes the retry step of the
% entry's choice point and runs at once, told so by the frame 1.
pWreturnBf(N) :-
    V is N,
    write('_cPtabbp(p'),
    write(V),
    write(');'),
    nl,
    write('return(p'),
    write(V),
    write('(p,(CELL*)1));'),
    nl.

% pWtabRedo(Last): the start of that step: at once, the frame from the local top and
% its row cell reserved below it; on a retry, the frame from the choice point and the
% row after the last match, failing after row Last.
pWtabRedo(X) :-
    write('if(cf!=(CELL*)1){cf = _cPXredo(p);_cUfor(--(p->lstack),0,'),
    write(X),
    write(')} else cf = p->lstack--;'),
    nl.

% pWcallExpr(Name, Args): the C call of a predicate over its operands.
pWcallExpr(N, As) :-
    length(As, A),
    pWfuncName(N, A),
    pWlpar,
    pWargs(As),
    pWrpar.

% pWargs(Operands): the operands, comma-separated; at least one.
pWargs([X]) :-
    !,
    pWopnd(X).
pWargs([X|T]) :-
    T \== [],
    pWopnd(X),
    pWcomma,
    pWargs(T).

% pWcp(C): the continuation of the next call: the clause's caller's (-1), failure
% (-2), the engine's cut (-3) or cut and failure (-4), or continuation step pC.
pWcp(-4) :-
    !,
    write('_cPcp(p->cutfail);'),
    nl.
pWcp(-3) :-
    !,
    write('_cPcp(p->cut);'),
    nl.
pWcp(-2) :-
    !,
    write('_cPcp(p->fail);'),
    nl.
pWcp(-1) :-
    !,
    write('_cPcp(p->cont);'),
    nl.
pWcp(C) :-
    V is C,
    write('_cPcp(p'),
    write(V),
    write(');'),
    nl.

% The punctuation of statements.
pWlpar :-
    write('(').
pWrpar :-
    write(')').
pWcomma :-
    write(',').
pWassignOp :-
    write(' = ').
pWsemi :-
    write('; ').
pWelse :-
    write('} else {'),
    nl.
pWendBlock :-
    write('}'),
    nl.
pWendBody :-
    write('}'),
    nl.

% ---- control statements ----

% '$pMpenter'(Head, Arity, L): the entry of the predicate's function with the margin of
% global cells its clauses build within.
'$pMpenter'(H, Ar, L) :-
    functor(H, N, A),
    setval('$pMpfunc', N / A),
    '$psize'(H, S),
    setval('$pMpsize', S),
    '$pMpentry'(Ar, S, L).

% '$pMpentry'(Arity, S, L): the entry statement and the interrupt check, or the
% first-argument dispatch that holds both (orv_dispatch.pl).
'$pMpentry'(_, S, _) :-
    getval('$pMdplan', plan(_, _, _, _)),
    !,
    '$pMdentry'(S).
'$pMpentry'(Ar, S, L) :-
    '$pMpenterStmt'(Ar, S, L),
    '$pMpintrpt'.

% '$pMpmargin': the global cells the predicate's entry keeps free are made free again
% where a call or a builtin may have used them: at the start of a continuation and after
% a statement that can leave its result on the global stack. Nothing else of the
% function lives in C variables there, so a collection may run.
'$pMpmargin' :-
    getval('$pMpsize', S),
    pWcexpr('_cPmargin'('$Const'(S))),
    pWline.

% '$pMpenterStmt'(Arity, S, L): the entry with the choice point whose retry step is L,
% or, for a deterministic predicate, without one.
'$pMpenterStmt'(A, S, _) :-
    '$pVheadDet',
    !,
    pWcexpr('_cPenterd'('$Const'(A), '$Const'(S))),
    pWline.
'$pMpenterStmt'(A, S, L) :-
    pWcexpr('_cPenter'('$Const'(A), '$Const'(S), '$Lab'(L))),
    pWline.

% '$pMpintrpt': the interrupt check, under the option interrupt.
'$pMpintrpt' :-
    '$pVoptOn'(interrupt),
    !,
    pWcexpr('_cPintrpt()'),
    pWline.
'$pMpintrpt'.

% '$pMporMark': the frame of a generated disjunction is made transparent to cut.
'$pMporMark' :-
    getval('$paVinOr', yes),
    !,
    pWcexpr('*(CELL*)cf |= 0x00100000; ').
'$pMporMark'.

% '$pMpcut': a cut: none in the head of a deterministic predicate, which has no choice
% point of its own; a cut to the clause's frame, or past it in a generated disjunction.
'$pMpcut' :-
    '$paVsetCut',
    '$pVheadDet',
    getval('$p2Ptype', inhead),
    !.
'$pMpcut' :-
    getval('$paVinOr', no),
    !,
    pWcexpr('_cPcut(p,cf)').
'$pMpcut' :-
    pWcexpr('_cPcut0(p,cf)').

% '$pMpcutIssue': the cut that drops the predicate's choice point before its last
% clause runs; none in a deterministic predicate.
'$pMpcutIssue' :-
    '$pVheadDet',
    !.
'$pMpcutIssue' :-
    setval('$paVCutissued', ture),
    pWcexpr('_cPcut(p,cf)').

% '$pMpif', '$pMpand': the condition of a negation's tests.
'$pMpif' :-
    write('if(').

% '$pMpand': the conjunction between two tests of a condition.
'$pMpand' :-
    write(' && ').

% '$pMpbuiltinTest'(Goal): a C builtin called as one test of the condition.
'$pMpbuiltinTest'(G) :-
    '$pMpgsSync',
    '$pMpcallB'(G).

% The retry step's name is a function of its own type, which C does not take for a step.
'$pMpreturn'(L) :-
    pWcexpr(') return (PF)'),
    pWopnd('$Lab'(L)),
    pWline.

% '$pMpexec'(Operand): the meta-call of the goal built into an operand.
'$pMpexec'(X) :-
    '$pMpgsSync',
    pWcexpr('_cPexecb'(X)),
    pWline.

% '$pMptroenv'(NV): the frame that a self-recursive last call reuses; a copy of the
% frame and its NV locals when a choice point still needs them.
'$pMptroenv'(NV) :-
    '$pMpgsSync',
    write('_cPtroenv('),
    write(NV),
    write(');'),
    nl.

% '$pMptrocall'(Goal): the jump back to the predicate's start: a goto in its entry
% function, else a return of its entry step.
'$pMptrocall'(G) :-
    functor(G, N, A),
    getval('$pMpfunc', N / A),
    !,
    '$pMpgsSync',
    pWcexpr('goto L0'),
    pWline.
'$pMptrocall'(G) :-
    '$pMpgsSync',
    pWcexpr('_cPtrocall'('$Func'(G))),
    pWline.

% '$pMpcall'(Goal, L, Kind): a call: a C builtin in line, failing to L; a predicate of
% the module over its arguments pushed; another module's by its name.
'$pMpcall'(G, L, system) :-
    !,
    '$pMpgsSync',
    pWcexpr('_cPbuiltin'('$Exec'('$pMpcallB'(G)), '$Lab'(L))),
    pWline,
    '$pMpmargin'.
'$pMpcall'(G, _, local) :-
    getval('$p2Plastgoal', yes),
    !,
    '$pMpgsSync',
    functor(G, _, A),
    pWcexpr('_cPlastargs'('$Const'(A))),
    nl,
    '$pMpparms'(G, A, '_cPlparm'),
    pWcexpr('_cPlastcall'('$Func'(G), '$Const'(A))),
    nl.
'$pMpcall'(G, _, local) :-
    !,
    '$pMpgsSync',
    functor(G, _, A),
    pWopnd('$Lstack'(A)),
    pWline,
    '$pMpparms'(G, A, '_cPparm'),
    pWcexpr('_cPcall'('$Func'(G), '$Const'(A))),
    pWline.
'$pMpcall'(G, L, extern) :-
    !,
    '$pMpcall'(G, L, extern('$Const'(0))).
'$pMpcall'(G, _, extern(K)) :-
    '$pMpgsSync',
    '$pMpextName'(G),
    '$pMpextLast',
    functor(G, _, A),
    pWopnd('$Lstack'(A)),
    pWline,
    '$pMpparms'(G, A, '_cPparm'),
    pWcexpr('_cPextcall'('$Func'(G), '$Const'(A), K)),
    pWline.

% '$pMpextName'(Goal): the name of another module's predicate is put into the module's
% constant table, so that the atom exists once the module is loaded: the call finds the
% predicate by that atom, and when none is defined the call is reported undefined as a
% meta-call of it would be.
'$pMpextName'(G) :-
    functor(G, N, _),
    pWname(N, _).

% '$pMpextLast': a last call of another module's predicate goes through a meta-call,
% which takes the caller's continuation from the next-step register: it is set to the
% clause's own continuation, as for any other final call.
'$pMpextLast' :-
    getval('$p2Plastgoal', yes),
    !,
    pWcp(-1).
'$pMpextLast'.

% '$pMpparms'(Goal, I, Parm): the argument slots of a call, from the I-th down, each
% written by the statement Parm: _cPparm pushes a slot, _cPlparm takes a last call's
% operand.
'$pMpparms'(_, 0, _) :-
    !,
    nl.
'$pMpparms'(G, I, P) :-
    arg(I, G, X),
    I1 is I - 1,
    S =.. [P, '$Const'(I1), '$Rval'(X)],
    pWcexpr(S),
    pWsemi,
    '$pMpparms'(G, I1, P).

% '$pMpcallB'(Goal): a C builtin called in line: its C name over its arguments'
% rvalues. The builtin is noted for the module's header, which declares it.
'$pMpcallB'(G) :-
    functor(G, F, A),
    '$pMpnoteBuiltin'(F / A),
    '$p2Pcall1'(G).

% '$pMpnoteBuiltin'(Name/Arity): the global value '$pMpbuiltins' lists each C builtin
% that the module calls once.
'$pMpnoteBuiltin'(B) :-
    getval('$pMpbuiltins', L),
    member(B, L),
    !.
'$pMpnoteBuiltin'(B) :-
    getval('$pMpbuiltins', L),
    setval('$pMpbuiltins', [B|L]).

% '$pMpcp'(C): the continuation of the next call (pWcp).
'$pMpcp'(C) :-
    pWcp(C).

% '$pMpcontFunc'(N): the start of continuation step pN, whose margin is made again.
'$pMpcontFunc'(N) :-
    setval('$pMpfunc', cp(N)),
    '$pWpHead'(N),
    '$pMpmargin'.

% '$pMpredoFunc'(N, L): the start of retry step qN of the next clause; a deterministic
% predicate's restores nothing.
'$pMpredoFunc'(N, _) :-
    setval('$pMpfunc', bp(N)),
    '$pVheadDet',
    !,
    '$pWqdHead'(N).
'$pMpredoFunc'(N, X) :-
    pWqHead(N, X).

% '$pMpenv'(N), '$pMppopenv'(N): the clause's N locals made, and given back.
'$pMpenv'(0) :-
    !.
'$pMpenv'(N) :-
    write('_cPenv('),
    write(N),
    write(');'),
    nl.

% '$pMppopenv'(N): the N locals given back, none when there are none.
'$pMppopenv'(0) :-
    !.
'$pMppopenv'(_) :-
    write('_cPpopenv();'),
    nl.

% '$pMpexit': the clause's exit.
'$pMpexit' :-
    ( '$pVheadDet' ; getval('$paVCutissued', ture) ),
    '$pVheadTailYes',
    !,
    V is '$paVarity',
    pWcexpr('_cPexitd'('$Const'(V))),
    pWline.
'$pMpexit' :-
    V is '$paVarity',
    pWcexpr('_cPexit'('$Const'(V))),
    pWline.

% '$pMpgsCache'(Mode): the global-stack top cached in the function's local g while a
% structure is built; Mode says whether it already was.
'$pMpgsCache'(inact) :-
    getval('$pMpgsMode', act),
    !.
'$pMpgsCache'(act) :-
    setval('$pMpgsMode', act),
    write('g = G;'),
    nl,
    write('#undef G'),
    nl,
    write('#define G g'),
    nl.

% '$pMpgsUncache'(Mode): the cached top written back, unless it was cached before.
'$pMpgsUncache'(inact) :-
    !.
'$pMpgsUncache'(act) :-
    setval('$pMpgsMode', inact),
    write('#undef G'),
    nl,
    write('#define G p->gstack'),
    nl,
    write('G = g;'),
    nl.

% '$pMpgsSync': the top written back before anything that reads or moves it.
'$pMpgsSync' :-
    getval('$pMpgsMode', M),
    '$pMpgsUncache'(M).

% '$pMpgsCached'(Mode): whether the top is cached now.
'$pMpgsCached'(M) :-
    getval('$pMpgsMode', M).

% ---- unification and construction ----

% '$pMuDeref'(N): variable N dereferenced, where its state needs it.
'$pMuDeref'(N) :-
    '$paVderefNeeded'(N),
    !,
    '$pMuDerefStmt'(N).
'$pMuDeref'(_).

% '$pMuDerefStmt'(N): the statement that dereferences it.
'$pMuDerefStmt'(N) :-
    '$paVisVWX'(N),
    !,
    pWcexpr('_cUderefrx'('$Lval'(N), '$Ival'(N))),
    pWline.
'$pMuDerefStmt'(N) :-
    pWcexpr('_cUderefr'('$Lval'(N), '$Lval'(N))),
    pWline.

% '$pMuPreUnify'(N, Routine): what a unification routine needs first: the top written
% back for the routines that bind or build, else variable N dereferenced.
'$pMuPreUnify'(_, R) :-
    R == '_cUpp',
    !,
    '$pMpgsSync'.
'$pMuPreUnify'(_, R) :-
    R == '_cUpx',
    !,
    '$pMpgsSync'.
'$pMuPreUnify'(_, R) :-
    R == '_cUut',
    '$pMpgsSync',
    fail.
'$pMuPreUnify'(N, _) :-
    !,
    '$pMuDeref'(N).

% '$pMuIfNotUndef'(N): the opening of the block that runs when variable N is bound.
'$pMuIfNotUndef'(N) :-
    pWcexpr('_cUifnotundef'('$Var'(N))),
    write('{'),
    nl.

% '$pMuTypeTest'(N, Name, Arity, L): variable N is the atom, or a structure of the name
% and arity; else failure to L.
'$pMuTypeTest'(N, T, 0, L) :-
    !,
    pWcexpr('_cUisatom'('$Var'(N), '$Name'(T), '$Lab'(L))),
    pWline.
'$pMuTypeTest'(N, T, A, L) :-
    pWcexpr('_cUiscompound'('$Var'(N), '$Name'(T), '$Const'(A), '$Lab'(L))),
    pWline.

% '$pMuUnifyRef'(N, T, Routine, L): variable N unified with the table constant T.
'$pMuUnifyRef'(N, T, R, L) :-
    S =.. [R, '$Var'(N), '$Ref'(T), '$Lab'(L)],
    pWcexpr(S),
    pWline.

% '$pMuUnifyNew'(N, T, L): variable N unified with T built on the global stack.
'$pMuUnifyNew'(N, T, L) :-
    '$pMuUnifyBuilt'(N, T, '_cUpp', L).

% '$pMuUnifyBuilt'(N, Term, Routine, L): the term built on the global stack and unified
% with variable N by the routine.
'$pMuUnifyBuilt'(N, T, R, L) :-
    '$pMuBuildTop'(T),
    S =.. [R, '$Var'(N), '$Gstack'(0), '$Lab'(L)],
    pWcexpr(S),
    pWline.

% '$pMuUnifyArg'(N, Routine, V, I, L): variable N unified with argument I of variable
% V's structure.
'$pMuUnifyArg'(N, R0, V, I, L) :-
    '$pMuFirstRoutine'(N, R0, R),
    S =.. [R, '$Var'(N), '$Cexpr'('_cUarg'('$Lval'(V), '$Const'(I))), '$Lab'(L)],
    pWcexpr(S),
    pWline.

% '$pMuUnifyArgConst'(T, V, I, L): argument I of variable V's structure unified with
% the constant or temporary T.
'$pMuUnifyArgConst'(T, V, I, L) :-
    E = '$Cexpr'('_cUarg'('$Lval'(V), '$Const'(I))),
    '$pMuArgConstStmt'(T, E, L, S),
    pWcexpr(S),
    pWline.

% '$pMuArgConstStmt'(Term, Arg, L, Statement): the unification of an argument with a
% constant or a built temporary.
'$pMuArgConstStmt'(T, E, L, '_cUpp'(E, T, '$Lab'(L))) :-
    nonvar(T),
    T = '$Tmp'(_),
    !.
'$pMuArgConstStmt'(T, E, L, S) :-
    '$pMuConstRoutine'(T, S),
    arg(1, S, E),
    arg(2, S, '$Ref'(T)),
    arg(3, S, '$Lab'(L)).

% '$pMuConstRoutine'(Constant, Statement): _cUpx for an immediate constant, else _cUpp.
'$pMuConstRoutine'(T, '_cUpx'(_, _, _)) :-
    '$p2immediate'(T),
    !.
'$pMuConstRoutine'(_, '_cUpp'(_, _, _)).

% '$pMuUnifyList'(N, H, T, L): variable N unified with the list cell [H|T] in line; a
% fresh local of the head part among H and T is bound untrailed.
'$pMuUnifyList'(N, H, T, L) :-
    '$pMpgsSync',
    '$pMuFreshElement'(H, ['$Var'(N)], 1, KH),
    '$pMuFreshElement'(T, ['$Var'(N), H], 2, KT),
    K is KH + KT,
    '$pMuListStmt'(K, N, H, T, L, S),
    pWcexpr(S),
    pWline.

'$pMuListStmt'(0, N, H, T, L, '_cUlist'('$Rval'('$Var'(N)), '$Rval'(H), '$Rval'(T),
        '$Lab'(L))) :-
    !.
'$pMuListStmt'(K, N, H, T, L, '_cUlistv'('$Rval'('$Var'(N)), '$Rval'(H), '$Rval'(T),
        '$Const'(K), '$Lab'(L))).

% '$pMuFreshElement'(X, Others, K0, K): K0 when the list element X is a fresh local of
% the head part that none of the other operands (a list of them) is, else 0.
'$pMuFreshElement'(X, Os, _, 0) :-
    '$pMuOperandAmong'(X, Os),
    !.
'$pMuFreshElement'(X, _, K0, K) :-
    '$pMuFreshHead'(X, K0, K).

'$pMuOperandAmong'(X, [Y|_]) :-
    X == Y,
    !.
'$pMuOperandAmong'(X, [_|Ys]) :-
    '$pMuOperandAmong'(X, Ys).

% '$pMuFreshHead'(X, K0, K): K0 when X is a fresh local variable and the clause is still
% in its head part (no call, no condition mark yet), else 0.
'$pMuFreshHead'(X, K, K) :-
    nonvar(X),
    X = '$Var'(M),
    '$pMuHeadLocal'(M),
    !.
'$pMuFreshHead'(_, _, 0).

'$pMuHeadLocal'(M) :-
    getval('$p2Ptype', inhead),
    M > '$paVarity',
    '$paVstate'(M, v).

% '$pMuFirstRoutine'(N, R0, R): the routine that unifies variable N: _cUvhead in place
% of a fresh-variable routine R0 when N is a fresh local of the head part, else R0.
'$pMuFirstRoutine'(N, R0, '_cUvhead') :-
    member(R0, ['_cUvv', '_cUvw', '_cUvx', '_cUvu', '_cUvp']),
    '$pMuHeadLocal'(N),
    !.
'$pMuFirstRoutine'(_, R, R).

% '$pMuUnifyStruct'(N, Name, Operands, L): variable N unified with the structure of the
% name and argument operands: through the runtime, or in line when some operands are
% fresh locals of the head part, which it binds untrailed.
'$pMuUnifyStruct'(N, F, Os, L) :-
    '$pMpgsSync',
    '$pMuFreshOperands'(Os, ['$Var'(N)], 1, K),
    '$pMuStructStmt'(K, Os, '$Rval'('$Var'(N)), '$Name'(F), '$Lab'(L), S),
    pWcexpr(S),
    pWline.

% '$pMuFreshOperands'(Operands, Others, Bit, K): the sum of the bits, from Bit on, of the
% operands that are fresh locals of the head part which neither the operands before
% them nor the other operands are.
'$pMuFreshOperands'([], _, _, 0).
'$pMuFreshOperands'(['$Rval'(X)|Os], Others, B, K) :-
    !,
    '$pMuFreshElement'(X, Others, B, KX),
    B1 is B * 2,
    '$pMuFreshOperands'(Os, [X|Others], B1, K1),
    K is KX + K1.
'$pMuFreshOperands'([_|Os], Others, B, K) :-
    B1 is B * 2,
    '$pMuFreshOperands'(Os, Others, B1, K).

'$pMuStructStmt'(0, Os, X, F, L, S) :-
    !,
    '$pMuStructCall'(Os, X, F, L, S).
'$pMuStructStmt'(K, [A1], X, F, L, '_cUstructv1'(X, F, A1, '$Const'(K), L)).
'$pMuStructStmt'(K, [A1, A2], X, F, L, '_cUstructv2'(X, F, A1, A2, '$Const'(K), L)).
'$pMuStructStmt'(K, [A1, A2, A3], X, F, L, '_cUstructv3'(X, F, A1, A2, A3, '$Const'(K), L)).

'$pMuStructCall'([A1], X, F, L, '_cUstruct1'(X, F, A1, L)).
'$pMuStructCall'([A1, A2], X, F, L, '_cUstruct2'(X, F, A1, A2, L)).
'$pMuStructCall'([A1, A2, A3], X, F, L, '_cUstruct3'(X, F, A1, A2, A3, L)).

% '$pMuListCost'(N, List): List, unified with variable N, takes the in-line list
% routine: under fastcode when an element is no anonymous variable, else when the costs
% of the option and of its elements (variables by their states) reach 3.
'$pMuListCost'(_, Y) :-
    nonvar(Y),
    Y = [H|T],
    '$pVoptOn'(fastcode),
    '$pMuNamedElement'(H, T),
    !.
'$pMuListCost'(N, Y) :-
    nonvar(Y),
    Y = [H|T],
    '$pMuCostSmall'(C1),
    '$pMuCostElem'(N, T, C2),
    '$pMuCostElem'(N, H, C3),
    C1 + C2 + C3 >= 3.

'$pMuNamedElement'(H, _) :-
    nonvar(H),
    !.
'$pMuNamedElement'(_, T) :-
    nonvar(T).

% '$pMuCostSmall'(C): the extra cost of building in line under the option small.
'$pMuCostSmall'(2) :-
    '$pVoptOn'(small),
    !.
'$pMuCostSmall'(0).

% '$pMuCostElem'(N, Element, C): the cost of one element of the list cell: that of a
% variable, else nothing.
'$pMuCostElem'(N, E, C) :-
    nonvar(E),
    E = '$Var'(M),
    !,
    '$pMuCostVar'(N, M, C).
'$pMuCostElem'(_, _, 0).

% '$pMuCostVar'(N, M, C): 1 for a variable M that must be dereferenced or bound first,
% else 0.
'$pMuCostVar'(N, M, 0) :-
    '$paVstate'(N, t),
    '$paVstate'(M, u),
    !.
'$pMuCostVar'(_, M, 1) :-
    '$paVstate'(M, S),
    member(S, [v, w, u, p]),
    !.
'$pMuCostVar'(_, _, 0).

% '$pMuCountVars'(I, T, C0, C): C0 plus the number of T's arguments up to the I-th
% that are variables of state w, u or p.
'$pMuCountVars'(0, _, C, C) :-
    !.
'$pMuCountVars'(I, T, C0, C) :-
    arg(I, T, X),
    '$pMuCountVar'(X, D),
    C1 is C0 + D,
    I1 is I - 1,
    '$pMuCountVars'(I1, T, C1, C).

% '$pMuCountVar'(Argument, C): 1 for a variable argument in state w, u or p, else 0.
'$pMuCountVar'(X, 1) :-
    nonvar(X),
    X = '$Var'(M),
    '$paVstate'(M, S),
    member(S, [w, u, p]),
    !.
'$pMuCountVar'(_, 0).

% '$pMuBuild'(T, K): structure T built on the global stack into temporary K: through a
% small routine for a short one under the option small, else cell by cell.
'$pMuBuild'(T, K) :-
    '$pMuSmallBuild'(T),
    !,
    pWopnd('$Tmp'(K)),
    pWassignOp,
    '$pMuFuncCall'(T).
'$pMuBuild'(T, K) :-
    !,
    functor(T, _, A),
    '$pMpgsCache'(G),
    pWopnd('$Tmp'(K)),
    pWassignOp,
    pWopnd('$Gstack'(A)),
    pWline,
    '$pMuBuildArgs'(A, A, T),
    pWcexpr('_cUcassign'('$Name'(T), '$Const'(A))),
    pWline,
    '$pMpgsUncache'(G).

% '$pMuBuildTop'(T): T built on the global stack, at its top.
'$pMuBuildTop'(T) :-
    '$pMuSmallBuild'(T),
    !,
    '$pMuFuncCall'(T).
'$pMuBuildTop'(T) :-
    !,
    functor(T, _, A),
    '$pMpgsCache'(G),
    pWopnd('$Gstack'(A)),
    pWline,
    '$pMuBuildArgs'(A, A, T),
    pWcexpr('_cUcassign'('$Name'(T), '$Const'(A))),
    pWline,
    '$pMpgsUncache'(G).

% '$pMuSmallBuild'(T): T is built by a routine call: the option small, the top not
% cached, at most three arguments, two of them variables that '$pMuCountVars' counts.
'$pMuSmallBuild'(T) :-
    '$pMpgsCached'(inact),
    '$pVoptOn'(small),
    functor(T, _, A),
    A =< 3,
    '$pMuCountVars'(A, T, 0, C),
    C >= 2.

% '$pMuFuncCall'(T): the routine call that builds T.
'$pMuFuncCall'(T) :-
    functor(T, _, 3),
    !,
    arg(1, T, A1),
    arg(2, T, A2),
    arg(3, T, A3),
    pWcexpr('_cUfunc3'('$Name'(T), '$Rval'(A1), '$Rval'(A2), '$Rval'(A3))),
    pWline.
'$pMuFuncCall'(T) :-
    functor(T, _, 2),
    !,
    arg(1, T, A1),
    arg(2, T, A2),
    pWcexpr('_cUfunc2'('$Name'(T), '$Rval'(A1), '$Rval'(A2))),
    pWline.
'$pMuFuncCall'(T) :-
    functor(T, _, 1),
    arg(1, T, A1),
    pWcexpr('_cUfunc1'('$Name'(T), '$Rval'(A1))),
    pWline.

% '$pMuBuildArgs'(I, A, T): the cells of T's arguments from the I-th down.
'$pMuBuildArgs'(0, _, _) :-
    !.
'$pMuBuildArgs'(I, A, T) :-
    arg(I, T, E),
    Off is I + 1,
    '$pMuStoreArg'(E, Off),
    pWline,
    I1 is I - 1,
    '$pMuBuildArgs'(I1, A, T).

% '$pMuStoreArg'(E, Off): the argument cell at offset Off: a fresh variable, a
% variable's value by its state, a temporary, an immediate or a table constant.
'$pMuStoreArg'(E, Off) :-
    var(E),
    !,
    pWcexpr('_cU_assign'('$Const'(Off))).
'$pMuStoreArg'('$Var'(N), Off) :-
    !,
    '$paVstate'(N, S),
    '$pMuStoreVar'(S, N, Off).
'$pMuStoreArg'(E, Off) :-
    E = '$Tmp'(_),
    !,
    pWcexpr('_cUassign'(E, '$Const'(Off))).
'$pMuStoreArg'(E, Off) :-
    '$p2immediate'(E),
    !,
    pWcexpr('_cUaassign'('$Ref'(E), '$Const'(Off))).
'$pMuStoreArg'(E, Off) :-
    '$p2operandTerm'(E),
    !,
    pWcexpr('_cUassign'('$Ref'(E), '$Const'(Off))).
'$pMuStoreArg'(E, _) :-
    '$pEfatal'(pMu, E).

% '$pMuStoreVar'(State, N, Off): variable N's cell by its state; after some states
% the variable is from then on known by its cell in the structure (state q).
'$pMuStoreVar'(v, N, Off) :-
    !,
    pWcexpr('_cUvassign'('$Var'(N), '$Const'(Off))),
    '$cbput'('$paV', 0, N, q(N)).
'$pMuStoreVar'(w, N, Off) :-
    !,
    pWcexpr('_cUuassign'('$Var'(N), '$Const'(Off))).
'$pMuStoreVar'(x, N, Off) :-
    !,
    pWcexpr('_cUyassign'('$Var'(N), '$Const'(Off))),
    '$cbput'('$paV', 0, N, q(N)).
'$pMuStoreVar'(u, N, Off) :-
    !,
    pWcexpr('_cUuassign'('$Var'(N), '$Const'(Off))),
    '$cbput'('$paV', 0, N, q(N)).
'$pMuStoreVar'(p, N, Off) :-
    !,
    pWcexpr('_cUuassign'('$Var'(N), '$Const'(Off))).
'$pMuStoreVar'(t, N, Off) :-
    !,
    pWcexpr('_cUuassign'('$Var'(N), '$Const'(Off))).
'$pMuStoreVar'(_, N, Off) :-
    pWcexpr('_cUassign'('$Var'(N), '$Const'(Off))).
