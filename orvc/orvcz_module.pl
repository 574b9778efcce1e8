% orvcz_module.pl: the generated modules of a run, one after another: a module begins
% with the run and at every module directive, and ends at the next one and at the end of
% the file. A module with declarations is compiled; an empty one, or one that met bad
% input, leaves none of its files. Also the switch of the output between the module's
% header and source, and the report of a parameter type that cannot be handled.

% ---- begin and end ----

% '$czBeginModule'(M): ends the module in progress and begins M, the header current.
'$czBeginModule'(M) :-
    '$czEndModule',
    '$czModuleName'(M),
    setval('$cempty', yes),
    setval('$cmodule', M),
    setval('$czmodst', 0),
    setval('$czdecls', []),
    '$czOrv'(pWbegin(M, [])),
    '$czIncludeCz'.

% '$czModuleName'(M): a module's files are ./M.h, ./M.c and ./M.o, so its name is an
% atom without a "/"; another is reported, and the declarations that follow go nowhere.
'$czModuleName'(M) :-
    '$czOrv'('$pVfileName'(M, ".c", _)),
    !.
'$czModuleName'(M) :-
    setval('$czst', 1),
    setval('$cempty', firsttime),
    disp_error('Invalid module name: '),
    disp_error(M),
    disp_error('\n'),
    fail.

% '$czIncludeCz': the header's include line of cz.h, after the one of prolog.h.
'$czIncludeCz' :-
    '$czTell'('$pWchead'),
    write('#include "'),
    write(cz),
    write('.h"'),
    nl.

% '$czEndModule': a module with declarations is finished and compiled; one that met bad
% input is finished and its files removed, its object too, so that no older one is
% loaded in its place; an empty one is finished and its C files removed.
'$czEndModule' :-
    getval('$cempty', firsttime),
    !.
'$czEndModule' :-
    getval('$cempty', no),
    getval('$czmodst', 0),
    !,
    setval('$cempty', firsttime),
    '$czOrv'(pWend([], 0, 0)),
    getval('$cmodule', M),
    '$czCompile'(M).
'$czEndModule' :-
    getval('$czmodst', 1),
    !,
    setval('$cempty', firsttime),
    '$czOrv'(pWend([], 0, 0)),
    getval('$cmodule', M),
    '$czRemoveFiles'(M).
'$czEndModule' :-
    setval('$cempty', firsttime),
    '$czOrv'(pWend([], 0, 0)),
    getval('$pWchead', H),
    rename(H, []),
    getval('$pWcsrc', S),
    rename(S, []).

'$czRemoveFiles'(M) :-
    '$czOrv'('$pVremoveFile'(M, ".o")),
    '$czOrv'('$pVremoveFile'(M, ".c")),
    '$czOrv'('$pVremoveFile'(M, ".h")).

% '$czCompile'(M): the C compilation of the module's source. A module whose initialiser
% would take the name of one of its functions is refused; a compiler that fails has
% shown its messages, which the report follows with the declaration file and the
% module's declarations. Either way the module's files go.
'$czCompile'(M) :-
    '$czNameClash'(M, D),
    !,
    setval('$czst', 1),
    '$czRemoveFiles'(M),
    disp_error('Module '),
    disp_error(M),
    disp_error(': its initialiser and the C function of '),
    disp_error(D),
    disp_error(' would both be named '),
    disp_error(M),
    disp_error('\n').
'$czCompile'(M) :-
    '$czOrv'('$pVremoveFile'(M, ".o")),
    '$czOrv'('$pVcCompile'(M, R)),
    R \== failed,
    !.
'$czCompile'(M) :-
    setval('$czst', 1),
    '$czRemoveFiles'(M),
    getval('$czfile', F),
    '$czFileName'(F, N),
    disp_error('C compilation failed for module '),
    disp_error(M),
    disp_error(' of '),
    disp_error(N),
    disp_error(', declaring:'),
    getval('$czdecls', Ds),
    '$czOrv'('$pVreverse'(Ds, Rs)),
    '$czShowDecls'(Rs).

% '$czNameClash'(M, Decl): the module's initialiser bears its name, which is also the C
% name of a function that a declaration of the module calls or defines.
'$czNameClash'(M, D) :-
    '$entryname'(M, M),
    getval('$czdecls', Ds),
    '$czOrv'(member(D, Ds)),
    '$czFunction'(D, F),
    functor(F, M, _).

'$czFunction'(-(F), F) :-
    !.
'$czFunction'(F, F).

'$czShowDecls'([]) :-
    disp_error('\n').
'$czShowDecls'([D|Ds]) :-
    disp_error(' '),
    disp_error(D),
    '$czShowDecls'(Ds).

% '$czDeclared'(Decl): the declaration is one of the module's, for the report of a
% failed compilation.
'$czDeclared'(D) :-
    getval('$czdecls', Ds),
    setval('$czdecls', [D|Ds]).

% '$czDropModule': a run that cannot read its file removes the files of the module it
% began.
'$czDropModule' :-
    '$czOrv'('$pWremoveOutput'),
    setval('$cempty', firsttime).

% ---- the output switch ----

% '$czTell'(G): the header ('$pWchead') or the source ('$pWcsrc') of the module in
% progress becomes the current output.
'$czTell'(G) :-
    getval(G, F),
    tell(F),
    !.
'$czTell'(G) :-
    getval(G, F),
    disp_error('Can''t open '),
    disp_error(F),
    disp_error('\n'),
    fail.

% ---- parameter-type errors ----

% '$czTypeError'(X): argument X of the declaration being compiled has a type that cannot
% be handled: the message on the error output, its first pieces in the source too.
'$czTypeError'(*(Y)) :-
    nonvar(Y),
    !,
    '$czTypeError'(Y).
'$czTypeError'(X) :-
    !,
    setval('$czst', 1),
    setval('$czmodst', 1),
    '$czErrText'('Invalid parameter type: arg('),
    '$czErrText'(X),
    '$czErrText'(')'),
    getval('$czdef', D),
    '$czArgOf'(X, D, T),
    !,
    disp_error(' - '),
    disp_error(T),
    disp_error(' of '),
    disp_error(D),
    disp_error('\n').

'$czArgOf'(X, D, T) :-
    integer(X),
    arg(X, D, T).
'$czArgOf'(_, _, ?).

'$czErrText'(X) :-
    disp_error(X),
    write(X).
