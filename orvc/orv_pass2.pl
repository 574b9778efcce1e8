% orv_pass2.pl: pass 2, which writes a module as M.h and M.c: the module driver, the
% framing of both files and of every generated function, the pass's state carried in
% global values from predicate to predicate and clause to clause, and the compilation of
% a predicate clause by clause. The loops are failure-driven, so only the text written
% and the global values outlive a clause.

% ---- module driver ----

% '$p2pass'(Module): M.h and M.c of the module: the declarations, each predicate's log
% line, reduction and code, then the closing retry step, the symbol table and the step
% declarations.
'$p2pass'(M) :-
    close,
    '$p2initModule',
    '$p2publics'(Ps),
    '$p2locals'(Ls),
    pWbegin(M, Ps),
    '$pWlocalDecls'(Ls),
    module(M),
    '$pWdynamics',
    '$pVpredicate'(H),
    \+ '$pVdynamic'(H),
    predicate(H, M, K, C, Mo, _),
    '$p2visibility'(K, V),
    functor(H, _, A),
    '$pVselectPred'(H),
    '$p2logPred'(Mo, V),
    '$p2Rreduce'(H),
    '$p2predicate'(H, A, C, Mo, V),
    fail.
'$p2pass'(_) :-
    '$p2closeModule',
    NP is '$p2Pccount',
    NQ is '$p2Pfcount',
    '$p2locals'(Ls),
    pWend(Ls, NP, NQ),
    module(public).

% '$p2publics'(Heads): the predicates that get public C names; none is reported.
'$p2publics'(L) :-
    bagof(H, '$p2pubname'(H), L),
    !.
'$p2publics'([]) :-
    module(C),
    '$pEmessage'(2, 'No public name in module ', C).

% '$p2locals'(Heads): the predicates that get local C names.
'$p2locals'(L) :-
    bagof(H, '$p2localname'(H), L),
    !.
'$p2locals'([]).

% '$p2pubname'(Head): a predicate with a public C name: under allpublic every one
% whose name does not begin with "_", else the public ones. Called through bagof/3, by
% name.
'$p2pubname'(H) :-
    '$pVoptOn'(allpublic),
    !,
    '$pVpredicate'(H),
    functor(H, N, _),
    name(N, [C|_]),
    C =\= 95,
    public(H).
'$p2pubname'(H) :-
    '$pVpredicate'(H),
    \+ '$pVdynamic'(H),
    '$pred'(H, _, public, _, _, _).

% '$p2localname'(Head): a predicate with a local C name, the others. Called through
% bagof/3, by name.
'$p2localname'(H) :-
    '$pVoptOn'(allpublic),
    !,
    '$pVpredicate'(H),
    functor(H, N, _),
    name(N, [95|_]).
'$p2localname'(H) :-
    '$pVpredicate'(H),
    \+ '$pVdynamic'(H),
    '$pred'(H, _, local, _, _, _).

% '$p2visibility'(Kind, Visibility): public for a public or builtin predicate, else
% its kind.
'$p2visibility'(K, (public)) :-
    K == (public),
    !.
'$p2visibility'(K, (public)) :-
    K == builtin,
    !.
'$p2visibility'(K, K).

% '$p2logPred'(Modes, Visibility): the predicate's log line: the code option, public
% or blanks, and the mode term; then "Deterministic code." where it applies.
'$p2logPred'(Mo, V) :-
    getval('$pVopt', O),
    display('  ('),
    display(O),
    display(')  '),
    ttyput(9),
    '$p2logVis'(V),
    ttytab(2),
    display(Mo),
    ttynl,
    '$p2logDet'.

% '$p2logVis'(Visibility): "public", or as many blanks.
'$p2logVis'(V) :-
    V == (public),
    !,
    display((public)).
'$p2logVis'(_) :-
    display('      ').

% '$p2logDet': the line "Deterministic code." for a deterministic predicate.
'$p2logDet' :-
    '$pVheadDet',
    !,
    ttyput(9),
    display('Deterministic code.'),
    ttynl.
'$p2logDet'.

% ---- file framing ----

