% orv_modules.pl: the protected modules and the module commands, shared by the program's
% compiler module and the Java library's module _orv. A module M compiles to ./M.o; the
% commands load one or several such objects as a shared object (several through a glue
% initialiser that calls each module's initialiser), link them into one object, build a
% stand-alone program with the library's makefile, and remove loaded modules. Temporary
% names come from '$tmp'/1; the glue's source is written next to its object in the
% current directory, never in a shared directory. Each side names, by
% '$pVcommandName'/1, the program whose path load_compiled_modules/2 passes on.

% ---- protected modules ----

% The protected names are the set in slot 0 of the instance '$ovm', made at start-up
% by '$init_protected_module'. Compile runs and module commands never abolish a
% protected module, and a run never compiles one.

% protect_modules(Names), unprotect_modules(Names): a name or a nested list of names;
% an element that is neither fails after the elements before it have been handled.
protect_modules([H|T]) :-
    !,
    protect_modules(H),
    protect_modules(T).
protect_modules(X) :-
    atom(X),
    '$cbput'('$ovm', 0, _, X).

unprotect_modules([H|T]) :-
    !,
    unprotect_modules(H),
    unprotect_modules(T).
unprotect_modules(X) :-
    atom(X),
    '$cbdel'('$ovm', 0, X).

% protected_module(Name): the atom is in the table.
protected_module(M) :-
    atom(M),
    '$cbget'('$ovm', 0, M, V),
    V \= '$end_'.

% p0abolish_module(Name): abolishes the module unless it is protected.
p0abolish_module(M) :-
    protected_module(M),
    !.
p0abolish_module(M) :-
    call(abolish_module(M)).

% ---- loading ----

load_compiled_modules(M) :-
    load_compiled_modules(M, []).

load_compiled_modules(M, L) :-
    '$pVcommandName'(N),
    '$envname'(N, P),
    load_compiled_modules(M, P, L).

load_compiled_modules(M, P, L) :-
    atom(M),
    !,
    module(C),
    '$pVobjectWords'([M], F),
    unprotect_modules(M),
    p0abolish_module(M),
    '$pVrestore'(C, '$load'(F, P, L)).
load_compiled_modules(Ms, P, L) :-
    module(C),
    '$tmp'(T),
    '$pVrestore'(C, '$loads'(T, Ms, P, L)).

% '$pVrestore'(Module, Goal): runs Goal once; Module is current again after it, also
% when it fails.
'$pVrestore'(C, G) :-
    call(G),
    !,
    module(C).
'$pVrestore'(C, _) :-
    module(C),
    fail.

'$loads'(T, Ms, P, L) :-
    p0abolish_module(T),
    compile_glue(T, T, Ms),
    unprotect_modules(T),
    unprotect_modules(Ms),
    '$pVobjectWords'([T|Ms], X),
    '$load'(X, P, L),
    !,
    remove_glue(T).
'$loads'(T, _, _, _) :-
    remove_glue(T),
    fail.

% load_names(Modules, Text): each module's object file and ".o ", then one blank more.
load_names([], " ") :-
    !.
load_names([M|Ms], T) :-
    !,
    fname(M, F),
    '$cb'(F, ".o ", X),
    load_names(Ms, R),
    '$cb'(X, R, T).

% '$pVobjectWords'(Modules, Text): each module's object file as a word quoted for the
% shell and a blank, so that the loader and the linker take a name with a blank as one.
'$pVobjectWords'([], []) :-
    !.
'$pVobjectWords'([M|Ms], T) :-
    fname(M, F),
    '$cb'(F, ".o", X),
    '$pVquote'(X, Q),
    '$pVobjectWords'(Ms, R),
    '$cas'([Q, " "], R, T).

% compile_glue(T, N, Modules): ./T.c holding the function N that calls the initialiser
% of every module, compiled to ./T.o. The initialisers are declared first, so that the
% glue compiles without a warning:
%   void foo(void);void bar(void);
%   void N(void){
%   foo();bar();}
compile_glue(T, N, Ms) :-
    '$pVglueSource'(T, F),
    telling(F0, C0),
    tell(F),
    write_cdecls(Ms),
    nl,
    write('void '),
    write_cname(N),
    write('{'),
    nl,
    write_cnames(Ms),
    write('}'),
    nl,
    told,
    tell(F0, C0),
    '$cc'(F).

'$pVglueSource'(T, F) :-
    name(T, C),
    '$ca'(C, ".c", C2),
    '$ca'("./", C2, C3),
    name(F, C3).

write_cname(N) :-
    '$entryname'(N, E),
    write(E),
    write('(void)').

write_cdecls([]) :-
    !.
write_cdecls([M|Ms]) :-
    write('void '),
    write_cname(M),
    write(';'),
    write_cdecls(Ms).

write_cnames([]) :-
    !.
write_cnames([M|Ms]) :-
    '$entryname'(M, E),
    write(E),
    write('();'),
    write_cnames(Ms).

% remove_glue(T): the glue's object and source, the two files the command made.
remove_glue(T) :-
    fname([T|o], F1),
    rename(F1, []),
    '$pVglueSource'(T, F2),
    rename(F2, []).

% ---- linking ----

link_compiled_modules(O, Ms) :-
    link_compiled_modules(O, Ms, []).

link_compiled_modules(O, Ms, L) :-
    '$tmp'(T),
    compile_glue(T, O, Ms),
    '$pVobjectWords'([T|Ms], X),
    fname([O|o], F),
    '$link'(F, X, L),
    remove_glue(T).

link_standalone_loadmodule(P, Ms) :-
    link_standalone_loadmodule(P, Ms, []).

% link_standalone_loadmodule(Prog, Modules, Libs): make with the library's makefile and
% the variables OBJ, Prolog, LIBS and INIT (the modules' initialisers). Every word is
% quoted for the shell, so no name changes the command; a failing make is reported with
% its status.
link_standalone_loadmodule(P, Ms, L) :-
    '$pVcodes'(L),
    fname(P, F),
    name(F, FC),
    load_names(Ms, Objs),
    '$envname'('Makefile', MF),
    name(MF, MC),
    '$pVquote'(MC, QM),
    '$ca'("OBJ = ", Objs, V1),
    '$pVquote'(V1, Q1),
    '$ca'("Prolog = ", FC, V2),
    '$pVquote'(V2, Q2),
    '$ca'("LIBS = ", L, V3),
    '$pVquote'(V3, Q3),
    '$pVentryNames'(Ms, E),
    '$ca'("INIT =", E, V4),
    '$pVquote'(V4, Q4),
    name(' || echo "link_standalone_loadmodule: make failed with status $?" >&2', R),
    '$cas'(["make -f ", QM, " ", Q1, "  ", Q2, " ", Q3, " ", Q4], R, Cmd),
    name(C, Cmd),
    system(C).

% '$pVentryNames'(Modules, Text): a blank and the initialiser's name for each module.
'$pVentryNames'([], []) :-
    !.
'$pVentryNames'([M|Ms], T) :-
    '$entryname'(M, E),
    name(E, C),
    '$pVentryNames'(Ms, R),
    '$cas'([" ", C], R, T).

% '$pVcodes'(L): a list of character codes.
'$pVcodes'([]) :-
    !.
'$pVcodes'([C|L]) :-
    integer(C),
    '$pVcodes'(L).

% '$pVquote'(Codes, Quoted): the text between single quotes for /bin/sh, each quote in
% it written as '\''.
'$pVquote'(C, Q) :-
    '$pVquoteCodes'(C, Q0),
    '$ca'([39|Q0], [39], Q).

'$pVquoteCodes'([], []) :-
    !.
'$pVquoteCodes'([39|C], [39, 92, 39, 39|Q]) :-
    !,
    '$pVquoteCodes'(C, Q).
'$pVquoteCodes'([X|C], [X|Q]) :-
    '$pVquoteCodes'(C, Q).

% ---- removing ----

% delete_compiled_modules(Names): each module of a (nested) list abolished unless
% protected, and its shared object closed. An unbound name is an error.
delete_compiled_modules(X) :-
    var(X),
    !,
    signal_error(6, 0, delete_compiled_modules/1),
    fail.
delete_compiled_modules([H|T]) :-
    !,
    delete_compiled_modules(H),
    delete_compiled_modules(T).
delete_compiled_modules([]) :-
    !.
delete_compiled_modules(X) :-
    p0abolish_module(X),
    fname([X|o], F),
    '$unload'(F).

delete_compiled_modules :-
    call(current_module(M)),
    p0abolish_module(M),
    fail.
delete_compiled_modules :-
    '$unload'.
