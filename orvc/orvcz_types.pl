% orvcz_types.pl: the parameter types of a C function that Prolog calls. For argument I
% of a declaration, '$cdecl'/2 writes the C local that holds it, '$cvalue'/2 the fetch
% that fills the local from the Prolog argument, '$cparm'/2 the expression passed to
% the C function and '$cunif'/2 the unification of the C value back into the argument.
% Cells and pointers are 64-bit here: a term's cell and a fresh cell are passed as CELL
% pointers, never through an int. A fresh cell stays where it is until the call's
% buffers are released, since the C function keeps its address while it builds a term.

% ---- declarations ----

% '$cdecl'(I, Type): the declaration line of the local of argument I.
'$cdecl'(I, int) :-
    !,
    '$czLine'(['int     z', I, ';']).
'$cdecl'(I, *(int)) :-
    !,
    '$czLine'(['int     z', I, ';']).
'$cdecl'(I, int(N)) :-
    !,
    write('struct {int '),
    '$czFields'(N),
    '$czLine'(['} *z', I, ';']).
'$cdecl'(I, [int]) :-
    !,
    '$czLine'(['int*    z', I, ';']).
'$cdecl'(I, [int(_)]) :-
    !,
    '$czLine'(['int*    z', I, ';']).
'$cdecl'(I, float) :-
    !,
    '$czLine'(['double  z', I, ';']).
'$cdecl'(I, *(float)) :-
    !,
    '$czLine'(['double  z', I, ';']).
'$cdecl'(I, float(N)) :-
    !,
    write('struct {float '),
    '$czFields'(N),
    '$czLine'(['} *z', I, ';']).
'$cdecl'(I, [float]) :-
    !,
    '$czLine'(['float*  z', I, ';']).
'$cdecl'(I, [float(_)]) :-
    !,
    '$czLine'(['float*  z', I, ';']).
'$cdecl'(I, [char]) :-
    !,
    '$czLine'(['char*   z', I, ';']).
'$cdecl'(I, *(char)) :-
    !,
    '$czLine'(['char*   z', I, ';']).
'$cdecl'(I, [*(char)]) :-
    !,
    '$czLine'(['char**  z', I, ';']).
'$cdecl'(I, [kanji]) :-
    !,
    '$czLine'(['char*   z', I, ';']).
'$cdecl'(I, *(kanji)) :-
    !,
    '$czLine'(['char*   z', I, ';']).
'$cdecl'(I, [*(kanji)]) :-
    !,
    '$czLine'(['char**  z', I, ';']).
'$cdecl'(I, *(term)) :-
    !,
    '$czLine'(['CELL *z', I, ' = _Pczfresh();']).
'$cdecl'(I, ?) :-
    !,
    '$czLine'(['char*   z', I, ';']).
'$cdecl'(I, *(?)/N) :-
    !,
    '$czLine'(['char z', I, '[', N, '];']).
'$cdecl'(I, *(?)) :-
    !,
    '$czLine'(['char z', I, '[', 512, '];']).
'$cdecl'(I, *) :-
    !,
    '$czLine'(['int*    z', I, ';']).
'$cdecl'(I, *(*)) :-
    !,
    '$czLine'(['int*    z', I, ';']).
'$cdecl'(I, T/_) :-
    !,
    '$cdecl'(I, T).
'$cdecl'(_, _).

% ---- fetches ----

% '$cvalue'(I, Type): the statement that fills the local of argument I before the call;
% an unknown type is reported in its place.
'$cvalue'(I, int) :-
    !,
    '$czFetch'(I, '_Pbuevali', []).
'$cvalue'(_, *(int)) :-
    !.
'$cvalue'(I, int(N)) :-
    !,
    '$czFetch'(I, '_Pbugistruct', [size(N)]),
    '$czAllocated'.
'$cvalue'(I, [int]) :-
    !,
    '$cvalue'(I, [int]/[2]),
    '$czAllocated'.
'$cvalue'(I, [int(N)]) :-
    !,
    '$cvalue'(I, [int(N)]/[2]),
    '$czAllocated'.