% pWbegin(M, Publics): the files are opened as ./M.h and ./M.c, so that no module name
% reaches outside the current directory (a name with a "/" has no files); the source
% includes the header by its name.
pWbegin(M, Ps) :-
    '$pWfiles'(M, C, H),
    setval('$pWcsrc', C),
    setval('$pWchead', H),
    setval('$pWopen', yes),
    setval('$pMpbuiltins', []),
    '$pWtell'(H),
    '$brinit',
    '$pWsource'(M),
    write('#include "prolog.h"'),
    nl,
    '$pWpubDecls'(Ps),
    '$pWtell'(C),
    name(M, Cs),
    '$ca'(Cs, ".h", Hs),
    name(HN, Hs),
    '$pWwriteList'(['#include\t"', HN, '"']),
    nl,
    '$pWentry'(M).

% '$pWfiles'(Module, Source, Header): the names ./M.c and ./M.h; a module name that
% makes none ends the run.
'$pWfiles'(M, C, H) :-
    '$pVfileName'(M, ".c", C),
    '$pVfileName'(M, ".h", H),
    !.
'$pWfiles'(M, _, _) :-
    '$pWopenError'(M).

% '$pWtell'(File): a file that cannot be opened ends the run as a severe message does.
'$pWtell'(F) :-
    tell(F),
    !.
'$pWtell'(F) :-
    '$pWopenError'(F).

% '$pWopenError'(File): the report of a file that cannot be opened, and the end of the
% run with status 2.
'$pWopenError'(F) :-
    disp_error(F),
    disp_error(': output file open error'),
    disp_error('\n'),
    '$pEend'(2).

% '$pWremoveOutput': the files of the module being written, closed and removed.
'$pWremoveOutput' :-
    getval('$pWopen', yes),
    !,
    setval('$pWopen', no),
    getval('$pWchead', H),
    getval('$pWcsrc', C),
    '$pWremove'(H),
    '$pWremove'(C).
'$pWremoveOutput'.

% '$pWremove'(File): the file emptied and removed, when it can be.
'$pWremove'(F) :-
    tell(F),
    told,
    rename(F, []),
    !.
'$pWremove'(_).

% '$pWpubDecls'(Publics): "PF name();" for each public predicate, whose row in the
% symbol table gets its tail flag.
'$pWpubDecls'([]).
'$pWpubDecls'([P|Ps]) :-
    '$pWtailFlag'(P, F),
    '$brsetpub'(P, _, F),
    write('PF '),
    pWfuncName(P),
    write('();'),
    nl,
    '$pWpubDecls'(Ps).

% '$pWtailFlag'(Head, Flag): 1 for a predicate marked determinate by the last-call
% marking, else 0.
'$pWtailFlag'(P, 1) :-
    '$pVtailYes'(P),
    !.
'$pWtailFlag'(_, 0).

% '$pWwriteList'(Items): each item written in turn.
'$pWwriteList'([]).
'$pWwriteList'([X|Xs]) :-
    write(X),
    '$pWwriteList'(Xs).

% '$pWentry'(M): the initialiser line. The initialiser bears the module's name unless
% that name is no C identifier or would collide with a C word or a library name
% ('$entryname'/2); it then gets a coded name, which the loader looks for.
'$pWentry'(M) :-
    M == builtin,
    !,
    pWcexpr('_cUmodentp'('$Const'('_Pbuiltin'))),
    write(';'),
    nl.
'$pWentry'(M) :-
    '$entryname'(M, M),
    !,
    pWcexpr('_cUmodent'('$Const'(M))),
    write(';'),
    nl.
'$pWentry'(M) :-
    '$entryname'(M, E),
    write('_cUmodentn('),
    write(E),
    write(',"'),
    name(M, Cs),
    '$pWcString'(Cs),
    write('");'),
    nl.

% '$pWcString'(Codes): the text inside a C string, as the module tables read names:
% each code in UTF-8 (code 0 as two bytes), every byte outside printable ASCII as an
% octal escape, and a quote, a backslash or a "?" (which could start a trigraph) after
% a backslash.
'$pWcString'([]).
'$pWcString'([C|Cs]) :-
    '$pWcChar'(C),
    '$pWcString'(Cs).

% '$pWcChar'(Code): one code of a C string: escaped, printable, or its UTF-8 bytes as
% octal escapes.
'$pWcChar'(C) :-
    ( C =:= 34 ; C =:= 92 ; C =:= 63 ),
    !,
    put(92),
    put(C).
'$pWcChar'(C) :-
    C >= 32,
    C =< 126,
    !,
    put(C).
