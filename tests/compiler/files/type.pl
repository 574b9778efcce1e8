% type(File): the text of the file on user output, line by line, with the number of
% every atom cell of a constant table shown as N (the numbers depend on the atoms made
% before) and the source row of a symbol table as SOURCE (it names the directory of the
% run and a time); the reader gives 0 at the end of the file.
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
    append("{6,0,0,", _, L),
    !,
    write('{6,0,0,SOURCE},').
type_masked(L) :-
    name(A, L),
    write(A).

append([], L, L).
append([X|L1], L2, [X|L3]) :-
    append(L1, L2, L3).

% type_func(File, Name): the lines of the generated function Name, from its head (the
% line that declares its parameters, not a call of it) to the line that closes it (where
% its braces balance), masked as type/1 masks them.
type_func(F, N) :-
    name(N, Ns),
    append(Ns, "(p,cf) register", Head),
    see(F),
    get0(C),
    type_func_lines(C, Head, out),
    seen.

% The state is out before the head, then the depth of braces open in the function.
type_func_lines(C, _, _) :-
    C =< 0,
    !.
type_func_lines(C, H, S) :-
    type_line(C, L, D),
    type_func_state(S, L, H, S1),
    type_func_show(S, S1, L),
    get0(E),
    type_func_next(D, E, H, S1).

type_func_next(D, _, _, _) :-
    D =< 0,
    !.
type_func_next(_, _, _, 0) :-
    !.
type_func_next(_, E, H, S) :-
    type_func_lines(E, H, S).

type_func_state(out, L, H, S) :-
    append(_, R, L),
    append(H, _, R),
    !,
    type_braces(L, 0, S).
type_func_state(out, _, _, out) :-
    !.
type_func_state(N, L, _, S) :-
    type_braces(L, N, S).

type_braces([], N, N).
type_braces([123|L], N, S) :-
    !,
    N1 is N + 1,
    type_braces(L, N1, S).
type_braces([125|L], N, S) :-
    !,
    N1 is N - 1,
    type_braces(L, N1, S).
type_braces([_|L], N, S) :-
    type_braces(L, N, S).

type_func_show(out, out, _) :-
    !.
type_func_show(_, _, L) :-
    type_masked(L),
    nl.
