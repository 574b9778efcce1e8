% answers(L): the answers of the queries of facts.pl, each query with its list of
% answers. same_answers: facts consulted and queried; then compiled (the run abolishes
% the consulted module; the C compiler's messages are shown), loaded and queried again;
% the compiled answers are shown, and "same" when the interpreted ones are their
% variant.
query(atoms(_)).
query(atoms([])).
query(ints(_)).
query(ints(36028797018963968)).
query(ints(-36028797018963967)).
query(bigs(_)).
query(bigs(9223372036854775808)).
query(floats(_)).
query(floats(1.5)).
query(codes(_)).
query(codes([97|_])).
query(nest(_)).
query(nest(f(_, g(2), _, _))).
query(nest(f(g(_), _))).
query(lists(_)).
query(lists([_, _|_])).
query(rep(_, _)).
query(rep(a, _)).
query(rep(f(1), _)).
query(rep(a, b)).
query(shared(_, _)).
query(shared(p(1, 2), _)).
query(shared([1, 2], _)).
query(shared(_, [3]-4)).
query(deep(_, _, _)).
query(deep(a, _, _)).
query(deep(_, f(7, 8), _)).
query(anon(_, _)).
query(anon(f(1, 2), z)).
query(mixed(_, _)).
query(mixed(1, _)).
query(mixed(f(_), _)).
query(unit).
query(key(a, _)).
query(key(b, _)).
query(key(f(x, 3), _)).
query(key(f(_, _), _)).
query(key(f(g(1), _), _)).
query(key([1, 2], _)).
query(key([2], _)).
query(key(2.5, _)).
query(key(36028797018963968, _)).
query(key(36028797018963967, _)).
query(out(_, _)).
query(out(b, _)).

answers(L) :-
    findall(Q - A, (query(Q), findall(Q, Q, A)), L).

% show(Answers): each query and its answers on a line, the variables of the line named
% V0, V1, ... in order of appearance.
show([]).
show([X|L]) :-
    \+ \+ ( name_vars(X, 0, _), X = Q - A, write(Q), write(' : '), write(A), nl ),
    show(L).

% variant(A, B): A and B are equal up to the names of their variables.
variant(A, B) :-
    \+ \+ ( name_vars(A, 0, N), name_vars(B, 0, N), A == B ).

name_vars(V, N, N1) :-
    var(V),
    !,
    name(N, D),
    name(V, [86|D]),
    N1 is N + 1.
name_vars(T, N, N) :-
    atomic(T),
    !.
name_vars(T, N, N1) :-
    T =.. [_|As],
    name_list(As, N, N1).

name_list([], N, N).
name_list([A|As], N, N2) :-
    name_vars(A, N, N1),
    name_list(As, N1, N2).

same_answers :-
    same_answers([], show).

% same_answers(Options, Show): the same with the compile options; the compiled answers
% are shown when Show is show.
same_answers(O, S) :-
    consult(facts),
    answers(I),
    predicate(atoms(_), M1, K1, _, _, _),
    write(M1 - K1), nl,
    compile(facts, O),
    load_compiled_modules(facts),
    answers(C),
    predicate(atoms(_), M2, K2, _, _, _),
    write(M2 - K2), nl,
    ( S == show -> show(C) ; true ),
    ( variant(C, I) -> write(same) ; write(different), nl, show(I) ),
    nl.