'$pWcChar'(C) :-
    C > 0,
    C < 128,
    !,
    '$pWoctal'(C).
'$pWcChar'(C) :-
    C < 2048,
    !,
    H is 192 \/ (C >> 6),
    L is 128 \/ (C /\ 63),
    '$pWoctal'(H),
    '$pWoctal'(L).
'$pWcChar'(C) :-
    H is 224 \/ (C >> 12),
    M is 128 \/ ((C >> 6) /\ 63),
    L is 128 \/ (C /\ 63),
    '$pWoctal'(H),
    '$pWoctal'(M),
    '$pWoctal'(L).

% '$pWoctal'(Byte): the escape \NNN of the byte.
'$pWoctal'(C) :-
    A is C >> 6,
    B is (C >> 3) /\ 7,
    D is C /\ 7,
    put(92),
    write(A),
    write(B),
    write(D).

% '$pWsource'(M): the run's source file goes into the symbol table, so that loading
% the module after the file has changed warns; the builtin library records none.
'$pWsource'(M) :-
    M \== builtin,
    getval('$pVsource', F),
    atom(F),
    !,
    '$broutsource'(F).
'$pWsource'(_).

% pWend(Locals, NP, NQ): the symbol table, with a row for each of the module's own
% predicates, then the declarations of the retry and continuation steps and of the C
% builtins called.
pWend(Ls, NP, NQ) :-
    getval('$pWchead', H),
    tell(H),
    '$pWlocalRows'(Ls),
    '$broutsym',
    '$pWfuncList'(NP, p),
    '$pWfuncList'(NQ, q),
    '$pMddecls',
    getval('$pMpbuiltins', Bs),
    '$pVreverse'(Bs, Fs),
    '$pWbuiltinDecls'(Fs),
    told,
    getval('$pWcsrc', C),
    tell(C),
    told,
    setval('$pWopen', no).

% '$pWlocalDecls'(Locals): the module's own predicates declared in the header before
% its constant table, since their rows in the symbol table name their functions.
'$pWlocalDecls'(Ls) :-
    getval('$pWchead', H),
    tell(H),
    '$pWextDecls'(Ls),
    getval('$pWcsrc', C),
    tell(C).

% '$pWextDecls'(Locals): "static PF name();" for each.
'$pWextDecls'([]).
'$pWextDecls'([E|Es]) :-
    write('static PF '),
    '$putcname'(E),
    write('();'),
    nl,
    '$pWextDecls'(Es).

% '$pWdynamics': the dynamic predicates of the module are not compiled: each gets a
% row that declares it in the clause store when the module is loaded, public or not as
% in the source, and a row for each of its clauses, whose term goes into the constant
% table; so it answers from the clause store, as consulted, with what is asserted too.
'$pWdynamics' :-
    '$pVpredicate'(H),
    '$pVdynamic'(H),
    '$pWdynamicFlag'(H, F),
    '$brdynamic'(H, F),
    clause(H, B),
    '$pWclauseRow'((H :- B)),
    fail.
'$pWdynamics'.

% '$pWdynamicFlag'(Head, Flag): 1 for a public dynamic predicate, else 0.
'$pWdynamicFlag'(H, 1) :-
    '$pred'(H, _, public, _, _, _),
    !.
'$pWdynamicFlag'(_, 0).

% '$pWclauseRow'(Clause): the clause's term in the header's constant table and its row
% in the symbol table.
'$pWclauseRow'(C) :-
    getval('$pWchead', H),
    tell(H),
    '$broutterm'(C, I),
    '$brclause'(I),
    getval('$pWcsrc', S),
    tell(S).

% '$pWlocalRows'(Locals): a row of the symbol table for each of the module's own
% predicates, with the flag 2 of a predicate that is not public: a meta-call made
% inside the module reaches it first.
'$pWlocalRows'([]).
'$pWlocalRows'([L|Ls]) :-
    '$brsetpub'(L, _, 2),
    '$pWlocalRows'(Ls).

