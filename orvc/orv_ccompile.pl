% orv_ccompile.pl: the C compilation step of a run: c_compile/1 turns ./M.c into ./M.o,
% and a run's failed C compilation is an error of the run that leaves no object behind.

% c_compile(M): ./M.c to ./M.o; the C files go afterwards when a run is on (cell 17
% holds 0) and the option nocsource holds. A failed compilation has been reported by
% '$cc'/1 and keeps them; without ./M.c there is nothing to do.
c_compile(M) :-
    '$pVcCompile'(M, _).

% '$pVcCompile'(M, Result): c_compile/1 with its result: compiled, failed or none.
'$pVcCompile'(M, R) :-
    '$pVfileName'(M, ".c", F),
    '$pVexists'(F),
    !,
    '$pVcCompileFile'(M, F, R).
'$pVcCompile'(_, none).

'$pVcCompileFile'(M, F, compiled) :-
    '$cc'(F),
    !,
    '$pVcSourceDone'(M).
'$pVcCompileFile'(_, _, failed).

'$pVcSourceDone'(M) :-
    getmem(17, 0),
    '$pVoptOn'(nocsource),
    !,
    '$pVremoveFile'(M, ".c"),
    '$pVremoveFile'(M, ".h").
'$pVcSourceDone'(_).

'$pVremoveFile'(M, E) :-
    '$pVfileName'(M, E, F),
    rename(F, []),
    !.
'$pVremoveFile'(_, _).

% '$pVrunCompile'(M): the C compilation of a run. A failure is an error of the run: the
% module's object file goes, so that no older one is loaded in its place, and so do its
% C files unless the option csource keeps them.
'$pVrunCompile'(M) :-
    '$pVcCompile'(M, R),
    R == failed,
    !,
    '$pVremoveFile'(M, ".o"),
    '$pVcSourceFailed'(M),
    '$pEmessage'(2, 'C compilation failed for module', M).
'$pVrunCompile'(_).

'$pVcSourceFailed'(M) :-
    '$pVoptOn'(nocsource),
    !,
    '$pVremoveFile'(M, ".c"),
    '$pVremoveFile'(M, ".h").
'$pVcSourceFailed'(_).

% '$pVexists'(File): the file can be read; the current input stays as it was.
'$pVexists'(F) :-
    seeing(F0, C0),
    (   see(F, [])
    ->  seen,
        see(F0, C0)
    ;   see(F0, C0),
        fail
    ).
