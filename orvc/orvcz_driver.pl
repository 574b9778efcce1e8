% orvcz_driver.pl: compile_external_module_interface/1,2, which turns a declaration file
% into C glue between Prolog and C. The driver reads the file through the preprocessor
% term by term, echoes each term and dispatches it: a module directive begins a new pair
% of files, a class directive includes a header, other directives run, -Decl writes a
% function that C calls, bool Decl and plain Decl write a wrapper that Prolog calls. A
% run that meets bad input fails and leaves no file of the module it was writing.

% ---- commands ----

% compile_external_module_interface/1,2: the command; succeeds when the run read the
% whole file and met no bad input.
compile_external_module_interface(F) :-
    compile_external_module_interface(F, compact).

compile_external_module_interface(F, O) :-
    op(1001, fx, bool),
    '$czOrv'(pset),
    '$czOrv'(pVinit),
    '$czOrv'(compile_option(O)),
    '$cz'(F, S),
    S == 0,
    getval('$czst', 0).

% ---- the driver ----

% '$cz'(DeclFile, Status): Status 0 after a run that reached the end of the file, 1
% when the file was never read; the first module, begun before, leaves no files then.
'$cz'(F, 0) :-
    setmem(17, 0),
    setval('$czst', 0),
    setval('$cempty', firsttime),
    setval('$czfile', F),
    '$czModule'(F),
    '$czSee'(F),
    repeat,
    setval('$czalloc', 0),
    '$czRead'(T),
    display(T),
    ttynl,
    '$czDecl'(T),
    T == end_of_file,
    !,
    '$czEndModule',
    seen,
    setval('$czdef', 0).
'$cz'(_, 1) :-
    setval('$czst', 1),
    '$czDropModule'.

% '$czRead'(Term): the next term of the file. A read that fails at the end of the input
% (a term that the end of the file cut off) counts as the end, since every read there
% would fail again; elsewhere the loop reads on after the reader's message.
'$czRead'(T) :-
    read(T),
    !.
'$czRead'(end_of_file) :-
    '$czAtEnd'.

% '$czAtEnd': nothing is left to read; a code that is left is put back.
'$czAtEnd' :-
    get0(C),
    \+ is_eof(C),
    !,
    unget(C),
    fail.
'$czAtEnd'.

% '$czSee'(DeclFile): the file's text through the preprocessor becomes the current input.
% A name that fname/2 turns into no file fails at once; a file that cannot be read is
% reported here, since the preprocessor's pipe would only deliver no terms.
'$czSee'(F) :-
    fname(F, N),
    '$czSeeFile'(N).

'$czSeeFile'(N) :-
    '$czOrv'('$pVexists'(N)),
    !,
    seepp(N).
'$czSeeFile'(N) :-
    disp_error('Can''t open '),
    disp_error(N),
    disp_error('\n'),
    fail.

% '$czFileName'(DeclFile, Name): the file's name in messages.
'$czFileName'(F, N) :-
    fname(F, N),
    !.
'$czFileName'(F, F).

% '$czPreprocessorFailed': the directive that the preprocessor gives in place of the
% file's text when it could not process it (its messages have been shown): the run
% fails and the module's files go.
'$czPreprocessorFailed' :-
    setval('$czst', 1),
    setval('$czmodst', 1),
    getval('$czfile', F),
    '$czFileName'(F, N),
    disp_error('The preprocessor could not process '),
    disp_error(N),
    disp_error('\n').

% '$czModule'(DeclFile): begins the first module, named after the file.
'$czModule'(F) :-
    nonvar(F),
    F = [M|_],
    atom(M),
    !,
    '$czBeginModule'(M).
'$czModule'(F) :-
    atom(F),
    !,
    '$czBeginModule'(F).
'$czModule'(_) :-
    '$czBeginModule'(external).

% '$czOrv'(Goal): a goal of the compiler module, whose helpers a run hides from others.
'$czOrv'(G) :-
    call('_orv', G).

% ---- the dispatcher ----

% '$czDecl'(Term): what a term of the declaration file does; each clause commits as soon
% as its head matches.
'$czDecl'(end_of_file) :-
    !.
'$czDecl'((:- module(M))) :-
    !,
    '$czBeginModule'(M).
'$czDecl'((:- sClassName(N))) :-
    !,
    '$czInModule',
    '$czTell'('$pWchead'),
    write('#include "'),
    write(N),
    write('.h"'),
    nl.
'$czDecl'((:- G)) :-
    !,
    call(G).
'$czDecl'(D) :-
    '$czInModule',
    '$czCNameClash'(D, E, N),
    !,
    setval('$czst', 1),
    setval('$czmodst', 1),
    disp_error('C function '),
    disp_error(N),
    disp_error(' of '),
    disp_error(D),
    disp_error(' is already that of '),
    disp_error(E),
    disp_error('\n').
'$czDecl'(-D) :-
    !,
    '$czInModule',
    setval('$cempty', no),
    setval('$czBool', no),
    setval('$czCtoP', yes),
    '$czTell'('$pWcsrc'),
    '$czCfunction'(D).
'$czDecl'(bool(D)) :-
    !,
    '$czInModule',
    setval('$cempty', no),
    setval('$czBool', yes),
    setval('$czCtoP', no),
    '$czTell'('$pWchead'),
    '$czProto'(D),
    '$czTell'('$pWcsrc'),
    '$czWrapper'(D).
'$czDecl'(D) :-
    '$czInModule',
    setval('$cempty', no),
    setval('$czBool', no),
    setval('$czCtoP', no),
    '$czTell'('$pWchead'),
    '$czProto'(D),
    '$czTell'('$pWcsrc'),
    '$czWrapper'(D).

% '$czCNameClash'(Decl, Earlier, Name): a function of the declaration and one of an
% earlier declaration of the module bear the C name Name, and one of them is a function
% that C calls, defined in the module's source: the C files could not be compiled.
'$czCNameClash'(D, E, N) :-
    '$czCName'(D, N, K),
    getval('$czdecls', Es),
    '$czOrv'(member(E, Es)),
    '$czCName'(E, N, L),
    ( K == defined ; L == defined ),
    !.

'$czCName'(D, _, _) :-
    var(D),
    !,
    fail.
'$czCName'(-(D), N, defined) :-
    !,
    nonvar(D),
    functor(D, N, _).
'$czCName'(bool(D), N, called) :-
    !,
    nonvar(D),
    functor(D, N, _).
'$czCName'(D, N, called) :-
    functor(D, N, _).

% '$czInModule': a module is in progress; after a module name that was refused there is
% none, and the declarations up to the next module directive are left out.
'$czInModule' :-
    \+ getval('$cempty', firsttime).

% ---- wrapper pieces ----

% '$czProto'(Decl): the header's prototype of the wrapper, and the symbol table's public
% row that makes loading register the wrapper as the predicate's code.
'$czProto'(D) :-
    '$brsetpub'(D, _, 1),
    write('PF '),
    '$czOrv'(pWfuncName(D)),
    write('();'),
    nl.

% '$czHead'(Decl): the wrapper's head, with its success flag.
'$czHead'(D) :-
    functor(D, N, A),
    write('PF '),
    '$czOrv'(pWfuncName(N, A)),
    '$czOrv'(pWfent),
    write('register int retstate = 1;'),
    nl.

% '$czFree': the release of the C buffers when a fetch of the call allocated one.
'$czFree' :-
    getval('$czalloc', 0),
    !.
'$czFree' :-
    write('_Pbufree();'),
    nl.
