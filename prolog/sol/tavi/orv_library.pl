% orv_library.pl: what the library's module _orv holds beside the module commands it
% shares with the program (orvc/orv_modules.pl): compile/1,2 run the program orvc of the
% library directory and copy what it writes, and the protected-module table starts with
% public, _orv and make. Every name that reaches a shell command is quoted for the
% shell, so no file or module name can change what the command does.

% The commands that every module calls, those of orvc/orv_modules.pl among them; the rest
% is the module's own.
:- public
    compile_option/1, compile/1, compile/2, load_compiled_modules/1,
    load_compiled_modules/2, load_compiled_modules/3, link_compiled_modules/2,
    link_compiled_modules/3, link_standalone_loadmodule/2,
    link_standalone_loadmodule/3, delete_compiled_modules/0, delete_compiled_modules/1,
    '$init_protected_module'/0, protect_modules/1, unprotect_modules/1,
    protected_module/1.

% The program whose path in the library directory load_compiled_modules/2 passes on.
'$pVcommandName'(orv).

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
    '$pVquote'(CommandCodes, CommandText),
    '$cas'(["compile(", PathText, ",", OptionsText, "),put(0),write(ok)"], [], Goal),
    '$pVquote'(Goal, GoalText),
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

% ---- quoting ----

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
