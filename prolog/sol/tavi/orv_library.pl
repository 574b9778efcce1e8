% orv_library.pl: the library's module _orv: the module commands a user of the engine
% expects. compile/1,2 run the program orvc of the library directory and copy what it
% writes; load_compiled_modules/1,2,3 and link_compiled_modules/2,3 load or link compiled
% modules (a list through a generated C glue file whose function calls every module's
% initialiser); delete_compiled_modules/0,1 remove them; protected modules are never
% abolished by these commands. Every name that reaches a shell command is quoted for the
% shell, so no file or module name can change what the command does.

% ---- compiling through the program ----

% compile_option(Option): the library interprets no compile option.
compile_option(_).

compile(File) :-
    compile(File, []).

% compile(File, Options): runs orvc -e "compile(Path, Options), put(0), write(ok)" and
% copies its output to user output; the path crosses as a quoted atom, the goal as one
% shell word. The flags of ORVFLAGS are the user's own and stay separate words. Only a
% compile that succeeds writes the mark after the NUL; an orvc that ends with another
% status than 0 adds a NUL of its own, and compile/2 fails without the mark alone.
compile(File, Options) :-
    fname(File, Path),
    name(Path, PathCodes),
    '$atomq'(PathCodes, PathText),
    encode(OptionsText, Options),
    getenv('ORVFLAGS', Flags),
    '$envname'(orvc, Command),
    name(Command, CommandCodes),
    '$shq'(CommandCodes, CommandText),
    '$cas'(["compile(", PathText, ",", OptionsText, "),put(0),write(ok)"], [], Goal),
    '$shq'(Goal, GoalText),
    '$cas'([CommandText, " ", Flags, " -e ", GoalText, " || printf '\\000failed'"], [], Line),
    name(Pipe, Line),
    seepipe(Pipe),
    repeat,
    seepipe(Pipe),
    get0(C),
    '$copied'(C),
    !,
    '$compiled'.

