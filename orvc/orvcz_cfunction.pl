% orvcz_cfunction.pl: the function that C code calls to run a Prolog predicate: a plain
% C function named after the predicate, with one parameter per argument, that enters the
% engine, makes each C value (or a fresh variable) an argument of the predicate, runs it
% once, stores the results through the pointer parameters and leaves the engine with 1
% when the predicate succeeded and 0 when it failed. Cells and pointers are 64-bit here:
% a cell receives an address as a CELL, and an address parameter is a pointer to one.

% ---- the function ----

% '$czCfunction'(Decl): the whole function of the declaration; each loop has variables
% of its own.
'$czCfunction'(D) :-
    setval('$czdef', D),
    '$czDeclared'(-(D)),
    '$czLine'(['/* ', -(D), ' */']),
    functor(D, N, A),
    setval('$czarity', A),
    write('int '),
    write(N),
    write('('),
    '$czParams'(1, A),
    '$czLine'([')']),
    '$czOrv'(for(I, 1, A, (arg(I, D, T), '$cpdecl'(I, T)))),
    '$czLine'(['{']),
    '$czEnter'(A),
    '$czOrv'(for(J, 1, A, (arg(J, D, U), '$cpunif'(J, U)))),
    '$czCallP'(D),
    setval('$czCtoP', unif),
    '$czOrv'(for(K, 1, A, (arg(K, D, V), '$cpvalue'(K, V)))),
    '$czExit',
    '$czLine'(['}']).

'$czParams'(_, 0) :-
    !.
'$czParams'(I, I) :-
    !,
    '$czVar'(I).
'$czParams'(I, N) :-
    '$czVar'(I),
    write(','),
    I1 is I + 1,
    '$czParams'(I1, N).

'$czEnter'(A) :-
    '$czLine'(['_cZenterFromC();']),
    '$czOrv'(pWcexpr('_cPenv'('$Const'(A)))),
    '$czOrv'(pWline).

'$czCallP'(D) :-
    functor(D, _, A),
    write('_cZcallFromC('),
    '$czOrv'(pWfuncName(D)),
    '$czLine'([',', A, ');']).

'$czExit' :-
    '$czLine'(['_cZexitToC();']).

% ---- parameter declarations ----

% '$cpdecl'(I, Type): the declaration line of parameter zI.
'$cpdecl'(I, *(int)) :-
    !,
    '$czLine'(['int*    z', I, ';']).
'$cpdecl'(I, *(float)) :-
    !,
    '$czLine'(['double* z', I, ';']).
'$cpdecl'(I, *([int])) :-
    !,
    '$czLine'(['int**    z', I, ';']).
'$cpdecl'(I, *([int(_)])) :-
    !,
    '$czLine'(['int**    z', I, ';']).
'$cpdecl'(I, *([float])) :-
    !,
    '$czLine'(['double** z', I, ';']).
'$cpdecl'(I, *([float(_)])) :-
    !,
    '$czLine'(['double** z', I, ';']).
'$cpdecl'(I, *([char])) :-
    !,
    '$czLine'(['char** z', I, ';']).
'$cpdecl'(I, *([kanji])) :-
    !,
    '$czLine'(['char** z', I, ';']).
'$cpdecl'(I, term) :-
    !,
    '$czLine'(['CELL* z', I, ';']).
'$cpdecl'(I, *(*)) :-
    !,
    '$czLine'(['void**  z', I, ';']).
'$cpdecl'(I, T) :-
    '$cdecl'(I, T).

% ---- before the call ----

% '$cpunif'(I, Type): the statements that fill argument cell I before the call.
'$cpunif'(I, T) :-
    '$czRcOmit',
    '$czPush'(I, T),
    '$czOrv'(pWline).

% '$czPush'(I, Type): a fresh variable for an output, the C value for an input.
'$czPush'(I, T) :-
    '$czPushOutput'(T),
    !,
    '$czPushVar'(I).
