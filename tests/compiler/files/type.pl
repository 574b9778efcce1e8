% type(File): the text of the file on user output, line by line, with the number of
% every atom cell of a constant table shown as N (the numbers depend on the atoms made
% before); the reader gives 0 at the end of the file.
type(F) :-
    see(F),
    get0(C),
    type_lines(C),
    seen.

type_lines(C) :-
    C =< 0,
    !.
type_lines(C) :-
    type_line(C, L, D),
    type_masked(L),
    nl,
    get0(E),
    type_next(D, E).

type_next(D, _) :-
    D =< 0,
    !.
type_next(_, E) :-
    type_lines(E).

type_line(C, [], C) :-
    ( C =:= 10 ; C =< 0 ),
    !.
type_line(C, [C|L], D) :-
    get0(E),
    type_line(E, L, D).

type_masked(L) :-
    append("(CELL*)(0x", R, L),
    append(_, "93),", R),
    !,
    write('(CELL*)(0xN93),').
type_masked(L) :-
    name(A, L),
    write(A).

append([], L, L).
append([X|L1], L2, [X|L3]) :-
    append(L1, L2, L3).