% '$pWbuiltinDecls'(Builtins): each C builtin that the module calls, Name/Arity, is
% declared with its arity, and its C name is defined as its call form (prolog.h), e.g.
% "int _2f(CELL *,CELL *);" and
% "#define _2f(a1,a2) (_cPbargs(2),_cPbarg(0,a1),_cPbarg(1,a2),_cPbcall(_2f,2))";
% the call forms of functor/3 and arg/3 are prolog.h's, which take the common case in
% line, and so is that of a type test, decided in line:
% "#define _1var(a1) _cPXisvar(p,(CELL *)(a1))".
'$pWbuiltinDecls'([]).
'$pWbuiltinDecls'([F / 1|Bs]) :-
    '$pWtypeTest'(F),
    !,
    write('#define '),
    pWfuncName(F, 1),
    write('(a1) _cPXis'),
    write(F),
    write('(p,(CELL *)(a1))'),
    nl,
    '$pWbuiltinDecls'(Bs).
'$pWbuiltinDecls'([functor / 3|Bs]) :-
    !,
    write('int _3functor(CELL *,CELL *,CELL *);'),
    nl,
    write('#define _3functor(a1,a2,a3) '),
    write('_cPXfunctor(p,(CELL *)(a1),(CELL *)(a2),(CELL *)(a3),_3functor)'),
    nl,
    '$pWbuiltinDecls'(Bs).
'$pWbuiltinDecls'([arg / 3|Bs]) :-
    !,
    write('int _3arg(CELL *,CELL *,CELL *);'),
    nl,
    write('#define _3arg(a1,a2,a3) _cPXarg(p,(CELL *)(a1),(CELL *)(a2),(CELL *)(a3),_3arg)'),
    nl,
    '$pWbuiltinDecls'(Bs).
'$pWbuiltinDecls'([F / A|Bs]) :-
    write('int '),
    pWfuncName(F, A),
    write('('),
    '$pWbuiltinTypes'(A),
    write(');'),
    nl,
    write('#define '),
    pWfuncName(F, A),
    write('('),
    for(I, 1, A, '$pWbuiltinName'(I, A)),
    write(') ('),
    '$pWbuiltinArgs'(A),
    write('_cPbcall('),
    pWfuncName(F, A),
    write(','),
    write(A),
    write('))'),
    nl,
    '$pWbuiltinDecls'(Bs).

% '$pWtypeTest'(Name): a type test of one argument whose call form prolog.h defines.
'$pWtypeTest'(F) :-
    member(F, [var, nonvar, atom, atomic, integer, float, number]),
    !.

% '$pWbuiltinTypes'(Arity): the parameter types of a C builtin's declaration: void, or
% a CELL * for each argument.
'$pWbuiltinTypes'(0) :-
    !,
    write(void).
'$pWbuiltinTypes'(A) :-
    for(I, 1, A, '$pWbuiltinType'(I, A)).

% '$pWbuiltinType'(I, Arity): the type of parameter I and its separator.
'$pWbuiltinType'(I, A) :-
    write('CELL *'),
    '$pWbuiltinSep'(I, A).

% '$pWbuiltinName'(I, Arity): the macro parameter aI and its separator.
'$pWbuiltinName'(I, A) :-
    write(a),
    write(I),
    '$pWbuiltinSep'(I, A).

% '$pWbuiltinSep'(I, Arity): a comma after every parameter but the last.
'$pWbuiltinSep'(A, A) :-
    !.
'$pWbuiltinSep'(_, _) :-
    write(',').

% '$pWbuiltinArgs'(Arity): the argument count and the argument stores of a builtin's
% call form.
'$pWbuiltinArgs'(0) :-
    !.
'$pWbuiltinArgs'(A) :-
    write('_cPbargs('),
    write(A),
    write('),'),
    for(I, 1, A, '$pWbuiltinArg'(I)).

% '$pWbuiltinArg'(I): the store of argument I, "_cPbarg(I-1,aI),".
'$pWbuiltinArg'(I) :-
    J is I - 1,
    write('_cPbarg('),
    write(J),
    write(',a'),
    write(I),
    write('),').

% '$pWfuncList'(N, Letter): the declaration of the steps Letter1 to LetterN, none for
% N = 0.
'$pWfuncList'(N, _) :-
    N =< 0,
    !.
'$pWfuncList'(N, X) :-
    write('static PF '),
    '$pWfuncItems'(1, N, X).

% '$pWfuncItems'(I, N, Letter): the names from LetterI to LetterN, comma-separated.
'$pWfuncItems'(I, N, X) :-
    I =:= N,
    !,
    write(X),
    write(I),
    write('();'),
    nl.