'$czPush'(I, int) :-
    !,
    '$czPushVar'(I),
    getval('$czarity', A),
    K is A - I + 1,
    write('_Pbuint ((cf-'),
    write(K),
    write('),'),
    '$czVar'(I),
    write(')').
'$czPush'(I, [int]) :-
    !,
    '$cpunif'(I, [int]/[2]).
'$czPush'(I, [int(N)]) :-
    !,
    '$cpunif'(I, [int(N)]/[2]).
'$czPush'(I, [int]/S) :-
    !,
    '$czUnify'(I, '_Pbuuiary', [size(S)]).
'$czPush'(I, [int(N)]/S) :-
    !,
    '$czUnify'(I, '_Pbuuid', [size(S), N]).
'$czPush'(I, float) :-
    !,
    '$czUnify'(I, '_Pbureal ', []).
'$czPush'(I, [float]) :-
    !,
    '$cpunif'(I, [float]/[2]).
'$czPush'(I, [float(N)]) :-
    !,
    '$cpunif'(I, [float(N)]/[2]).
'$czPush'(I, [float]/S) :-
    !,
    '$czUnify'(I, '_Pbuufary', [size(S)]).
'$czPush'(I, [float(N)]/S) :-
    !,
    '$czUnify'(I, '_Pbuufd', [size(S), N]).
'$czPush'(I, [char]) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [0, 1]).
'$czPush'(I, [kanji]) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [0, 2]).
'$czPush'(I, term) :-
    !,
    getval('$czarity', A),
    K is A - I + 1,
    '$czLine'(['*(cf-', K, ')= (CELL)z', I, ';']).
'$czPush'(I, *) :-
    !,
    '$czUnify'(I, '_Pbuaddr ', []).
'$czPush'(I, _) :-
    '$czTypeError'(I).

'$czPushOutput'(*(int)).
'$czPushOutput'(*([int])).
'$czPushOutput'(*([int(_)])).
'$czPushOutput'(*(float)).
'$czPushOutput'(*([float])).
'$czPushOutput'(*([float(_)])).
'$czPushOutput'(*([char])).
'$czPushOutput'(*([kanji])).
'$czPushOutput'(*(*)).

% '$czPushVar'(I): argument cell I receives a fresh variable for the predicate to bind.
'$czPushVar'(I) :-
    getval('$czarity', A),
    K is A - I + 1,
    '$czLine'(['*(cf-', K, ')=(CELL)_cU_push();']).

% ---- after the call ----

% '$cpvalue'(I, Type): the store of result I through the pointer zI.
'$cpvalue'(I, *(int)) :-
    !,
    '$czStore'(I, '_Pbuevali', []).
'$cpvalue'(I, *([int])) :-
    !,
    '$czStore'(I, '_Pbugiary', [0]).
'$cpvalue'(I, *([int(N)])) :-
    !,
    '$czStore'(I, '_Pbugid', [N, 0]).
'$cpvalue'(I, *(float)) :-
    !,
    '$czStore'(I, '_Pbuevalf', []).
'$cpvalue'(I, *([float])) :-
    !,
    '$czStore'(I, '_Pbugfary', [0]).
'$cpvalue'(I, *([float(N)])) :-
    !,
    '$czStore'(I, '_Pbugfd', [N, 0]).
'$cpvalue'(I, *([char])) :-
    !,
    '$czStore'(I, '_Pbuevals', [1]).
'$cpvalue'(I, *([kanji])) :-
    !,
    '$czStore'(I, '_Pbuevals', [2]).
'$cpvalue'(I, *(*)) :-
    !,
    '$czStore'(I, '_Pbuevala', []).
'$cpvalue'(_, _).

% '$czStore'(I, Routine, Operands): "*zI=Routine(cell,Operands...);".
'$czStore'(I, R, Os) :-
    write(*),
    '$czFetch'(I, R, Os).
