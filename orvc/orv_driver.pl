% orv_driver.pl: compile/1,2. A run resets the compiler's values and stores, abolishes
% every unprotected module, reads the file through the reconsult driver into pass 0,
% then for each module that holds a predicate: pass V (mode analysis, clause analysis,
% last-call marking), pass 2 (orv_pass2.pl), the C compiler and the module's abolition. Messages go to
% user output and, with the option log, into M.log.

% ---- commands ----

compile(F, O) :-
    nonvar(F),
    pset,
    pVinit,
    compile_option(O),
    '$pcompile'(F).

compile(F) :-
    nonvar(F),
    pset,
    pVinit,
    '$pcompile'(F).

% '$intr': the interrupt goal while a run is on.
'$intr' :-
    disp_error('orvc: Interrupted\n'),
    call(halt(110)).

% ---- one run ----

% '$pcompile'(File): the interrupt goal that was set before the run is set again when
% the run ends, so a run at the toplevel leaves ^C to the toplevel afterwards. A severe
% compiler message at the toplevel stops the run ('$pEend'): the run then fails.
'$pcompile'(F) :-
    '$psavedInterrupt'(I),
    setval('$pEstopped', no),
    catch('$pEstop', '$pcompileRun'(F)),
    setmem(51, I),
    '$pcompileEnd'.

'$pcompileEnd' :-
    getval('$pEstopped', no),
    !.
'$pcompileEnd' :-
    setmem(28, true),
    nolog,
    module(public),
    fail.

'$psavedInterrupt'(I) :-
    getmem(51, I),
    atom(I),
    !.
'$psavedInterrupt'(0).

'$pcompileRun'(F) :-
    on_interrupt('$intr'),
    setmem(17, 0),
    p0abolish,
    setval('$p0orcount', 0),
    nolog,
    setmem(28, compiled),
    setval('$pVcompiled', unread),
    '$p0consult'(F),
    '$pVsourceFile'(F, S),
    setval('$pVsource', S),
    setval('$pVcompiled', no),
    setmem(28, true),
    p0module(M),
    setval('$pVcompiled', yes),
    '$pVpass'(M),
    '$p2pass'(M),
    nolog,
    '$pVrunCompile'(M),
    p0abolish_module(M),
    fail.
'$pcompileRun'(F) :-
    setmem(28, true),
    '$pVnothingCompiled'(F).

% '$pVnothingCompiled'(File): a file that has been read but held no module to compile
% (its predicates are all in module public) is warned of.
'$pVnothingCompiled'(F) :-
    getval('$pVcompiled', no),
    !,
    '$pEmessage'(1, 'No module to compile in file', F).
'$pVnothingCompiled'(_).

% '$pVsourceFile'(File, Source): the file that the reconsult driver has read: the name
% as given, or with ".pl" added; none for a name that is no atom.
'$pVsourceFile'(F, F) :-
    '$pVexists'(F),
    !.
'$pVsourceFile'(F, S) :-
    atom(F),
    !,
    name(F, C),
    '$ca'(C, ".pl", C2),
    name(S, C2).
'$pVsourceFile'(_, none).

% '$p0consult'(File): reads the file through the reconsult driver, whose error message
% names the file; fails when it cannot.
'$p0consult'(F) :-
    call(reconsult(F)),
    module(public).

% p0abolish: every unprotected module abolished; slot 2 of '$sz' made anew.
p0abolish :-
    call(current_module(M)),
    p0abolish_module(M),
    fail.
p0abolish :-
    '$cbfree'('$sz', 2),
    '$cbnew'('$sz', 2, 30, 4).

% p0module(M): each unprotected module with a predicate, made current, its log opened
% and its line shown.
p0module(M) :-
    call(current_module(M)),
    \+ protected_module(M),
    module(M),
    p0moduelNonEmpty,
    '$p0openLog'(M),
    ttynl,
    display('module : '),
    display(M),
    ttynl.

p0moduelNonEmpty :-
    '$pVpredicate'(_),
    !.

% '$p0openLog'(M): with the option log, M.log in the current directory, made anew.
'$p0openLog'(M) :-
    '$pVoptOn'(log),
    !,
    '$pVfileName'(M, ".log", F),
    rename(F, []),
    log(F).
'$p0openLog'(_).

% '$pVfileName'(Module, Ext, File): the file ./Module.Ext. A name with a "/" has none,
% and with "./" in front no ~ or $NAME at its start is expanded, so no module name
% reaches a file outside the current directory.
'$pVfileName'(M, E, F) :-
    atom(M),
    name(M, C),
    \+ '$pVpathCode'(C),
    '$ca'(C, E, C2),
    '$ca'("./", C2, C3),
    name(F, C3).

'$pVpathCode'(C) :-
    member(47, C).

% '$pVpredicate'(Head): each predicate of the current module, "$" names included: the
% heads are gathered first with "$" names shown, then given one by one.
'$pVpredicate'(H) :-
    '$pVcell17'(S),
    setmem(17, 36),
    '$pVbagof'(G, N ^ current_predicate(N, G), L),
    setmem(17, S),
    member(H, L).

% '$pVcell17'(V): system cell 17, 0 while it has never been set.
'$pVcell17'(V) :-
    getmem(17, V),
    !.
'$pVcell17'(0).

% ---- pass V ----

'$pVpass'(M) :-
    \+ '$pVoptOn'(allpublic),
    '$pmVinit',
    module(M),
    '$pVpredicate'(H),
    '$pmVcollect'(H),
    fail.
'$pVpass'(M) :-
    \+ '$pVoptOn'(allpublic),
    module(M),
    '$pVpredicate'(H),
    '$pmVcheck'(H),
    fail.
'$pVpass'(M) :-
    module(M),
    setmem(28, compiled),
    '$pVpredicate'(H),
    '$pVanalyse'(H),
    fail.
'$pVpass'(M) :-
    setmem(28, true),
    module(M),
    '$pVpredicate'(H),
    '$pVtailMark'(H, _),
    fail.
'$pVpass'(M) :-
    module(M),
    '$pVpredicate'(H),
    '$pVtailMark2'(H, _),
    fail.
'$pVpass'(_).