'$pWfuncItems'(I, N, X) :-
    write(X),
    write(I),
    write('(),'),
    I1 is I + 1,
    '$pWfuncItems'(I1, N, X).

% pWpredHead(Head, Visibility): the head of the predicate's entry function, static
% unless public.
pWpredHead(H, V) :-
    functor(H, N, A),
    '$pWstatic'(V),
    write('PF '),
    pWfuncName(N, A),
    pWfent.

% '$pWstatic'(Visibility): "static " for a predicate that is not public.
'$pWstatic'(V) :-
    V == (public),
    !.
'$pWstatic'(_) :-
    write('static ').

% '$pWpHead'(N): the head of continuation step pN.
'$pWpHead'(N) :-
    write('static PF p'),
    write(N),
    pWfent.

% pWqHead(N, L): the head of retry step qN, which goes back to the newest choice point
% and makes L its next retry step (none for -1).
pWqHead(N, L) :-
    setval('$p2Pqcount', N),
    write('static PF q'),
    write(N),
    pWfent,
    write('_cPredo(p);'),
    nl,
    '$pWqTail'(L).

% '$pWqTail'(L): the line that makes L the choice point's retry step, none for -1.
'$pWqTail'(L) :-
    L == -1,
    !.
'$pWqTail'(L) :-
    pWcexpr('_cPbp'('$Lab'(L))),
    write(';'),
    nl.

% '$pWqdHead'(N): the head of retry step qN of a deterministic predicate, which has no
% choice point to go back to.
'$pWqdHead'(N) :-
    setval('$p2Pqcount', N),
    write('static PF q'),
    write(N),
    pWfent,
    write('_cPredod(p);'),
    nl.

% pWfent: the parameters and locals of every generated function; cf, _1 and g hold
% cell addresses.
pWfent :-
    write('(p,cf) '),
    write('register Q *p; '),
    write('register CELL *cf;'),
    write('{CELL *_1,*g;'),
    nl.

% pWfuncName(Head), pWfuncName(Name, Arity): the C name of the predicate.
pWfuncName(T) :-
    '$putcname'(T).

pWfuncName(N, A) :-
    functor(T, N, A),
    '$putcname'(T).

% pWclose: the brace that ends a function.
pWclose :-
    write('}'),
    nl.

% ---- pass-2 state ----

% '$p2initModule': the values of the pass set for a new module: the indexing level and
% the counts of retry and continuation steps.
'$p2initModule' :-
    setval('$pMpIndexingLevel', 0),
    setval('$p2Pfcount', 0),
    setval('$p2Pqcount', 0),
    setval('$p2Pccount', 0),
    setval('$pMddirects', []).

% '$p2initClause': the values of the pass set for a new predicate's clauses.
'$p2initClause' :-
    setval('$p2Pcount', 0),
    setval('$p2Plastclause', no),
    setval('$p2Plastgoal', no),
    setval('$p2Psources', []),
    setval('$p2Ptro', no).

% '$p2cutRef'(L): the failure label here: the next clause's retry step while the head
% of a clause that is not the last is compiled before any cut or the drop of a
% dispatch's choice point ('$pMdneck'); else the newest choice point.
'$p2cutRef'(-1) :-
    getval('$p2Ptype', inbody),
    !.
'$p2cutRef'(-1) :-
    getval('$p2Plastclause', yes),
    !.
'$p2cutRef'(-1) :-
    getval('$paVCutissued', ture),
    !.
'$p2cutRef'(-1) :-
    getval('$pMdneckDone', yes),
    !.
'$p2cutRef'(L) :-
    L is '$p2Pfcount'.

% '$p2incr'(Name, V): V is the global value Name plus one, stored back.
'$p2incr'(N, V) :-
    V is N + 1,
    setval(N, V).

% '$p2endBlock'(N): the running function ended, the global-stack top written back, and
% continuation step pN begun.
'$p2endBlock'(N) :-
    '$pMpgsSync',
    write('}'),
    nl,
    '$pMpcontFunc'(N).

% ---- predicates and clauses ----