% '$compiled': what follows the compiler's output is the mark and its end (get0/1 gives
% 0 there, then fails).
'$compiled' :-
    get0(0'o),
    get0(0'k),
    get0(0),
    \+ get0(_),
    !,
    seen.
'$compiled' :-
    seen,
    fail.

% '$copied'(C): the end of the compiler's output, or a character copied to user output.
'$copied'(0) :-
    !.
'$copied'(C) :-
    ttyput(C),
    fail.

% ---- loading compiled modules ----

load_compiled_modules(M) :-
    load_compiled_modules(M, []).

load_compiled_modules(M, Libs) :-
    '$envname'(orv, Lib),
    load_compiled_modules(M, Lib, Libs).

load_compiled_modules(M, Lib, Libs) :-
    atom(M),
    !,
    module(Old),
    '$objectWords'([M], Obj),
    unprotect_modules(M),
    p0abolish_module(M),
    '$load'(Obj, Lib, Libs),
    module(Old).
load_compiled_modules(M, Lib, Libs) :-
    module(Old),
    '$tmp'(Tmp),
    '$loads'(Tmp, M, Lib, Libs),
    !,
    module(Old).

% '$loads'(Tmp, Ms, Lib, Libs): the glue object first, so that its function Tmp, which
% calls every module's initialiser, is the entry; the glue files go in every case.
'$loads'(Tmp, Ms, Lib, Libs) :-
    p0abolish_module(Tmp),
    compile_glue(Tmp, Tmp, Ms),
    unprotect_modules(Tmp),
    unprotect_modules(Ms),
    '$objectWords'([Tmp|Ms], Names),
    '$load'(Names, Lib, Libs),
    remove_glue(Tmp),
    !.
'$loads'(Tmp, _, _, _) :-
    remove_glue(Tmp).

% ---- linking ----

link_compiled_modules(Out, Ms) :-
    link_compiled_modules(Out, Ms, []).

% link_compiled_modules(Out, Ms, Libs): Out.o holds the modules and a function Out that
% initialises them all.
link_compiled_modules(Out, Ms, Libs) :-
    '$tmp'(Tmp),
    compile_glue(Tmp, Out, Ms),
    '$objectWords'([Tmp|Ms], Names),
    fname('.'(Out, o), Obj),
    '$link'(Obj, Names, Libs),
    remove_glue(Tmp).

link_standalone_loadmodule(Out, Ms) :-
    link_standalone_loadmodule(Out, Ms, []).

% link_standalone_loadmodule(Out, Ms, Libs): make with the library directory's Makefile;
% each assignment is one shell word. Succeeds whatever make returns.
link_standalone_loadmodule(Out, Ms, Libs) :-
    fname(Out, P),
    name(P, OutText),
    load_names(Ms, Names),
    '$envname'('Makefile', Makefile),
    name(Makefile, MakefileCodes),
    '$shq'(MakefileCodes, MakefileText),
    '$cas'(["OBJ = ", Names], [], Obj),
    '$shq'(Obj, ObjText),
    '$cas'(["Prolog = ", OutText], [], Prolog),
    '$shq'(Prolog, PrologText),
    '$cas'(["LIBS = ", Libs], [], Lib),
    '$shq'(Lib, LibText),
    '$cas'(["make -f ", MakefileText, " ", ObjText, " ", PrologText, " ", LibText, " "], [], Command),
    system(Command).

% ---- deleting modules ----

delete_compiled_modules(X) :-
    X = [M|Ms],
    !,
    delete_compiled_modules(M),
    delete_compiled_modules(Ms).
delete_compiled_modules(X) :-
    X = [],
    !.
delete_compiled_modules(X) :-
    p0abolish_module(X),
    fname('.'(X, o), Obj),
    '$unload'(Obj).

delete_compiled_modules :-
    current_module(M),
    p0abolish_module(M),
    fail.
delete_compiled_modules :-
    '$unload'.

% ---- protected modules ----

% The set of protected module names: slot 0 of the instance '$ovm', a hash set.
'$init_protected_module' :-
    '$cisi'('$ovm'),
    !.
'$init_protected_module' :-
    setval('$ovms', ovms(_)),
    '$ccnew'('$ovm', '$ovms', '$ovms'),
    '$cbnew'('$ovm', 0, 14, 3),
    protect_modules([public, '_orv', make]).

protect_modules(X) :-
    X = [M|Ms],
    !,
    protect_modules(M),
    protect_modules(Ms).
protect_modules(X) :-
    X = [],
    !.
protect_modules(X) :-
    atom(X),
    '$cbput'('$ovm', 0, _, X).

unprotect_modules(X) :-
    X = [M|Ms],
    !,
    unprotect_modules(M),
    unprotect_modules(Ms).
unprotect_modules(X) :-
    X = [],
    !.
unprotect_modules(X) :-
    atom(X),
    '$cbdel'('$ovm', 0, X).

protected_module(M) :-
    atom(M),
    '$cbget'('$ovm', 0, M, E),
    E \= '$end_'.

% p0abolish_module(M): abolishes a module unless it is protected.
p0abolish_module(M) :-
    protected_module(M),
    !.
p0abolish_module(M) :-
    abolish_module(M).

% ---- object names and the glue file ----

% load_names(Ms, Text): each module's object file and a blank, then one more blank.
load_names(Ms, Text) :-
    Ms = [],
    Text = " ",
    !.
load_names([M|Rest], Text) :-
    fname(M, P),
    '$cb'(P, ".o ", T1),
    load_names(Rest, T2),
    '$cb'(T1, T2, Text).

% '$objectWords'(Ms, Text): each module's object file as a word quoted for the shell
% and a blank, so that the loader and the linker take a name with a blank as one.
'$objectWords'([], []) :-
    !.
'$objectWords'([M|Ms], Text) :-
    fname(M, P),
    '$cb'(P, ".o", O),
    '$shq'(O, Q),
    '$objectWords'(Ms, T),
    '$cas'([Q, " "], T, Text).

% compile_glue(Name, Entry, Ms): /tmp/Name.c holds the function Entry, which calls each
% module's initialiser; the C compiler makes Name.o of it. The initialisers are declared
% first, so that a C compiler that wants a declaration before a call takes the file.
compile_glue(Name, Entry, Ms) :-
    fname(/(/(tmp), '.'(Name, c)), CFile),
    tell(CFile),
    write_cdecls(Ms),
    write('void '),
    write_cname(Entry),
    write('{'),
    nl,
    write_cnames(Ms),
    write('}'),
    nl,
    told,
    '$cc'(CFile).

remove_glue(Name) :-
    fname('.'(Name, o), Obj),
    rename(Obj, []),
    fname(/(/(tmp), '.'(Name, c)), CFile),
    rename(CFile, []).

write_cname(M) :-
    '$entryname'(M, E),
    write(E),
    write('()').

write_cdecls([]) :-
    !.
write_cdecls([M|Ms]) :-
    '$entryname'(M, E),
    write('void '),
    write(E),
    write('(void);'),
    nl,
    write_cdecls(Ms).

write_cnames([]) :-
    !.
write_cnames([M|Ms]) :-
    '$entryname'(M, E),
    write(E),
    write('();'),
    write_cnames(Ms).

% ---- quoting ----

% '$shq'(Text, Quoted): the text as one word of the shell: between apostrophes, each
% apostrophe of the text written as '\''.
'$shq'(Text, [39|Quoted]) :-
    '$nc'(Text, Codes),
    '$shq1'(Codes, Quoted).

'$shq1'([], [39]).
'$shq1'([39|T], [39, 92, 39, 39|Q]) :-
    !,
    '$shq1'(T, Q).
'$shq1'([C|T], [C|Q]) :-
    '$shq1'(T, Q).

% '$atomq'(Codes, Quoted): the codes as a quoted atom that the reader reads back: each
% apostrophe and backslash doubled.
'$atomq'(Codes, [39|Quoted]) :-
    '$atomq1'(Codes, Quoted).

'$atomq1'([], [39]).
'$atomq1'([C|T], [C, C|Q]) :-
    (   C =:= 39
    ;   C =:= 92
    ),
    !,
    '$atomq1'(T, Q).
'$atomq1'([C|T], [C|Q]) :-
    '$atomq1'(T, Q).