'$cvalue'(I, [int]/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czFetch'(I, '_Pbugiary', [size(S)]),
    '$czAllocated'.
'$cvalue'(I, [int(N)]/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czFetch'(I, '_Pbugid', [N, size(S)]),
    '$czAllocated'.
'$cvalue'(I, float) :-
    !,
    '$czFetch'(I, '_Pbuevalf', []).
'$cvalue'(_, *(float)) :-
    !.
'$cvalue'(I, float(N)) :-
    !,
    '$czFetch'(I, '_Pbugfstruct', [size(N)]),
    '$czAllocated'.
'$cvalue'(I, [float]) :-
    !,
    '$cvalue'(I, [float]/[2]),
    '$czAllocated'.
'$cvalue'(I, [float(N)]) :-
    !,
    '$cvalue'(I, [float(N)]/[2]),
    '$czAllocated'.
'$cvalue'(I, [float]/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czFetch'(I, '_Pbugfary', [size(S)]),
    '$czAllocated'.
'$cvalue'(I, [float(N)]/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czFetch'(I, '_Pbugfd', [N, size(S)]),
    '$czAllocated'.
'$cvalue'(I, *(char)) :-
    !,
    '$cvalue'(I, *(char)/512),
    '$czAllocated'.
'$cvalue'(I, *(char)/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czBuffer'(I, S, 4).
'$cvalue'(I, [char]) :-
    !,
    '$czFetch'(I, '_Pbuevals', [1]),
    '$czAllocated'.
'$cvalue'(I, [*(char)]) :-
    !,
    '$czFetch'(I, '_Pbugsary', [1]),
    '$czAllocated'.
'$cvalue'(I, *(kanji)) :-
    !,
    '$cvalue'(I, *(kanji)/512),
    '$czAllocated'.
'$cvalue'(I, *(kanji)/S) :-
    '$czSizesFit'(I, S),
    !,
    '$czBuffer'(I, S, 2).
'$cvalue'(I, [kanji]) :-
    !,
    '$czFetch'(I, '_Pbuevals', [2]),
    '$czAllocated'.
'$cvalue'(I, [*(kanji)]) :-
    !,
    '$czFetch'(I, '_Pbugsary', [2]),
    '$czAllocated'.
'$cvalue'(I, ?) :-
    !,
    '$czFetch'(I, '_Pbucast', []),
    '$czAllocated'.
'$cvalue'(_, *(?)) :-
    !.
'$cvalue'(_, *(?)/_) :-
    !.
'$cvalue'(I, *) :-
    !,
    '$czFetch'(I, '_Pbuevala', []).
'$cvalue'(_, *(*)) :-
    !.
'$cvalue'(I, term) :-
    !,
    write('_cUderef(*('),
    '$czArg'(I),
    '$czLine'(['));']).
'$cvalue'(_, *(term)) :-
    !,
    '$czAllocated'.
'$cvalue'(I, _) :-
    !,
    '$czTypeError'(I).

% '$czFetch'(I, Routine, Operands): "zI=Routine(cell,Operands...);"; an operand size(S)
% is the fetch text of the size S.
'$czFetch'(I, R, Os) :-
    '$czVar'(I),
    write(=),
    write(R),
    write('('),
    '$czArg'(I),
    '$czOperands'(Os),
    '$czLine'([');']).

'$czOperands'([]).
'$czOperands'([size(S)|Os]) :-
    !,
    write(','),
    '$czSize'(S),
    '$czOperands'(Os).
'$czOperands'([O|Os]) :-
    write(','),
    write(O),
    '$czOperands'(Os).

% '$czBuffer'(I, S, Width): a zero-filled text buffer of S characters of Width bytes.
'$czBuffer'(I, S, W) :-
    '$czVar'(I),
    write('=_Pballoc(('),
    '$czSize'(S),
    '$czLine'(['+', W, ')/', W, ');']),
    '$czAllocated'.

'$czAllocated' :-
    setval('$czalloc', 1).

% '$czSizesFit'(I, Size): a pair of constant sizes whose result size is above the fetch
% size would make the result read or write beyond the buffer: refused as a type error.
'$czSizesFit'(_, [In, Out]) :-
    integer(In),
    integer(Out),
    Out > In,
    !,
    fail.
'$czSizesFit'(_, _).

% ---- call arguments ----

% '$cparm'(I, Type): the expression passed for argument I.
'$cparm'(I, T) :-
    nonvar(T),
    '$czParmRef'(T),
    !,
    write(&),
    '$czVar'(I).
'$cparm'(I, T) :-
    nonvar(T),
    '$czParmStruct'(T),
    !,
    write(*),
    '$czVar'(I).
'$cparm'(I, T) :-
    T == term,
    !,
    write('&*'),
    '$czArg'(I).
'$cparm'(I, _) :-
    '$czVar'(I).

'$czParmRef'(*(int)).
'$czParmRef'(*(float)).
'$czParmRef'(*(*)).

'$czParmStruct'(int(_)).
'$czParmStruct'(float(_)).

% ---- result unifications ----

% '$cunif'(I, Type): the unification of argument I with its C value after the call,
% joined to the others by '$czAnd'.
'$cunif'(_, int) :-
    !.
'$cunif'(I, *(int)) :-
    !,
    '$czUnify'(I, '_Pbuint ', []).
'$cunif'(I, [int]) :-
    !,
    '$cunif'(I, [int]/[2]).
'$cunif'(I, [int(N)]) :-
    !,
    '$cunif'(I, [int(N)]/[2]).
'$cunif'(I, [int]/S) :-
    !,
    '$czUnify'(I, '_Pbuuiary', [size(S)]).
'$cunif'(I, [int(N)]/S) :-
    !,
    '$czUnify'(I, '_Pbuuid', [size(S), N]).
'$cunif'(I, *(float)) :-
    !,
    '$czUnify'(I, '_Pbureal ', []).
'$cunif'(I, [float]) :-
    !,
    '$cunif'(I, [float]/[2]).
'$cunif'(I, [float(N)]) :-
    !,
    '$cunif'(I, [float(N)]/[2]).
'$cunif'(I, [float]/S) :-
    !,
    '$czUnify'(I, '_Pbuufary', [size(S)]).
'$cunif'(I, [float(N)]/S) :-
    !,
    '$czUnify'(I, '_Pbuufd', [size(S), N]).
'$cunif'(I, *(char)) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [0, 1]).
'$cunif'(I, *(char)/S) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [size(S), 1]).
'$cunif'(I, *(kanji)) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [0, 2]).
'$cunif'(I, *(kanji)/S) :-
    !,
    '$czUnify'(I, '_Pbuustr ', [size(S), 2]).
'$cunif'(I, *(?)) :-
    !,
    '$czUnify'(I, '_Pbuucast', []).
'$cunif'(I, *(?)/_) :-
    !,
    '$czUnify'(I, '_Pbuucast', []).
'$cunif'(I, *(*)) :-
    !,
    '$czUnify'(I, '_Pbuaddr ', []).
'$cunif'(I, *(term)) :-
    !,
    '$czUnify'(I, '_Ppunify ', []).
'$cunif'(_, _).

% '$czUnify'(I, Routine, Operands): "Routine(cell,zI,Operands...)" after its joiner; an
% operand size(S) is the result text of the size S.
'$czUnify'(I, R, Os) :-
    '$czAnd',
    write(R),
    write('('),
    '$czArg'(I),
    write(','),
    '$czVar'(I),
    '$czResultOperands'(Os),
    write(')').

'$czResultOperands'([]).
'$czResultOperands'([size(S)|Os]) :-
    !,
    write(','),
    '$czSizeOut'(S),
    '$czResultOperands'(Os).
'$czResultOperands'([O|Os]) :-
    write(','),
    write(O),
    '$czResultOperands'(Os).

% '$czLine'(Pieces): the pieces written one after the other, then a newline.
'$czLine'([]) :-
    nl.
'$czLine'([X|Xs]) :-
    write(X),
    '$czLine'(Xs).
