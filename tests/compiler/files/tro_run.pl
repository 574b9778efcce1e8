% tro_answers(Answers): every query on the predicates of tro.pl with its answers.
% tro_run: the answers consulted and compiled (the compiled ones shown), and whether they
% agree, with show/1 and variant/2 of same_answers.pl. tro_loop(N): whether the free
% local stack at the end of a walk over N elements is what it was before the walk,
% within a few cells, and a structure nested N deep built and taken apart.
tro_query(sw([], 1, 2, 3, 4, _)).
tro_query(sw([x, y, z], 1, f(_), _, [a], _)).
tro_query(sw([x, y], A, B, A, B, _)).
tro_query(ch([], x, y, z, _)).
tro_query(ch([1], x, y, z, _)).
tro_query(ch([1, 2, 3], x, f(_), z, _)).
tro_query(rot([1], a, f(_), 3, _)).
tro_query(rot([1, 2, 3, 4], a, f(_), 3, _)).
tro_query(keep(_, _)).
tro_query(keep(1, 1)).
tro_query(keep(1, 2)).
tro_query(keep(f(_), f(2))).
tro_query(((A = 1 ; A = 2), keep(A, _))).
tro_query(fresh([1], x, y, _)).
tro_query(fresh([1, 2, 3], x, y, _)).
tro_query(alt(_, 1, _)).
tro_query(alt(a, _, _)).
tro_query(pick(_, _)).
tro_query(nest([1, 2, 3], 0, _)).
tro_query(down(s(s(0)))).

tro_answers(L) :-
    findall(Q - A, (tro_query(Q), findall(Q, Q, A)), L).

free_local(F) :-
    statistics(_, F, _, _, _, _, _).

tro_loop(N) :-
    tro_list(N, L),
    statistics(_, F0, _, _, _, _, _),
    walk(L, F),
    D is F0 - F,
    ( D < 100 -> write(constant) ; write(grows(D)) ),
    nl,
    nest(L, 0, S),
    ( down(S) -> write(down) ; write(no_down) ),
    nl.

tro_list(0, []) :-
    !.
tro_list(N, [N|L]) :-
    M is N - 1,
    tro_list(M, L).

tro_run :-
    tro_run([], show).

% tro_run(Options, Show): the same with the compile options; the compiled answers are
% shown when Show is show.
tro_run(O, S) :-
    consult(tro),
    tro_answers(I),
    compile(tro, O),
    load_compiled_modules(tro),
    tro_answers(C),
    predicate(walk(_, _), M, K, _, _, _),
    write(M - K), nl,
    ( S == show -> show(C) ; true ),
    ( variant(C, I) -> write(same) ; write(different), nl, show(I) ),
    nl.