% '$p2predicate'(Head, Arity, Count, Modes, Visibility): the predicate's code: its
% entry with the dispatch, switches or table lookup it gets, then each clause; a table
% lookup may end the entry or go on in a continuation step.
'$p2predicate'(H, A, C, Mo, V) :-
    setval('$pEmess', []),
    setval('$p2Ptype', init),
    '$paVclearCut',
    '$p2initClause',
    '$paVsetMode'(Mo),
    '$paVnewStore',
    pWpredHead(H, V),
    '$p2cutRef'(L),
    '$paVsetInOr'(H),
    '$paVsetInCalled'(H),
    '$pMdplan'(H, C, Mo),
    '$pMpenter'(H, A, L),
    '$pMporMark',
    '$pTtabulate'(H),
    '$pMpindex'(H, C),
    '$pMpindexLevelIs'(2),
    !,
    pWclose.
'$p2predicate'(H, A, C, _, _) :-
    '$pMpindexLevelIs'(1),
    !,
    '$pTpcode'(H, A, C),
    pWclose.
'$p2predicate'(H, _, C, _, _) :-
    '$p2clause'(H, C),
    fail.
'$p2predicate'(_, _, _, _, _).

% '$p2clause'(Head, Count): the code of the next clause: its retry step unless it is
% the first, its locals, its head's matching and its body.
'$p2clause'(H, Count) :-
    '$h0'(H, P0),
    '$hk'(P0, P),
    functor(H, N, A0),
    functor(H0, N, A0),
    '$c0'(H0, B0, P, Ns),
    '$p2quoteClause'(H0, B0, H, B),
    setval('$p2Plastgoal', no),
    setval('$p2Psources', []),
    functor(H, _, A),
    '$p2incr'('$p2Pcount', C),
    setval('$pMdneckDone', no),
    '$paVinit'(H, B, Ns),
    '$paVtInit'(A),
    '$paVvarCount'(VC),
    NV is VC - A,
    setval('$p2Pnv', NV),
    setval('$p2Ptype', inhead),
    '$p2lastFlag'(Count, H, Last),
    '$p2clauseEntry'(C, H, NV),
    '$p2clauseCut'(Count),
    '$p2headGoals'(H, HG),
    '$p2commitKind'(B),
    '$p2normBody'((HG, B), HP, BP),
    '$p2head'(HP),
    '$pMdneck'(C),
    '$p2flatten'(BP, Gs),
    '$p2lastCall'(Gs, Last, LC),
    '$p2body'(Gs, Last, LC),
    '$pMpgsSync',
    pWendBody.

% '$p2lastFlag'(Count, Head, Last): yes for the last clause, or for any clause of a
% predicate that commits to one, else no.
'$p2lastFlag'(Count, _, yes) :-
    Count =:= '$p2Pcount',
    !,
    setval('$p2Plastclause', yes).
'$p2lastFlag'(_, H, yes) :-
    functor(H, N, A),
    '$cbget'('$pVneck', 0, N / A, X),
    integer(X),
    X >= 1,
    !.
'$p2lastFlag'(_, _, no).

% '$p2clauseEntry'(I, Head, Locals): the start of clause I of Head's predicate: the
% first runs in the entry, a later one begins its retry step, which passes over the
% clause when the first argument cannot match; then its locals are made.
'$p2clauseEntry'(1, _, NV) :-
    !,
    '$pMpenv'(NV).
'$p2clauseEntry'(I, H, NV) :-
    !,
    X is '$p2Pfcount' + 1,
    setval('$p2Pfcount', X),
    '$p2cutRef'(L),
    '$pMpredoFunc'(X, L),
    '$pMdskip'(H, I, L),
    '$pMddirect'(I, X),
    '$pMpenv'(NV).

% '$p2clauseCut'(Count): the cut of the entry's choice point before the last clause of
% a predicate that has one.
'$p2clauseCut'(1) :-
    !.
'$p2clauseCut'(Count) :-
    Count =\= '$p2Pcount',
    \+ '$pVheadDet',
    !.
'$p2clauseCut'(_) :-
    !,
    '$pMpcutIssue',
    write(';'),
    nl.

% '$p2closeModule': the failing retry step that ends the module, unless the last one
% written already is.
'$p2closeModule' :-
    '$p2Pqcount' > '$p2Pfcount',
    !.
% The closing retry step fails, so that a step that names it never runs off the end
% of a function.
'$p2closeModule' :-
    !,
    X is '$p2Pfcount' + 1,
    setval('$p2Pfcount', X),
    pWqHead(X, -1),
    write('_cPfail();'),
    nl,
    write('}'),
    nl.
